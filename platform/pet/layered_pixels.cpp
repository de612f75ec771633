/*
 * Converts the pixels handed to UpdateLayeredWindow into what an X window can show.
 * PremultipliedPixels copies a region of a 32-bit bitmap and applies the blend's constant alpha;
 * ShownMask derives from that alpha which pixels the window shows and takes the pointer on;
 * OpaquePixels undoes the premultiplication and packs the colours in the default visual's 32-bit
 * layout, using the channel shifts DefaultVisualShifts finds for the screen.
 */
#include "platform/pet/layered_pixels.h"

#include <X11/Xutil.h>

#include <algorithm>

namespace {

constexpr uint8_t kShownAlpha = 128;

// The shift of an 8-bit channel mask, or -1.
int ChannelShift(unsigned long mask) {
  for (int shift = 0; shift <= 24; shift += 8) {
    // Only a whole byte counts: 0xFF0000 gives 16, while a 10-bit mask such as 0x3FF0 gives -1.
    if (mask == 0xFFul << shift) return shift;
  }
  return -1;
}

bool PixmapsOf32Bits(::Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool fits = false;
  // OpaquePixels writes four bytes per pixel, so the default depth's pixmaps must use 32 bits.
  for (int i = 0; i < count; ++i) fits = fits || (formats[i].depth == depth && formats[i].bits_per_pixel == 32);
  if (formats) XFree(formats);
  return fits;
}

uint8_t Unpremultiplied(unsigned channel, unsigned alpha) {
  // Rounds to nearest and caps at 255 for a colour above its alpha: 64 at alpha 128 gives (64 *
  // 255 + 64) / 128 = 128. alpha must not be 0.
  return static_cast<uint8_t>(std::min(255u, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

bool DefaultVisualShifts(::Display* display, ChannelShifts* shifts) {
  const int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  // *shifts is filled even when a mask does not fit; the result then says false.
  if (visual->c_class != TrueColor || !PixmapsOf32Bits(display, DefaultDepth(display, screen))) return false;
  *shifts = ChannelShifts{ChannelShift(visual->red_mask), ChannelShift(visual->green_mask),
                          ChannelShift(visual->blue_mask)};
  return shifts->red >= 0 && shifts->green >= 0 && shifts->blue >= 0;
}

std::vector<uint8_t> PremultipliedPixels(const BITMAP& bitmap, POINT from, SIZE size, const BLENDFUNCTION* blend,
                                         DWORD flags) {
  const bool perPixel = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA);
  // Without ULW_ALPHA and a blend the constant is 255 and every pixel comes out opaque with its
  // colour unchanged; with constant 128 a channel of 200 becomes 200 * 128 / 255 = 100. Per-pixel
  // alpha only scales by the constant, so the source colours must already be premultiplied by it.
  const unsigned constant = (flags & ULW_ALPHA) && blend ? blend->SourceConstantAlpha : 255;
  std::vector<uint8_t> pixels(static_cast<size_t>(size.cx) * size.cy * 4);
  const auto* source = static_cast<const uint8_t*>(bitmap.bmBits);
  for (int y = 0; y < size.cy; ++y) {
    const uint8_t* in = source + static_cast<size_t>(from.y + y) * bitmap.bmWidthBytes + from.x * 4;
    uint8_t* out = pixels.data() + static_cast<size_t>(y) * size.cx * 4;
    for (int x = 0; x < size.cx; ++x, in += 4, out += 4) {
      const unsigned alpha = perPixel ? in[3] : 255;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(in[c] * constant / 255);
      out[3] = static_cast<uint8_t>(alpha * constant / 255);
    }
  }
  return pixels;
}

std::vector<uint8_t> ShownMask(const std::vector<uint8_t>& premultiplied, bool perPixelAlpha) {
  // Without per-pixel alpha every pixel carries the same alpha, so the window is shown or cut away
  // whole: a constant of 128 or more shows it.
  const uint8_t least = perPixelAlpha ? 1 : kShownAlpha;
  std::vector<uint8_t> mask(premultiplied.size() / 4);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = premultiplied[i * 4 + 3] >= least;
  return mask;
}

std::vector<uint8_t> OpaquePixels(const std::vector<uint8_t>& premultiplied, const ChannelShifts& shifts) {
  std::vector<uint8_t> pixels(premultiplied.size());
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned alpha = premultiplied[i + 3];
    // Fully transparent pixels stay zero, which also keeps Unpremultiplied from dividing by zero.
    if (alpha == 0) continue;
    // Bytes run B, G, R, A, so i + 2 is red and i is blue; the packed value is stored low byte
    // first.
    const uint32_t value = static_cast<uint32_t>(Unpremultiplied(premultiplied[i + 2], alpha)) << shifts.red |
                           static_cast<uint32_t>(Unpremultiplied(premultiplied[i + 1], alpha)) << shifts.green |
                           static_cast<uint32_t>(Unpremultiplied(premultiplied[i], alpha)) << shifts.blue;
    for (int b = 0; b < 4; ++b) pixels[i + b] = static_cast<uint8_t>(value >> (8 * b));
  }
  return pixels;
}
