/*
 * Animates a kill's score. Start places the popup, and Update moves the digits one pixel per call
 * away from the owner's edge and back. After that, Update lowers the alpha until the popup hides.
 * Render draws one digit frame per decimal place. The state lives in public fields, and the
 * targets call Update and Render during their dying phase.
 */
#include "game/targets/score_popup.h"

#include "kit/engine/engine_animation.h"

namespace {

constexpr float kFloatDistance = 10.0f;
constexpr uint32_t kAlphaStep = 5;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kClearWhite = 0x00FFFFFF;
constexpr float kTopRowTurn = 3.1415927f;

// The magnitude of a value as unsigned, INT64_MIN included.
uint64_t Magnitude(int64_t value) {
  // Negating in unsigned arithmetic wraps, so INT64_MIN gives 2^63 without signed overflow.
  return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

}  // namespace

int DecimalDigits(int64_t value) {
  int n = 1;
  // Example: 0 gives 1, 12345 gives 5, and -7 gives 1.
  for (uint64_t v = Magnitude(value); v >= 10; v /= 10) ++n;
  return n;
}

ScorePopup::ScorePopup(const EngineAnimation* source)
    : digits(source ? std::make_unique<EngineAnimation>(*source) : nullptr) {}

ScorePopup::~ScorePopup() = default;

void ScorePopup::SetColor(uint32_t color) {
  color_ = color;
  if (digits) digits->SetColor(color);
}

void ScorePopup::Start(float atX, float atY, uint16_t viewSeat, int64_t amount) {
  x = atX;
  y = atY;
  seat = viewSeat;
  score = amount;
  // The marker makes the first Update set the direction rather than move the digits.
  offset = kStartMarker;
  visible = true;
  returning = false;
  fading = false;
  SetColor(kOpaqueWhite);
}

void ScorePopup::Update(float) {
  if (!visible) return;
  if (offset == kStartMarker) {
    offset = TopRow() ? 1.0f : -1.0f;
    return;
  }
  if (offset == 0) {
    fading = true;
  } else {
    // Away from the owner's edge: upwards for the bottom row, downwards for the top row.
    const float away = TopRow() ? 1.0f : -1.0f;
    if (!returning) {
      offset += away;
      // Example: the bottom row goes -1, -2 and so on to -10, then back to 0 one step per update,
      // and fading begins on the following update.
      if (offset * away >= kFloatDistance) returning = true;
    } else {
      offset -= away;
    }
  }
  if (fading) {
    const uint32_t alpha = color_ >> 24;
    // Alpha falls by 5 from 255; on the update that finds it at 10, about 50 updates after fading
    // began, the popup is hidden.
    if (alpha <= 2 * kAlphaStep) {
      SetColor(kClearWhite);
      fading = false;
      visible = false;
    } else {
      SetColor(((alpha - kAlphaStep) << 24) | (color_ & 0x00FFFFFF));
    }
  }
}

void ScorePopup::Render(float dx, float dy, float hscale, float vscale) {
  if (!visible || score <= 0 || !digits) return;
  const int n = DecimalDigits(score);
  const float s = digits->GetWidth() * hscale;
  const float half = static_cast<float>(n - 1) * s / 2;
  const bool top = TopRow();
  // Digits are drawn lowest first. Example: 345 with a digit width of 20 on the bottom row puts 5
  // at x + 20, 4 at x and 3 at x - 20. The top row mirrors this and turns each digit by pi.
  float at = top ? x - half : x + half;
  const float step = top ? s : -s;
  const float rotation = top ? kTopRowTurn : 0.0f;
  uint64_t v = static_cast<uint64_t>(score);
  for (int i = 0; i < n; ++i, v /= 10) {
    digits->SetFrame(static_cast<int>(v % 10));
    digits->RenderEx(at + dx, y + dy + offset, rotation, hscale, vscale);
    at += step;
  }
}
