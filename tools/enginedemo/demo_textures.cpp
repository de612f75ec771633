/*
 * Paints the demo's four textures pixel by pixel: Paint creates a texture, locks it and fills it
 * from a callback. The sprite sheets place their frames side by side, so each callback takes the
 * frame as x divided by the frame width, and the pixel functions use x modulo that width. Create
 * makes all four textures and Free releases them and zeroes the handles.
 */
#include "tools/enginedemo/demo_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Each channel is clamped, so callers may pass values outside 0..255.
uint32_t Argb(int a, int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// A texture whose pixels come from paint(x, y).
HTEXTURE Paint(HGE* hge, int width, int height, const std::function<uint32_t(int, int)>& paint) {
  const HTEXTURE tex = hge->Texture_Create(width, height);
  if (!tex) return 0;
  uint32_t* pixels = hge->Texture_Lock(tex, false);
  if (!pixels) {
    hge->Texture_Free(tex);
    return 0;
  }
  // Rows are addressed by the width the engine reports, which can be larger than the width asked
  // for.
  const int pitch = hge->Texture_GetWidth(tex);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[y * pitch + x] = paint(x, y);
  }
  hge->Texture_Unlock(tex);
  return tex;
}

uint32_t PlanePixel(int frame, int x, int y) {
  const float cx = static_cast<float>(x % 64) - 32.0f;
  const float cy = static_cast<float>(y) - 32.0f;
  const bool body = std::fabs(cy) < 5 && cx > -26 && cx < 22;
  const bool wings = std::fabs(cx + 2) < 6 && std::fabs(cy) < 26;
  const bool tail = cx < -20 && cx > -28 && std::fabs(cy) < 11;
  if (body || wings || tail) return Argb(255, 220 - static_cast<int>(std::fabs(cy)) * 3, 90, 40);
  // The propeller at the nose turns from frame to frame.
  const float px = cx - 25.0f;
  // Eight frames step the bar by π/8 through half a turn, and a two-bladed bar looks the same
  // after half a turn, so the cycle joins up.
  const float angle = static_cast<float>(frame) * 3.14159265f / 8.0f;
  const float along = px * std::cos(angle) + cy * std::sin(angle);
  const float across = -px * std::sin(angle) + cy * std::cos(angle);
  if (std::fabs(along) < 2.0f && std::fabs(across) < 12.0f) return Argb(255, 230, 230, 230);
  return 0;
}

uint32_t CoinPixel(int frame, int x, int y) {
  // The disc narrows with |cos|: frame 0 is 15.5 wide and frame 3 only 1.5, seen edge on. Six
  // frames make half a turn, which then repeats.
  const float width = 14.0f * std::fabs(std::cos(static_cast<float>(frame) * 3.14159265f / 6.0f)) + 1.5f;
  const float dx = (static_cast<float>(x % 32) - 15.5f) / width;
  const float dy = (static_cast<float>(y) - 15.5f) / 14.0f;
  const float d = dx * dx + dy * dy;
  if (d > 1.0f) return 0;
  const int shade = static_cast<int>(255 - 90 * d);
  return Argb(255, shade, shade * 4 / 5, 30);
}

}  // namespace

bool DemoTextures::Create(HGE* hge) {
  planes = Paint(hge, 512, 64, [](int x, int y) { return PlanePixel(x / 64, x, y); });
  coins = Paint(hge, 192, 32, [](int x, int y) { return CoinPixel(x / 32, x, y); });
  glow = Paint(hge, 32, 32, [](int x, int y) {
    // Alpha falls off as (1 - d)², from the centre down to 0 at 16 pixels.
    const float d = std::hypot(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f) / 16.0f;
    return Argb(static_cast<int>(255 * std::max(0.0f, 1.0f - d) * std::max(0.0f, 1.0f - d)), 255, 255, 255);
  });
  backdrop = Paint(hge, 300, 200, [](int x, int y) {
    const int wave = static_cast<int>(12 * std::sin(x * 0.07f + y * 0.03f));
    return Argb(255, 10, 60 + y / 3 + wave, 120 + y / 2 + wave);
  });
  return planes && coins && glow && backdrop;
}

void DemoTextures::Free(HGE* hge) {
  for (HTEXTURE* tex : {&planes, &coins, &glow, &backdrop}) {
    hge->Texture_Free(*tex);
    *tex = 0;
  }
}
