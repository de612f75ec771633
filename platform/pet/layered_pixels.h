#pragma once
// The pixels of a layered window as its X window takes them: premultiplied B, G, R, A for a 32-bit ARGB
// visual, or opaque colours in the default visual's 32-bit pixels, where the shape cuts away what is not
// at least half opaque.

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/pet/layered_window.h"

// Where the 8-bit red, green and blue channels lie in a 32-bit pixel of the default visual.
struct ChannelShifts {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// False when the screen's default visual is no true-colour visual with 8-bit channels in 32-bit pixels.
bool DefaultVisualShifts(::Display* display, ChannelShifts* shifts);

// size pixels of the 32-bit bitmap from `from`, premultiplied B, G, R, A, as the blend and flags show them.
std::vector<uint8_t> PremultipliedPixels(const BITMAP& bitmap, POINT from, SIZE size, const BLENDFUNCTION* blend,
                                         DWORD flags);
// 1 where the window shows the pixel and takes the pointer: every pixel that is not fully transparent
// with per-pixel alpha, the pixels that are at least half opaque without.
std::vector<uint8_t> ShownMask(const std::vector<uint8_t>& premultiplied, bool perPixelAlpha);
// The colours of the premultiplied pixels with their alpha taken out, as little-endian pixels of the
// default visual.
std::vector<uint8_t> OpaquePixels(const std::vector<uint8_t>& premultiplied, const ChannelShifts& shifts);
