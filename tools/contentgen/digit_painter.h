#pragma once
// Digit strips: one frame per character, side by side, for the numbers the game draws frame by frame.

#include <string>

#include "tools/contentgen/sprite_art.h"
#include "tools/contentgen/studio.h"

struct DigitStyle {
  int width, height;  // one frame
  Rgba top, bottom;   // the glyphs shade from top to bottom
  Rgba outline;
};

// The frames show the characters of `characters` in order ("0123456789", "0123456789:" with the colon
// as frame 10, or "1234567890," for the rank board, whose frame 9 is zero and 10 the separator).
SpriteArt DigitStrip(Studio& studio, const DigitStyle& style, std::u16string_view characters);
