/*
 * Paints the loot sprites: coin spin frames, a chip stack, chip labels, two medallion variants and
 * an ink blot, each returned as SpriteArt through Strip or Still. The coin frames reuse one face
 * canvas made by CoinFace and squeeze it horizontally per frame. Both medallion kinds paint eight
 * frames: the spinning kind repeats the same picture, and the still kind differs only by a moving
 * glint. The ink blot takes its outline and tone from FractalNoise.
 */
#include "tools/contentgen/treasure_painter.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/value_noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Layers a dark rim disc, a gradient face with the centre square appended in reverse winding, and
// a darker square border around that square, again with the reversed square appended.
Canvas CoinFace(int size, bool gold) {
  Canvas c(size, size);
  float m = size * 0.5f, r = size * 0.5f - 1;
  Rgba light = gold ? Rgba::Hex(0xFFFFF4A8) : Rgba::Hex(0xFFF4F8FF);
  Rgba dark = gold ? Rgba::Hex(0xFFC07A08) : Rgba::Hex(0xFF8090A8);
  Path rim;
  rim.Ellipse(m, m, r, r);
  c.Fill(rim, dark.Scaled(0.8f));
  Path face;
  face.Ellipse(m, m, r * 0.86f, r * 0.86f);
  Path hole;
  hole.Rect(m - r * 0.22f, m - r * 0.22f, r * 0.44f, r * 0.44f);
  face.Append(hole.Reversed());
  c.Fill(face, RadialGradient({m - r * 0.3f, m - r * 0.3f}, r * 1.3f, light, dark));
  Path inner;
  inner.Rect(m - r * 0.32f, m - r * 0.32f, r * 0.64f, r * 0.64f);
  inner.Append(hole.Reversed());
  c.Fill(inner, dark.WithAlpha(0.7f));
  return c;
}

}  // namespace

// big picks both the larger size and CoinFace's gold palette. squash is |cos(iπ/8)|: frame 0 is
// full width, frame 4 would be 0 and is clamped to 0.12, and frames 5–7 repeat the widths of
// frames 3–1.
SpriteArt SpinningCoin(bool big) {
  const int size = big ? 52 : 38, frames = 8;
  Canvas face = CoinFace(size, big);
  std::vector<Canvas> out;
  for (int i = 0; i < frames; ++i) {
    float squash = std::max(0.12f, std::fabs(std::cos(i * kPi / frames)));
    Canvas c(size, size);
    Path edge;
    // The edge ellipse behind the face shifts right by up to 1.5 px as the coin narrows, so a
    // sliver of thickness shows beside the squeezed face.
    edge.Ellipse(size * 0.5f + 1.5f * (1 - squash), size * 0.5f, size * 0.5f * squash + 1.5f, size * 0.5f - 1);
    c.Fill(edge, big ? Rgba::Hex(0xFF8A5000) : Rgba::Hex(0xFF5A6478));
    // Squeezes about the vertical centre line: move the centre to x = 0, scale, move back.
    c.Draw(face, Affine::Translate(size * 0.5f, 0) * Affine::Scale(squash, 1) * Affine::Translate(-size * 0.5f, 0));
    out.push_back(std::move(c));
  }
  return Strip(std::move(out), 16);
}

SpriteArt ChipColumn() {
  // 62 chips of 4 px give h = 248; the two band colours alternate every five chips.
  const int w = 44, chip = 4, h = 62 * chip;
  Canvas c(w, h);
  for (int i = 0; i < 62; ++i) {
    float y = static_cast<float>(i * chip);
    Path band;
    band.RoundRect(1, y, w - 2.0f, chip, 1.5f);
    Rgba base = (i / 5) % 2 ? Rgba::Hex(0xFFD83A2A) : Rgba::Hex(0xFFE8A020);
    c.Fill(band, LinearGradient({1, 0}, {w - 1.0f, 0}, base.Scaled(1.35f), base.Scaled(0.65f)));
    for (int k = 0; k < 4; ++k) {
      Path dash;
      dash.Rect(5.0f + k * 10, y + 1, 4, chip - 2.0f);
      c.Fill(dash, Rgba::Hex(0xE0FFFFFF));
    }
    Path gap;
    // A 0.6 px half-transparent strip at the bottom of each chip separates it from the next.
    gap.Rect(1, y + chip - 0.6f, w - 2.0f, 0.6f);
    c.Fill(gap, Rgba{0, 0, 0, 0.5f});
  }
  // The point given to Still is the bottom centre, (22, 248).
  return Still(std::move(c), {w * 0.5f, static_cast<float>(h)});
}

SpriteArt ChipLabel(int colour) {
  const int w = 56, h = 22;
  Canvas c(w, h);
  // Any non-zero colour selects the first base; only the base differs between the labels.
  Rgba base = colour ? Rgba::Hex(0xFF2A60B0) : Rgba::Hex(0xFFB02A2A);
  Path label;
  label.RoundRect(0, 0, w, h, h * 0.5f);
  c.Fill(label, Rgba::Hex(0xFFF8E0A0));
  Path face;
  face.RoundRect(2, 2, w - 4.0f, h - 4.0f, h * 0.5f - 2);
  c.Fill(face, LinearGradient({0, 2}, {0, h - 2.0f}, base.Scaled(1.3f), base.Scaled(0.7f)));
  return Still(std::move(c));
}

SpriteArt Medallion(Studio& studio, bool spinning) {
  const int size = spinning ? 230 : 200, frames = 8;
  float m = size * 0.5f;
  std::vector<Canvas> out;
  for (int i = 0; i < frames; ++i) {
    Canvas c(size, size);
    if (spinning) {
      for (int k = 0; k < 16; ++k) {
        float a = 2 * kPi * k / 16;
        Path ray;
        // Each ray is a thin triangle from the centre, 0.24 radians wide, fading to a transparent
        // outer colour that alternates between rays.
        ray.Polygon({{m, m}, {m + std::cos(a - 0.12f) * m, m + std::sin(a - 0.12f) * m},
                     {m + std::cos(a + 0.12f) * m, m + std::sin(a + 0.12f) * m}});
        c.Fill(ray, RadialGradient({m, m}, m, Rgba::Hex(0xFFFFF0A0), k % 2 ? Rgba::Hex(0x00FF6020) : Rgba::Hex(0x00FFD040)));
      }
      // The amount is drawn across the middle at full size, six digits of "score_num" at most, rocking
      // while the medal turns: the round band holds that row at every angle.
      std::vector<Point> star;
      // Points alternate between 0.99 m and 0.84 m, starting straight up, giving 16 tips.
      for (int k = 0; k < 32; ++k) {
        float a = -kPi / 2 + k * kPi / 16;
        float r = (k % 2 ? 0.84f : 0.99f) * m;
        star.push_back({m + std::cos(a) * r, m + std::sin(a) * r});
      }
      Path s;
      s.Polygon(star);
      c.Fill(s, RadialGradient({m, m}, m, Rgba::Hex(0xFFFFE860), Rgba::Hex(0xFFE07010)));
      Path rim;
      // The rim (radius 99) and band (radius 96) are fixed sizes, leaving a light 3 px ring.
      rim.Ellipse(m, m, 99, 99);
      c.Fill(rim, Rgba::Hex(0xFFFFF0B0));
      Path band;
      band.Ellipse(m, m, 96, 96);
      c.Fill(band, RadialGradient({m, m}, 96, Rgba::Hex(0xFF902818), Rgba::Hex(0xFF481008)));
    } else {
      Path ribbon;
      ribbon.Polygon({{m - 40, m + 40}, {m - 62, m + 98}, {m - 40, m + 88}, {m - 26, m + 98}, {m - 12, m + 50}});
      ribbon.Polygon({{m + 40, m + 40}, {m + 62, m + 98}, {m + 40, m + 88}, {m + 26, m + 98}, {m + 12, m + 50}});
      c.Fill(ribbon, Rgba::Hex(0xFFD02020));
      Path disc;
      disc.Ellipse(m, m - 4, m * 0.8f, m * 0.8f);
      c.Fill(disc, RadialGradient({m - 20, m - 30}, m, Rgba::Hex(0xFFFFF6B0), Rgba::Hex(0xFFC07808)));
      Path ring;
      ring.Ring(m, m - 4, m * 0.72f, m * 0.66f);
      c.Fill(ring, Rgba::Hex(0xFFFFFFD0));
      // The amount is drawn 10 window pixels below the hot spot at three quarters of the size, never
      // wider than six digits: the band holds six digits of "bingo_num" there.
      Path band;
      band.RoundRect(m - 96, m - 12, 192, 50, 12);
      c.Fill(band, Rgba::Hex(0xE0601808));
      studio.Caption(c, u"大奖", m, m - 52, 30);
      // A glint that sweeps across the medal, one step per frame.
      float gx = -m + i * (size + m) / (frames - 1.0f);
      Path glint;
      glint.Polygon({{gx, 0}, {gx + 24, 0}, {gx - 36, static_cast<float>(size)}, {gx - 60, static_cast<float>(size)}});
      Canvas shine(size, size);
      shine.Fill(glint, Rgba{1, 1, 1, 0.35f});
      Canvas masked(size, size);
      // The glint's alpha is multiplied by the medal's alpha at each pixel, so it shows only over
      // painted parts and never over the empty corners.
      masked.Generate([&](int x, int y) {
        Rgba s = shine.At(x, y);
        float inside = c.At(x, y).a;
        return s.WithAlpha(s.a * inside);
      });
      c.Draw(masked, 0, 0);
    }
    out.push_back(std::move(c));
  }
  return Strip(std::move(out), 12);
}

SpriteArt BlackInk() {
  const int size = 420;
  Canvas c(size, size);
  float m = size * 0.5f;
  c.Generate([&](int x, int y) {
    float dx = (x - m) / m, dy = (y - m) / m;
    float d = std::sqrt(dx * dx + dy * dy);
    // At the exact centre d is 0, so a fixed direction avoids dividing by zero.
    float ux = d > 0 ? dx / d : 1, uy = d > 0 ? dy / d : 0;
    // The noise is sampled at a point chosen by the direction alone, so the edge radius depends
    // only on angle and stays between 0.62 and 0.97 of the half-size.
    float edge = 0.62f + 0.35f * FractalNoise(10 + ux * 1.8f, 10 + uy * 1.8f, 4, 48);
    // Alpha ramps from 0 to 1 over the last sixth of the half-size inside the edge, softening the
    // border.
    float inside = std::clamp((edge - d) * 6.0f, 0.0f, 1.0f);
    float tone = 0.05f + 0.08f * FractalNoise(x / 40.0f, y / 40.0f, 3, 49);
    return Rgba{tone, tone, tone * 1.3f, 0.9f * inside};
  });
  return Still(std::move(c));
}
