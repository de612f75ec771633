/*
 * Draws numbers and clocks as rows of animation frames. NumberFrames or ClockFrames turn the value
 * into frame indices, starting at the units position. DrawDigitRow places the first frame
 * according to the format and then steps left for each following frame. DrawNumber and DrawClock
 * only choose a format.
 */
#include "panels/digit_drawer.h"

#include <algorithm>
#include <cmath>

#include "kit/engine/engine_animation.h"

namespace {

constexpr int kMaxPositions = 20;  // the digits of the largest 64-bit value

// The frames of a number from the units digit on; the count.
int NumberFrames(uint64_t value, int frames[kMaxPositions]) {
  int count = 0;
  // A do-while, so a value of 0 still yields one frame, the digit 0.
  do {
    frames[count++] = static_cast<int>(value % 10);
    value /= 10;
  } while (value > 0 && count < kMaxPositions);
  return count;
}

// The frames of a clock from the seconds units on; the count (positions).
int ClockFrames(int64_t seconds, int positions, int frames[kMaxPositions]) {
  // Clocks of more than five positions are capped at 99:59:59, so the hours tens stay one digit.
  // Five positions simply drop the hours.
  if (positions > 5) seconds = std::min(seconds, kLargestHourClock);
  const int64_t s = seconds % 60;
  const int64_t m = seconds % 3600 / 60;
  const int64_t h = seconds / 3600;
  // For example, 3725 seconds gives s = 5, m = 2 and h = 1. The frames are 5, 0, colon, 2, 0,
  // colon, 1, 0, which reads as 01:02:05.
  const int64_t all[] = {s % 10, s / 10, kColonFrame, m % 10, m / 10, kColonFrame, h % 10, h / 10};
  const int count = std::clamp(positions, 0, 8);
  for (int i = 0; i < count; ++i) frames[i] = static_cast<int>(all[i]);
  return count;
}

}  // namespace

void DrawDigitRow(EngineAnimation* digits, int64_t value, float x, float y, float rotation, float sx, float sy,
                  const DigitFormat& format) {
  if (value < 0 || !digits) return;
  int frames[kMaxPositions];
  const bool clock = format.kind == DigitFormat::Kind::kClock;
  const int count = clock ? ClockFrames(value, format.clockPositions, frames)
                          : NumberFrames(static_cast<uint64_t>(value), frames);
  const float w = digits->GetWidth();
  const float step = (format.wholePixelWidth ? std::trunc(w) : w) * format.stepFactor * sx;
  const float n = static_cast<float>(count);
  // For example, with three digits, w = 20 and sx = 1, the digits are drawn at x + 60, x + 40 and
  // x + 20.
  if (format.kind == DigitFormat::Kind::kNumberFromLeft) x += n * w * sx;
  // For example, with three digits and w = 20, the units digit moves to x + 10; a single digit
  // stays at x.
  if (format.kind == DigitFormat::Kind::kNumberCentred && count > 1) x += n * w * 0.5f - w;
  for (int i = 0; i < count; ++i, x -= step) {
    digits->SetFrame(frames[i]);
    digits->RenderEx(x, y, rotation, sx, sy);
  }
}

void DrawNumber(EngineAnimation* digits, int32_t value, float x, float y, float rotation, float sx, float sy,
                bool alignRight) {
  DrawDigitRow(digits, value, x, y, rotation, sx, sy, alignRight ? kNumberFromUnits : kNumberFromLeft);
}

void DrawClock(EngineAnimation* digits, int32_t seconds, float x, float y, float rotation, float sx, float sy) {
  DrawDigitRow(digits, seconds, x, y, rotation, sx, sy, kMinuteClock);
}
