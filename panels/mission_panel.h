#pragma once
// MissionPanel: the running mission at the top right of the play field: two rows of needed count, hit
// count and reward beside a scroll ornament, and the mission timer. TaskFinishTip: the vouchers of a
// finished task in the middle of the screen. GameRoom owns one of each and decides when they are drawn;
// they show its mission fields.

#include <cstdint>

#include "panels/panel.h"

class EngineAnimation;
class EngineSprite;
class ResourceManager;

class MissionPanel : public Panel {
 public:
  using Panel::Panel;

  // False at the first picture missing (the loading then fails).
  bool LoadResources(ResourceManager* rm);
  bool Render(float sx, float sy);

  void DrawNeedCount(int64_t value, float x, float y, float rotation, float sx, float sy);
  void DrawHitCount(int64_t value, float x, float y, float rotation, float sx, float sy);
  void DrawRewardCount(int64_t value, float x, float y, float rotation, float sx, float sy);
  // HH:MM:SS, each step 0.8 digit widths.
  void DrawTime(int64_t seconds, float x, float y, float rotation, float sx, float sy);

 private:
  // One row of the mission: the needed count, the hit count and the reward as the record holds them.
  void RenderRow(int row, float w, float bgH, float sx, float sy);

  EngineSprite* background_ = nullptr;
  EngineSprite* reel_ = nullptr;
  EngineAnimation* timeDigits_ = nullptr;
  EngineAnimation* hitDigits_ = nullptr;
  EngineAnimation* needDigits_ = nullptr;
  EngineAnimation* rewardDigits_ = nullptr;
};

class TaskFinishTip : public Panel {
 public:
  using Panel::Panel;

  // False when either picture is missing.
  bool LoadResources(ResourceManager* rm);
  bool Render(float sx, float sy);
  // The vouchers, centred on x.
  void DrawNumber(int64_t value, float x, float y, float rotation, float sx, float sy);

 private:
  EngineSprite* banner_ = nullptr;
  EngineAnimation* digits_ = nullptr;
};
