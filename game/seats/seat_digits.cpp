/*
 * Draws the magnitude's digits least significant first, starting half the row's span off the
 * centre and stepping back across it.
 */
#include "game/seats/seat_digits.h"

#include "game/seats/seat_layout.h"
#include "game/targets/score_popup.h"
#include "kit/engine/engine_animation.h"

void DrawSeatDigits(EngineAnimation* digits, uint16_t seat, int64_t value, float x, float y, float rotation, float hs,
                    float vs) {
  if (!digits) return;
  // Negating in unsigned arithmetic gives the magnitude even for the lowest int64_t.
  uint64_t n = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const int count = DecimalDigits(value);
  const float w = digits->GetWidth();
  const bool top = IsTopRowSeat(seat);
  const float half = static_cast<float>(count - 1) * w * hs * 0.5f;
  float at = top ? x - half : x + half;
  const float step = top ? w * hs : -w * hs;
  for (int i = 0; i < count; ++i) {
    digits->SetFrame(static_cast<int>(n % 10));
    n /= 10;
    digits->RenderEx(at, y, rotation, hs, vs);
    at += step;
  }
}
