#pragma once
// BroadcastBar: the hall's notices and the server's system messages, one at a time, in a bar across the
// upper part of the play field. Each message shows for 8 seconds, then its text fades out and the next
// one follows; a tide warning jumps the queue. A hall notice reads "喇叭:" in front of its text; a text
// wider than the window scrolls to the left. GameRoom owns the one bar.

#include <cstdint>
#include <deque>
#include <string>

#include "game/effects/game_clock.h"

class EngineSprite;
class HGE;
class ResourceManager;
class TextFont;

struct MessageRecord {
  bool isSystem = false;  // a system message or text; false for a hall notice
  bool done = false;      // its 8 seconds are over: it fades
  int64_t startMs = 0;    // when it became the message shown; 0 while it waits
  std::u16string text;    // at most kMaxText characters
};

class BroadcastBar {
 public:
  static constexpr size_t kMaxText = 1023;
  static constexpr size_t kMaxQueued = 64;
  static constexpr int64_t kShowMs = 8000;

  explicit BroadcastBar(GameClock clock);
  ~BroadcastBar();
  BroadcastBar(const BroadcastBar&) = delete;
  BroadcastBar& operator=(const BroadcastBar&) = delete;

  // Keeps "message_bg" and its colour; takes the font (null: the bar draws no text).
  bool LoadResources(ResourceManager* rm, TextFont* font);
  // Queues a message, at the front (shown at once) or at the back; the queue's length. A full queue
  // refuses a message at the back, and makes room at its end for one at the front.
  size_t Add(const char16_t* text, bool isSystem, bool atFront);
  bool Update(float dt);
  bool Render(float hs, float vs);

  const std::deque<MessageRecord>& Queue() const { return queue_; }
  int32_t Marquee() const { return marquee_; }
  uint32_t TextAlpha() const { return textAlpha_; }
  // The line drawn for the front message.
  std::u16string ShownText() const;

 private:
  // The front message changed: full colours, no scroll.
  void RestartLook();
  void ApplyAlpha();

  HGE* engine_;
  GameClock clock_;
  TextFont* font_ = nullptr;        // owned
  EngineSprite* background_ = nullptr;
  uint32_t backgroundColour_ = 0xFFFFFFFF;  // as loaded
  uint32_t textAlpha_ = 0xFF;
  uint32_t backgroundAlpha_ = 0xFF;
  int32_t marquee_ = 0;             // pixels the front text has scrolled
  std::deque<MessageRecord> queue_;
};
