/*
 * Keeps up to three chip stacks per seat, each drawn as a strip cut from one full-column sprite
 * and sized against the seat's largest amount. Add places a stack at the next slot with a height
 * from TargetHeight. Update grows heights a chip a frame, expires the oldest stack and slides the
 * rest to their slots. Render draws the columns and, once grown, their amount labels.
 */
#include "game/effects/chip_stacks.h"

#include <algorithm>
#include <cstdlib>

#include "game/seats/seat_digits.h"
#include "game/seats/seat_layout.h"
#include "game/targets/score_popup.h"
#include "kit/engine/engine_animation.h"
#include "kit/resources/resource_manager.h"
#include "platform/engine/reefcore.h"

namespace {

// Slot 0 of each seat in design units: the first three along the top edge, the last three along y
// = 728.
const PathPoint2 kAnchors[ChipStacks::kSeatCount] = {{358, 0},   {825, 0},   {1280, 0},
                                                     {1012, 728}, {545, 728}, {90, 728}};
constexpr float kSlideSpeed = 2.5f;  // design units per frame

// Scores reach 64 bits, so a height times an amount is taken in 128.
__extension__ typedef __int128 WideChips;

int32_t ClampChips(WideChips chips) { return static_cast<int32_t>(std::clamp<WideChips>(chips, 1, ChipStacks::kMaxChips)); }

// The height of `amount` in a seat whose largest amount stands maxHeight chips tall.
int32_t ScaledChips(int64_t maxHeight, int64_t amount, int64_t maxAmount) {
  return ClampChips(WideChips{maxHeight} * amount / maxAmount);
}

}  // namespace

ChipStacks::ChipStacks(GameClock clock) : engine_(hgeCreate(HGE_VERSION)), clock_(std::move(clock)) {}

ChipStacks::~ChipStacks() {
  if (engine_) engine_->Release();
}

bool ChipStacks::LoadResources(ResourceManager* rm) {
  column_ = rm->GetSprite("jetton");
  if (column_) {
    columnWidth_ = column_->GetWidth();
    columnHeight_ = column_->GetHeight();
  }
  labels_[0] = rm->GetSprite("jetton_bgc1");
  labels_[1] = rm->GetSprite("jetton_bgc2");
  digits_ = rm->GetAnimation("jetton_num");
  return true;
}

void ChipStacks::ReadScale() {
  if (sx_ != 0) return;
  sx_ = static_cast<float>(engine_->System_GetState(HGE_SCREENWIDTH)) / kDesignWidth;
  sy_ = static_cast<float>(engine_->System_GetState(HGE_SCREENHEIGHT)) / kDesignHeight;
}

void ChipStacks::StackPosition(PathPoint2* out, uint16_t seat, uint32_t slot) {
  if (!out) return;
  if (seat >= kSeatCount) {
    *out = {0, 0};
    return;
  }
  ReadScale();
  float hotX = 0, hotY = 0;
  if (column_) column_->GetHotSpot(&hotX, &hotY);
  const PathPoint2 a = kAnchors[seat];
  // Once RenderStack has set the hot spot to half the column width, each slot lies one column
  // width further along: to the right for top-row seats, to the left for the others.
  const float shift = 2.0f * static_cast<float>(slot) * hotX;
  *out = {(IsTopRowSeat(seat) ? a.x + shift : a.x - shift) * sx_, a.y * sy_};
}

int32_t ChipStacks::TargetHeight(uint16_t seat, int64_t amount) {
  std::deque<ChipStack>& stacks = stacks_[seat];
  // A seat's first stack is one chip per 1000: 500 gives 1, 25000 gives 25, and 100000 is capped
  // at 62.
  if (stacks.empty()) return ClampChips(amount / 1000);
  int64_t maxAmount = 0;
  int64_t maxHeight = 1;
  for (const ChipStack& s : stacks) {
    // Only a strictly larger amount replaces the reference, so among equal amounts the earliest
    // stack sets the reference height.
    if (s.amount <= maxAmount) continue;
    maxAmount = s.amount;
    maxHeight = s.targetHeight;
  }
  // Amounts below zero never enter a stack, so maxAmount is above zero here.
  int32_t result = ScaledChips(maxHeight, amount, maxAmount);
  if (amount > maxAmount) {
    result = ClampChips(amount / 1000);
    maxAmount = amount;
    maxHeight = result;
  }
  // Example: a stack of 20000 at height 20 plus a new 50000 make the new one 50 tall and give the
  // old one a shown height of 20; a new 10000 would get 10. Only shown heights change here, not
  // targetHeight.
  for (ChipStack& s : stacks) s.height = ScaledChips(maxHeight, s.amount, maxAmount);
  return result;
}

void ChipStacks::Add(uint16_t seat, int64_t amount) {
  if (seat >= kSeatCount || amount <= 0) return;
  std::deque<ChipStack>& stacks = stacks_[seat];
  ChipStack s;
  PathPoint2 at;
  // The slot is the count before the push, so a fourth stack starts one slot past the last and
  // slides back once the oldest is dropped.
  StackPosition(&at, seat, static_cast<uint32_t>(stacks.size()));
  s.x = at.x;
  s.y = at.y;
  if (stacks.empty()) {
    s.bornMs = clock_();
  } else {
    s.colour = (stacks.back().colour + 1) % 2;
  }
  s.targetHeight = TargetHeight(seat, amount);
  s.amount = amount;
  stacks.push_back(s);
  if (stacks.size() > kMaxStacks) {
    stacks.pop_front();
    // Only the front stack's bornMs is read, so the new oldest stack restarts its 4 seconds.
    stacks.front().bornMs = clock_();
    for (ChipStack& each : stacks) each.sliding = true;
  }
}

bool ChipStacks::Update(float) {
  ReadScale();
  const float speed = sx_ * kSlideSpeed;
  const int64_t now = clock_();
  for (uint16_t seat = 0; seat < kSeatCount; ++seat) {
    std::deque<ChipStack>& stacks = stacks_[seat];
    if (stacks.empty()) continue;
    if (stacks.front().bornMs + kLifeMs < now) {
      stacks.pop_front();
      if (!stacks.empty()) stacks.front().bornMs = now;
      for (ChipStack& each : stacks) each.sliding = true;
    }
    for (size_t i = 0; i < stacks.size(); ++i) {
      ChipStack& s = stacks[i];
      s.height = s.height < s.targetHeight ? s.height + 1 : s.targetHeight;
      if (!s.sliding) continue;
      PathPoint2 slot;
      StackPosition(&slot, seat, static_cast<uint32_t>(i));
      const bool top = IsTopRowSeat(seat);
      // Top-row stacks slide left and the others right, snapping onto the slot once they reach or
      // pass it.
      s.x += top ? -speed : speed;
      if (top ? s.x <= slot.x : s.x >= slot.x) {
        s.x = slot.x;
        s.sliding = false;
      }
    }
  }
  return false;
}

bool ChipStacks::Render(float, float, float hs, float vs) {
  if (!column_) return false;
  for (uint16_t seat = 0; seat < kSeatCount; ++seat)
    for (const ChipStack& s : stacks_[seat]) RenderStack(seat, s, hs, vs);
  return false;
}

void ChipStacks::RenderStack(uint16_t seat, const ChipStack& s, float hs, float vs) {
  const float width = columnWidth_;
  const float chip = columnHeight_ / kMaxChips;
  const float tall = static_cast<float>(s.height) * chip;
  const float rotation = kSeatLayouts[seat].rotation;
  column_->SetTextureRect(0, static_cast<float>(kMaxChips - 1 - s.height) * chip, width, tall);
  // The hot spot at the bottom centre of the cut strip makes the stack stand on (x, y) whatever
  // its height.
  column_->SetHotSpot(width * 0.5f, tall);
  column_->RenderEx(s.x, s.y, rotation, hs, vs);
  if (s.height < s.targetHeight) return;
  float digitHotX = 0, digitHotY = 0;
  if (digits_) digits_->GetHotSpot(&digitHotX, &digitHotY);
  const float k = (tall + digitHotY) * vs;
  DrawLabel(seat, s.colour, s.amount, s.x, IsTopRowSeat(seat) ? s.y + k : s.y - k, rotation, hs, vs);
}

void ChipStacks::DrawLabel(uint16_t seat, int32_t colour, int64_t amount, float x, float y, float rotation,
                           float hs, float vs) {
  if (seat >= kSeatCount || !digits_) return;
  const float w = digits_->GetWidth();
  EngineSprite* label = labels_[colour & 1];
  if (label && labels_[0] && labels_[0]->GetWidth() > 0)
    label->RenderEx(x, y, rotation, static_cast<float>(DecimalDigits(amount)) * w / labels_[0]->GetWidth(), vs);
  DrawSeatDigits(digits_, seat, amount, x, y, rotation, hs, vs);
}
