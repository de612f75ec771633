/*
 * Shows a big-win medallion and its amount for each of six seats, and an ink overlay that grows,
 * fades and expires. Show arms a seat: it stores a positive amount, resets colour and swing, and
 * plays a sound. Each Update call then rocks that seat's digits and, after five seconds, fades the
 * seat out until its amount returns to 0. Render draws every seat whose amount is not 0, placing
 * the medallion at DigitAnchor with the digits on top. BlackWaterOverlay grows in Render, fades in
 * Update once full size, and is timed by the injected clock. LoadResources must run before
 * anything is drawn.
 */
#include "game/effects/seat_medallion.h"

#include <algorithm>
#include <cmath>

#include "game/seats/cannon_panel.h"
#include "game/seats/seat_layout.h"
#include "game/sound/sound_manager.h"
#include "game/targets/score_popup.h"
#include "kit/engine/engine_animation.h"
#include "kit/resources/resource_manager.h"

namespace {

// pi/4, the swing limit in either direction.
constexpr float kQuarterTurn = 0.7853982f;
// Added per Update call, not per second: from 0, eight calls reach 0.8 and the direction turns
// back.
constexpr float kSwingStep = 0.1f;
constexpr float kShowSeconds = 5.0f;
// After five seconds alpha drops by 10 per Update; from 255 it reaches 5 on the 25th call, and the
// seat is cleared.
constexpr int32_t kFadeStep = 10;
constexpr int32_t kGoneAlpha = 5;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kClearWhite = 0x00FFFFFF;
constexpr int32_t kBingoEffect = 5;
constexpr int kMaxDigitsWide = 6;
constexpr float kScaleA = 0.75f;

// Subtracting this from an ARGB colour lowers only the alpha byte, by 2.
constexpr uint32_t kInkFadeStep = 0x02000000;
constexpr int64_t kInkLifeMs = 5000;
// Added to the scale on each Render, so the ink is full size after five renders.
constexpr float kInkGrowth = 0.2f;

// Replaces the top (alpha) byte; alpha is expected within 0..255.
uint32_t WithAlpha(uint32_t colour, int32_t alpha) {
  return (static_cast<uint32_t>(alpha) << 24) | (colour & 0x00FFFFFF);
}

}  // namespace

SeatMedallion::SeatMedallion(Kind kind, CannonPanel* panel) : kind_(kind), panel_(panel) {}

SeatMedallion::~SeatMedallion() = default;

// Each seat gets its own copy, so colour and frame are per seat. A missing animation leaves that
// seat's pointer null, and the seat is then drawn without it.
bool SeatMedallion::LoadResources(ResourceManager* rm) {
  const EngineAnimation* digits = rm->GetAnimation(kind_ == Kind::A ? "bingo_num" : "score_num");
  const EngineAnimation* medallion = rm->GetAnimation(kind_ == Kind::A ? "bingo" : "bingo2");
  for (uint16_t seat = 0; seat < kSeatCount; ++seat) {
    if (digits) digits_[seat] = std::make_unique<EngineAnimation>(*digits);
    if (!medallion) continue;
    medallion_[seat] = std::make_unique<EngineAnimation>(*medallion);
    medallion_[seat]->Play();
  }
  return true;
}

void SeatMedallion::SetColour(uint16_t seat, uint32_t colour) {
  if (digits_[seat]) digits_[seat]->SetColor(colour);
  if (medallion_[seat]) medallion_[seat]->SetColor(colour);
}

// Invalid seats and amounts of 0 or less are ignored; a seat already showing restarts from full
// colour.
void SeatMedallion::Show(uint16_t seat, int64_t amount) {
  if (seat >= kSeatCount || amount <= 0) return;
  amount_[seat] = amount;
  SetColour(seat, kOpaqueWhite);
  elapsed_[seat] = 0;
  swing_[seat] = 0;
  swingDirection_[seat] = 1;
  SoundManager::Instance()->PlayEffect(kBingoEffect);
}

bool SeatMedallion::Update(float dt) {
  for (uint16_t seat = 0; seat < kSeatCount; ++seat) {
    // An amount of 0 marks an idle seat.
    if (amount_[seat] == 0) continue;
    if (medallion_[seat]) medallion_[seat]->Update(dt);
    elapsed_[seat] += dt;
    // The swing advances by a fixed step whatever dt is.
    swing_[seat] += static_cast<float>(swingDirection_[seat]) * kSwingStep;
    if (swing_[seat] >= kQuarterTurn) {
      swingDirection_[seat] = -1;
    } else if (swing_[seat] <= -kQuarterTurn) {
      swingDirection_[seat] = 1;
    }
    if (elapsed_[seat] < kShowSeconds) continue;
    // Without a medallion picture the seat fades by its digits' colour.
    const EngineAnimation* faded = medallion_[seat] ? medallion_[seat].get() : digits_[seat].get();
    const uint32_t colour = faded ? faded->GetColor() : kOpaqueWhite;
    // The current alpha is read back from the colour, so the fade continues from whatever was last
    // set.
    const int32_t alpha = static_cast<int32_t>(colour >> 24) - kFadeStep;
    if (alpha <= kGoneAlpha) {
      SetColour(seat, kClearWhite);
      amount_[seat] = 0;
    } else {
      SetColour(seat, WithAlpha(colour, alpha));
    }
  }
  return false;
}

// The hs parameter is unused. Without a panel, the base point is (0, 0).
void SeatMedallion::DigitAnchor(PathPoint2* out, uint16_t seat, float, float vs) {
  if (!out) return;
  PathPoint2 p{0, 0};
  if (panel_) panel_->SeatPosition(&p, seat);
  float hotX = 0, hotY = 0;
  if (seat < kSeatCount && medallion_[seat]) medallion_[seat]->GetHotSpot(&hotX, &hotY);
  // Kind A sits 40 px past the hotspot's y and kind B 50 px, scaled by vs. With hotY 60 and vs 1,
  // kind A ends 100 px below the seat point for top-row seats and 100 px above it for the others.
  const float k = (hotY + (kind_ == Kind::A ? 40.0f : 50.0f)) * vs;
  *out = {p.x, IsTopRowSeat(seat) ? p.y + k : p.y - k};
}

bool SeatMedallion::Render(float, float, float hs, float vs) {
  for (uint16_t seat = 0; seat < kSeatCount; ++seat) {
    if (amount_[seat] == 0) continue;
    PathPoint2 q;
    DigitAnchor(&q, seat, hs, vs);
    const float rotation = kSeatLayouts[seat].rotation;
    EngineAnimation* medallion = medallion_[seat].get();
    // Kind A turns the medallion with the seat and scales both axes by 0.75·hs.
    if (kind_ == Kind::A) {
      if (medallion) medallion->RenderEx(q.x, q.y, rotation, kScaleA * hs, kScaleA * hs);
      DrawDigits(seat, amount_[seat], q.x, q.y, rotation, kScaleA * hs, kScaleA * vs);
    } else {
      if (medallion) medallion->RenderEx(q.x, q.y, spin_, hs, vs);
      // spin_ is shared by all seats and grows by 1 for each seat drawn, so two showing seats turn
      // it 2 per frame.
      spin_ += 1.0f;
      DrawDigits(seat, amount_[seat], q.x, q.y, rotation, hs, vs);
    }
  }
  return false;
}

void SeatMedallion::DrawDigits(uint16_t seat, int64_t value, float x, float y, float rotation, float hs, float vs) {
  if (value == 0 || seat >= kSeatCount || !digits_[seat]) return;
  EngineAnimation& digits = *digits_[seat];
  // The magnitude is taken in unsigned arithmetic, so INT64_MIN does not overflow.
  uint64_t n = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const int count = DecimalDigits(value);
  // Amounts wider than six digits are squeezed into six widths: 8 digits at hs 1 give hs 0.75.
  if (count > kMaxDigitsWide) hs = hs / static_cast<float>(count) * kMaxDigitsWide;
  const bool top = IsTopRowSeat(seat);
  if (kind_ == Kind::A) y += top ? -10.0f : 10.0f;
  const float step = digits.GetWidth() * hs;
  // Digits are centred on x, least significant first. With 3 digits and a step of 20, the offsets
  // are 20, 0 and -20, so the units digit lands at x+20 for lower seats.
  float off = static_cast<float>(count - 1) * step * 0.5f;
  const float s = swing_[seat];
  const float ex = std::cos(s), ey = std::sin(s);
  for (int i = 0; i < count; ++i) {
    digits.SetFrame(static_cast<int>(n % 10));
    n /= 10;
    // Top-row seats mirror the row along the swing direction.
    const float px = top ? x - off * ex : x + off * ex;
    const float py = top ? y - off * ey : y + off * ey;
    digits.RenderEx(px, py, s + rotation, hs, vs);
    off -= step;
  }
}

BlackWaterOverlay::BlackWaterOverlay(GameClock clock) : clock_(std::move(clock)) {}

// Clears any showing ink; returns false only when the sprite is missing.
bool BlackWaterOverlay::LoadResources(ResourceManager* rm) {
  active_ = false;
  sprite_ = rm->GetSprite("BlackWater");
  return sprite_ != nullptr;
}

// Returns 0 when no sprite was loaded.
uint32_t BlackWaterOverlay::Colour() const { return sprite_ ? sprite_->GetColor() : 0; }

// Restarts the ink at full colour and zero size, even if it is already active.
bool BlackWaterOverlay::Show(float x, float y) {
  if (sprite_) sprite_->SetColor(kOpaqueWhite);
  x_ = x;
  y_ = y;
  scale_ = 0;
  active_ = true;
  startMs_ = clock_();
  return true;
}

bool BlackWaterOverlay::Update(float) {
  if (!active_) return false;
  // Fading starts only once Render has grown the ink to full size.
  if (sprite_ && scale_ >= 1.0f) {
    const uint32_t colour = sprite_->GetColor();
    // Once clear it stays clear: a further step would wrap the alpha back to opaque.
    sprite_->SetColor(colour >= kInkFadeStep ? colour - kInkFadeStep : kClearWhite);
  }
  // The lifetime is measured on the injected clock in milliseconds and ends once more than 5000
  // have passed since Show.
  if (startMs_ + kInkLifeMs < clock_()) {
    active_ = false;
    startMs_ = 0;
  }
  return false;
}

bool BlackWaterOverlay::Render(float dx, float dy, float hs, float vs) {
  if (!active_) return false;
  // Growth happens per drawn frame, so an ink that is never rendered never starts fading.
  scale_ = std::min(scale_ + kInkGrowth, 1.0f);
  if (sprite_) sprite_->RenderEx(x_ + dx, y_ + dy, 0, hs * scale_, vs * scale_);
  return false;
}
