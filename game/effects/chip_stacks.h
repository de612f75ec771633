#pragma once
// ChipStacks: per view seat, up to three stacks of chips beside the cannon, each as tall as its amount
// relative to the seat's largest, labelled with the amount. The oldest stack leaves after 4 seconds, or
// at once when a fourth arrives, and the others slide one slot towards the seat's anchor. GameRoom owns the
// one set of stacks.

#include <cstdint>
#include <deque>

#include "game/effects/game_clock.h"
#include "game/geometry/path_geometry.h"

class EngineAnimation;
class EngineSprite;
class HGE;
class ResourceManager;

struct ChipStack {
  bool sliding = false;  // moving to its slot after an older stack left
  float x = 0, y = 0;    // window pixels
  int64_t bornMs = 0;    // start of the 4000 ms; meaningful for the oldest stack only
  int32_t height = 0;    // chips shown now, growing by one a frame
  int32_t targetHeight = 0;
  int32_t colour = 0;    // which label background, alternating per seat
  int64_t amount = 0;
};

class ChipStacks {
 public:
  static constexpr uint16_t kSeatCount = 6;
  static constexpr int32_t kMaxChips = 62;
  static constexpr size_t kMaxStacks = 3;
  static constexpr int64_t kLifeMs = 4000;

  explicit ChipStacks(GameClock clock);
  ~ChipStacks();
  ChipStacks(const ChipStacks&) = delete;
  ChipStacks& operator=(const ChipStacks&) = delete;

  bool LoadResources(ResourceManager* rm);
  void Add(uint16_t seat, int64_t amount);
  // Window position of a seat's slot; (0, 0) for a bad seat.
  void StackPosition(PathPoint2* out, uint16_t seat, uint32_t slot);
  // The new stack's height; rescales the seat's other stacks to the largest amount.
  int32_t TargetHeight(uint16_t seat, int64_t amount);
  bool Update(float dt);
  bool Render(float dx, float dy, float hs, float vs);
  void DrawLabel(uint16_t seat, int32_t colour, int64_t amount, float x, float y, float rotation, float hs, float vs);

  const std::deque<ChipStack>& Stacks(uint16_t seat) const { return stacks_[seat % kSeatCount]; }

 private:
  void ReadScale();
  void RenderStack(uint16_t seat, const ChipStack& stack, float hs, float vs);

  HGE* engine_;
  GameClock clock_;
  EngineSprite* column_ = nullptr;        // "jetton": a full column of 62 chips
  float columnWidth_ = 0, columnHeight_ = 0;  // as loaded: drawing cuts the column down
  EngineAnimation* digits_ = nullptr;     // "jetton_num"
  EngineSprite* labels_[2] = {};          // "jetton_bgc1", "jetton_bgc2"
  float sx_ = 0, sy_ = 0;                 // screen / design size, read on first use
  std::deque<ChipStack> stacks_[kSeatCount];
};
