#pragma once
// The panels' digit drawer: a number or a clock drawn with a digit animation whose frames 0-9 are the
// digits and frame 10 the colon, one position per step from the units leftwards. Every number and clock
// of the panels and dialogs goes through DrawDigitRow with the format of its place; negative values draw
// nothing.

#include <cstdint>

class EngineAnimation;

struct DigitFormat {
  enum class Kind {
    kNumberFromLeft,  // x is the number's left edge: the units digit stands n steps further right
    kNumberFromUnits,  // the units digit stands at x
    kNumberCentred,    // the units digit at x + n × w / 2 − w for n > 1 digits (w unscaled), else at x
    kClock,            // seconds units, seconds tens, colon, minutes units, minutes tens[, colon, hours]
  };
  Kind kind;
  int clockPositions = 0;  // 5 (mm:ss, whole hours dropped) or 8 (hh:mm:ss) for a clock
  float stepFactor = 1;    // a step is stepFactor × w × sx
  bool wholePixelWidth = false;  // w truncated to whole pixels before it makes a step
};

// The formats of the panels and dialogs.
inline constexpr DigitFormat kNumberFromLeft{DigitFormat::Kind::kNumberFromLeft};
inline constexpr DigitFormat kNumberFromUnits{DigitFormat::Kind::kNumberFromUnits};
inline constexpr DigitFormat kNumberCentred{DigitFormat::Kind::kNumberCentred};
inline constexpr DigitFormat kMinuteClock{DigitFormat::Kind::kClock, 5, 1, true};
inline constexpr DigitFormat kHourClock{DigitFormat::Kind::kClock, 8, 1, true};
inline constexpr DigitFormat kNarrowHourClock{DigitFormat::Kind::kClock, 8, 0.8f, false};

// The frame of the colon, and the largest clock of eight positions (99:59:59).
inline constexpr int kColonFrame = 10;
inline constexpr int64_t kLargestHourClock = 99 * 3600 + 59 * 60 + 59;

// Draws value (a count, or seconds for a clock) with `digits`; nothing for a value below 0 or no digits.
// A clock of eight positions shows at most 99:59:59.
void DrawDigitRow(EngineAnimation* digits, int64_t value, float x, float y, float rotation, float sx, float sy,
                  const DigitFormat& format);

// The shared members of the match panels and the continue-challenge dialog.
void DrawNumber(EngineAnimation* digits, int32_t value, float x, float y, float rotation, float sx, float sy,
                bool alignRight);
// Minutes and seconds of `seconds`; whole hours are not shown.
void DrawClock(EngineAnimation* digits, int32_t seconds, float x, float y, float rotation, float sx, float sy);
