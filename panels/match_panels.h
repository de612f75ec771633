#pragma once
// The match panels: MatchStatePanel (a plain match: count, rank, two scores and the minutes left) and
// ChallengeMatchPanel (a challenge match: count, rank, scores, attempts used and allowed, and the time
// left) at the top right of the play field, and MatchOverOverlay (the seconds left in the middle of the
// screen while the match end counts down). GameRoom owns one of each and draws them while its match
// flags say so; they show its match fields.

#include <cstdint>

#include "panels/panel.h"

class EngineAnimation;
class EngineSprite;
class ResourceManager;

// The digit animations of both match state panels.
struct MatchDigits {
  EngineAnimation* rank = nullptr;
  EngineAnimation* count = nullptr;
  EngineAnimation* score = nullptr;
  EngineAnimation* time = nullptr;

  bool Load(ResourceManager* rm);
};

class MatchStatePanel : public Panel {
 public:
  using Panel::Panel;

  // False at the first picture missing (the loading then fails).
  bool LoadResources(ResourceManager* rm);
  bool Render(float sx, float sy);

 private:
  EngineSprite* board_ = nullptr;
  MatchDigits digits_;
};

class ChallengeMatchPanel : public Panel {
 public:
  using Panel::Panel;

  bool LoadResources(ResourceManager* rm);
  // The time left with hours, minutes and seconds.
  bool Render(float sx, float sy);

 private:
  EngineSprite* board_ = nullptr;
  MatchDigits digits_;
};

class MatchOverOverlay : public Panel {
 public:
  using Panel::Panel;

  bool LoadResources(ResourceManager* rm);
  bool Render(float sx, float sy);
  // The number centred on x.
  void DrawNumber(EngineAnimation* digits, int64_t value, float x, float y, float rotation, float sx, float sy);

 private:
  EngineSprite* banner_ = nullptr;
  EngineAnimation* digits_ = nullptr;
};
