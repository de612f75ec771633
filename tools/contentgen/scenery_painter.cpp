/*
 * Paints the scenery. A backdrop looks up its scene's recipe, builds a fractal-noise height field
 * at half size, colours it through the recipe's ramp with slope shading, optional clouds and
 * optional lights, then doubles it to the design size and forces it opaque. Water frames move
 * their noise sample point around a circle so the 16 frames loop, and the front strip scrolls its
 * noise a little further in each frame. The loading panel combines the studio's panel and caption
 * with a dark trough, and the bar is a striped gradient cut out by a rounded-rect mask.
 */
#include "tools/contentgen/scenery_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/contentgen/value_noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// A colour placed at a point along the ramp; the stops are listed in rising order of at.
struct Stop {
  float at;
  uint32_t colour;
};

struct SceneRecipe {
  std::vector<Stop> ramp;  // colour by terrain height 0..1
  float scale;             // terrain feature size in pixels
  float relief;            // strength of the hill shading
  float clouds;            // cloud cover 0..1
  bool lights;             // city lights in the low ground
};

// One recipe per scene, in the order of the scene numbers.
const SceneRecipe& Recipe(int number) {
  static const std::vector<SceneRecipe> recipes = {
      {{{0, 0xFF0A2A5A}, {0.55f, 0xFF1A5A9A}, {0.62f, 0xFF3AA0C8}, {0.64f, 0xFFE8D8A0}, {0.7f, 0xFF4A9A40}, {1, 0xFF2A6A28}}, 220, 1.2f, 0.15f, false},
      {{{0, 0xFF061A3A}, {0.7f, 0xFF14407A}, {1, 0xFF2A6AA8}}, 260, 0.6f, 0.45f, false},
      {{{0, 0xFF12407A}, {0.45f, 0xFF2A80B0}, {0.5f, 0xFFE0D098}, {0.56f, 0xFF70A048}, {0.8f, 0xFF3A7A30}, {1, 0xFF8A8A70}}, 300, 1.5f, 0.1f, false},
      {{{0, 0xFFB88A48}, {0.5f, 0xFFE0B870}, {0.8f, 0xFFF0D498}, {1, 0xFFC89A58}}, 120, 2.0f, 0.0f, false},
      {{{0, 0xFF5A8A30}, {0.3f, 0xFF8AB040}, {0.5f, 0xFFC8B050}, {0.7f, 0xFF6A9A38}, {1, 0xFF9A7A40}}, 90, 0.8f, 0.1f, false},
      {{{0, 0xFF1A4A1A}, {0.5f, 0xFF2A6A24}, {0.8f, 0xFF3A8A30}, {1, 0xFF5AA040}}, 70, 1.6f, 0.2f, false},
      {{{0, 0xFF5A6A78}, {0.45f, 0xFF8A98A8}, {0.6f, 0xFFD8E0E8}, {1, 0xFFFFFFFF}}, 200, 2.4f, 0.1f, false},
      {{{0, 0xFF6A3A10}, {0.4f, 0xFFB8641A}, {0.7f, 0xFFD8A030}, {1, 0xFF8A2A10}}, 80, 1.5f, 0.1f, false},
      {{{0, 0xFF5A2010}, {0.4f, 0xFF9A4020}, {0.7f, 0xFFC87040}, {1, 0xFFE8B080}}, 160, 2.6f, 0.0f, false},
      {{{0, 0xFF0A6A8A}, {0.5f, 0xFF20B0C0}, {0.62f, 0xFF80E0D8}, {0.66f, 0xFFF0E8C0}, {0.75f, 0xFF40A040}, {1, 0xFF207020}}, 180, 1.0f, 0.1f, false},
      {{{0, 0xFF3A6A9A}, {0.4f, 0xFF9AC8E8}, {0.55f, 0xFFE8F4FF}, {1, 0xFFFFFFFF}}, 240, 1.4f, 0.05f, false},
      {{{0, 0xFF080C18}, {0.5f, 0xFF141C2C}, {1, 0xFF28303C}}, 60, 0.6f, 0.0f, true},
      {{{0, 0xFF100808}, {0.35f, 0xFF301010}, {0.5f, 0xFFC02808}, {0.58f, 0xFFFFA020}, {0.65f, 0xFF401008}, {1, 0xFF181010}}, 140, 1.8f, 0.0f, false},
      {{{0, 0xFF3A6A2A}, {0.25f, 0xFF6A9A3A}, {0.5f, 0xFF9AC060}, {0.75f, 0xFF5A8A30}, {1, 0xFFA0B070}}, 50, 1.2f, 0.15f, false},
      {{{0, 0xFF6A8AB8}, {0.45f, 0xFFB8CCE8}, {0.7f, 0xFFF0F4FF}, {1, 0xFFFFFFFF}}, 180, 0.8f, 0.6f, false},
      {{{0, 0xFF402060}, {0.4f, 0xFFB04870}, {0.7f, 0xFFF09060}, {1, 0xFFFFD8A0}}, 200, 0.8f, 0.5f, false},
      {{{0, 0xFF202830}, {0.5f, 0xFF4A5460}, {0.8f, 0xFF8A949E}, {1, 0xFFC8D0D8}}, 170, 1.0f, 0.6f, false},
      {{{0, 0xFF040818}, {0.5f, 0xFF0A2038}, {0.7f, 0xFF1A8A6A}, {0.8f, 0xFF40E0A0}, {1, 0xFF103050}}, 260, 0.5f, 0.0f, false},
      {{{0, 0xFF5A7A28}, {0.5f, 0xFF8AA840}, {0.8f, 0xFFB8C060}, {1, 0xFF7A8A38}}, 150, 0.9f, 0.25f, false},
      {{{0, 0xFF1A2A14}, {0.4f, 0xFF3A4A20}, {0.5f, 0xFF4A6A5A}, {0.6f, 0xFF2A4A18}, {1, 0xFF5A6A30}}, 60, 1.0f, 0.2f, false},
      {{{0, 0xFF020208}, {0.6f, 0xFF0A0A20}, {0.9f, 0xFF1A1440}, {1, 0xFF3A2A70}}, 300, 0.3f, 0.0f, true},
  };
  // A scene number outside 1..21 is clamped, so 0 uses recipe 1 and 25 uses recipe 21.
  return recipes[std::clamp(number, 1, static_cast<int>(recipes.size())) - 1];
}

// Interpolates linearly between the two stops around t. In the first recipe, t = 0.6 lies between
// 0.55 and 0.62, so k = 0.05 / 0.07 ≈ 0.71 of the way to the second colour. Values past either end
// take that end's colour, and the 1e-6 floor guards two stops at the same point.
Rgba Ramp(const std::vector<Stop>& ramp, float t) {
  if (t <= ramp.front().at) return Rgba::Hex(ramp.front().colour);
  for (size_t i = 1; i < ramp.size(); ++i) {
    if (t <= ramp[i].at) {
      float k = (t - ramp[i - 1].at) / std::max(1e-6f, ramp[i].at - ramp[i - 1].at);
      return Rgba::Hex(ramp[i - 1].colour).Mix(Rgba::Hex(ramp[i].colour), k);
    }
  }
  return Rgba::Hex(ramp.back().colour);
}

}  // namespace

Canvas SceneBackdrop(int number) {
  const SceneRecipe& recipe = Recipe(number);
  // The seed depends only on the scene number, so the same scene always gets the same terrain.
  const uint32_t seed = 1000u + number * 17u;
  // Computed at half size and enlarged: the terrain is smooth, and this keeps the tool fast.
  const int w = kSceneWidth / 2 + 1, h = kSceneHeight / 2 + 1;
  // The feature size is halved with the picture, so features keep their size once it is enlarged.
  const float scale = recipe.scale / 2;
  // The grid has one extra row and column, 685 wide for w = 684, so the slope at the last pixel
  // can read its right and lower neighbours.
  std::vector<float> height(static_cast<size_t>(w + 1) * (h + 1));
  for (int y = 0; y <= h; ++y)
    for (int x = 0; x <= w; ++x)
      height[static_cast<size_t>(y) * (w + 1) + x] = FractalNoise(x / scale, y / scale, 4, seed);
  Canvas half(w, h);
  half.Generate([&](int x, int y) {
    float v = height[static_cast<size_t>(y) * (w + 1) + x];
    // Forward differences to the right and lower neighbours give the slope.
    float vx = height[static_cast<size_t>(y) * (w + 1) + x + 1] - v;
    float vy = height[static_cast<size_t>(y + 1) * (w + 1) + x] - v;
    // Heights 0.25..0.75 are stretched over the ramp's 0..1, so v = 0.5 gives t = 0.5.
    float t = std::clamp((v - 0.25f) / 0.5f, 0.0f, 1.0f);
    Rgba c = Ramp(recipe.ramp, t);
    // Ground rising to the right or downward darkens and falling ground brightens. For example, vx
    // + vy = 0.01 with relief 1.2 gives light = 1 - 0.216 = 0.784, and the result is held within
    // 0.6..1.35.
    float light = std::clamp(1.0f - (vx + vy) * recipe.relief * 18.0f, 0.6f, 1.35f);
    c = c.Scaled(light);
    if (recipe.clouds > 0) {
      float cloud = FractalNoise(x / (scale * 0.7f), y / (scale * 0.7f), 4, seed + 7);
      // Higher cover values lower the threshold. With clouds = 0.6, cover starts when the noise
      // exceeds 0.48 and reaches its 0.85 cap near 0.76.
      float cover = std::clamp((cloud - (1 - recipe.clouds * 0.7f) + 0.1f) * 3.0f, 0.0f, 0.85f);
      c = c.Mix(Rgba{1, 1, 1, 1}, cover);
    }
    if (recipe.lights) {
      float grid = ValueNoise(x * 0.9f, y * 0.9f, seed + 3);
      // Lights appear only where the value noise tops 0.93 on ground below t = 0.8; the mix
      // strength (grid - 0.93) * 12 reaches 0.84 at grid = 1.
      if (grid > 0.93f && t < 0.8f) c = c.Mix(Rgba::Hex(0xFFFFE8A0), (grid - 0.93f) * 12.0f);
    }
    return c.WithAlpha(1);
  });
  Canvas enlarged(kSceneWidth, kSceneHeight);
  // The 684x385 half picture doubled covers 1368x770, which is at least the full scene size.
  enlarged.Draw(half, Affine::Scale(2, 2));
  // The first row and column sample half a pixel beyond the small picture's edge: opaque all the same.
  Canvas full(kSceneWidth, kSceneHeight);
  full.Generate([&](int x, int y) { return enlarged.At(x, y).WithAlpha(1); });
  return full;
}

Canvas WaterFrame(int number) {
  const int w = 256, h = 144;
  // Numbers 1..16 step theta once around the circle. The noise offset moves on a circle of radius
  // 1.6, so a 17th frame would match the first.
  float theta = 2 * kPi * (number - 1) / 16.0f;
  Canvas c(w, h);
  c.Generate([&](int x, int y) {
    float n = FractalNoise(x / 36.0f + 1.6f * std::cos(theta), y / 36.0f + 1.6f * std::sin(theta), 3, 77);
    // The ridge peaks where the noise crosses 0.5; the sixth power keeps only thin bright lines,
    // with alpha at most 0.3.
    float ridge = 1 - std::fabs(2 * n - 1);
    float a = std::pow(ridge, 6.0f) * 0.3f;
    return Rgba{0.85f, 0.95f, 1.0f, a};
  });
  return c;
}

SpriteArt SceneFront() {
  const int w = 160, h = kSceneHeight, frames = 8;
  std::vector<Canvas> out;
  for (int i = 0; i < frames; ++i) {
    Canvas c(w, h);
    // Each of the 8 frames moves the noise sample 12 pixels further along y.
    float shift = i * 96.0f / frames;
    c.Generate([&](int x, int y) {
      float n = FractalNoise(x / 30.0f, (y + shift) / 30.0f, 4, 91);
      // d is the distance from a wavy centre line near x = 80, displaced by up to 35 px either
      // way; alpha fades to 0 at 60 px.
      float d = std::fabs(x - 80.0f + (n - 0.5f) * 70.0f);
      float a = std::clamp(1.0f - d / 60.0f, 0.0f, 1.0f);
      float foam = 0.85f + 0.15f * n;
      return Rgba{foam, foam, 1.0f, a * a * 0.95f};
    });
    out.push_back(std::move(c));
  }
  SpriteArt art = Strip(std::move(out), 12);
  // Replaces the centred hot spot that Strip sets with the top-left corner.
  art.hotSpot = {0, 0};
  return art;
}

Canvas LoadingPanel(Studio& studio) {
  const int w = 640, h = 96;
  Canvas c(w, h);
  // The panel is inset 2 px on every side of the canvas.
  studio.Panel(c, 2, 2, w - 4.0f, h - 4.0f, Rgba::Hex(0xE0284868), Rgba::Hex(0xE00A1626), Rgba::Hex(0xFFF0C050), 18, 3);
  Path trough;
  trough.RoundRect(56, 12, 520, 40, 10);
  c.Fill(trough, Rgba::Hex(0xFF05080E));
  // The caption is centred horizontally below the trough.
  studio.Caption(c, u"正在加载游戏资源……", w * 0.5f, 72, 20);
  return c;
}

Canvas LoadingBar() {
  const int w = 512, h = 32;
  // A white rounded-rect mask; only its alpha is read below, to give the gradient rounded,
  // antialiased corners.
  Canvas shape(w, h);
  Path bar;
  bar.RoundRect(0, 0, w, h, 10);
  shape.Fill(bar, Rgba{1, 1, 1, 1});
  Canvas c(w, h);
  Rgba top = Rgba::Hex(0xFFA0F0FF), bottom = Rgba::Hex(0xFF1870C0);
  c.Generate([&](int x, int y) {
    Rgba colour = top.Mix(bottom, y / static_cast<float>(h - 1));
    // Diagonal stripes repeat every 24 units of x + 0.6y, lightened over the first 10.
    float stripe = std::fmod(x + y * 0.6f, 24.0f) < 10.0f ? 0.18f : 0.0f;
    return colour.Mix(Rgba{1, 1, 1, 1}, stripe).WithAlpha(shape.At(x, y).a);
  });
  return c;
}
