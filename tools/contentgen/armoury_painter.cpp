/*
 * Paints the armoury sprites, building each as one or more Canvas frames from Path fills and
 * wrapping them with Still (one frame) or Strip (several frames). Cannon art flows from LookOf,
 * which picks colours from a CannonKind, into DrawCannon, which draws the barrels through Barrel
 * and then the turret over their bases. CannonStill and CannonFiring share that drawing; they
 * differ only in canvas height, pivot offset and the recoil and flash of each frame. Fills land in
 * call order, so each later fill covers the earlier ones. Seat-coloured sprites share
 * kSeatColours, indexed from a 1-based seat number.
 */
#include "tools/contentgen/armoury_painter.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/plane_painter.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Shared by the still and firing canvases, so both centre the cannon at x 38.
constexpr int kCannonWidth = 76;
constexpr int kStillHeight = 128;
// The pivot leaves room below for the largest turret: at level 4 the turret radius is 29 and its
// dark ring adds 3, which reaches y 124 inside the 128-pixel canvas.
constexpr float kPivotY = 92;       // a still cannon's pivot; its muzzle is at y 0
// Firing frames are 162 tall, and both the pivot and the muzzle move down by this amount (to 126
// and 34), so the barrel keeps the still cannon's length.
constexpr float kFlashRoom = 34;    // room above the muzzle in the firing frames

// Indexed by (seat - 1) % 6, so seat 1 takes entry 0 and seat 7 wraps back to entry 0.
const Rgba kSeatColours[6] = {Rgba::Hex(0xFFE04848), Rgba::Hex(0xFF40A8F0), Rgba::Hex(0xFF48C860),
                              Rgba::Hex(0xFFF0B030), Rgba::Hex(0xFFB060E0), Rgba::Hex(0xFF30D0C8)};

// glow is read only by the ion parts of Barrel and DrawCannon.
struct CannonLook {
  Rgba body, barrel, trim, glow;
};

// Level 2 and level 3 each get a barrel colour of their own, and every other level takes the
// third. Non-ion cannons get a fully transparent glow, which is never drawn for them.
CannonLook LookOf(const CannonKind& k) {
  CannonLook look;
  if (k.ion) {
    look.body = Rgba::Hex(0xFF3A2A6A);
    look.barrel = k.level == 2 ? Rgba::Hex(0xFF3A8AC8) : (k.level == 3 ? Rgba::Hex(0xFF6A4AD0) : Rgba::Hex(0xFFB040C0));
    look.glow = Rgba::Hex(0xFF7AF8FF);
  } else {
    look.body = Rgba::Hex(0xFF3C4650);
    look.barrel = k.level == 2 ? Rgba::Hex(0xFF4A7AAA) : (k.level == 3 ? Rgba::Hex(0xFFB8782A) : Rgba::Hex(0xFFB02838));
    look.glow = Rgba::Hex(0x00000000);
  }
  look.trim = k.own ? Rgba::Hex(0xFFFFD24A) : Rgba::Hex(0xFFB8C0C8);
  return look;
}

// Draws a tapered tube from the muzzle (tipY) down to the pivot, 0.84 of `width` wide at the tip
// and the full width at the pivot. With width 14, the half-widths are 5.88 at the tip and 7 at the
// pivot, and the muzzle cap is max(5, 5.6) = 5.6 tall. A band sits 55% of the way down, and ion
// barrels add a glowing core.
void Barrel(Canvas& c, float cx, float tipY, float pivotY, float width, const CannonLook& look, bool ion) {
  Path tube;
  tube.Polygon({{cx - width * 0.42f, tipY}, {cx + width * 0.42f, tipY}, {cx + width * 0.5f, pivotY},
                {cx - width * 0.5f, pivotY}});
  Path edge;
  edge.Polygon({{cx - width * 0.42f - 1.5f, tipY - 1.5f}, {cx + width * 0.42f + 1.5f, tipY - 1.5f},
                {cx + width * 0.5f + 1.5f, pivotY}, {cx - width * 0.5f - 1.5f, pivotY}});
  // The outline is 1.5 pixels larger and filled first, so only that margin stays visible as a dark
  // rim once the tube covers it.
  c.Fill(edge, Rgba::Hex(0xFF181C20));
  // The gradient runs horizontally, from a brightened barrel colour on the left to a darkened one
  // on the right, which shades the tube as a cylinder.
  c.Fill(tube, LinearGradient({cx - width * 0.5f, 0}, {cx + width * 0.5f, 0}, look.barrel.Scaled(1.45f),
                              look.barrel.Scaled(0.6f)));
  Path muzzle;
  muzzle.Rect(cx - width * 0.55f, tipY, width * 1.1f, std::max(5.0f, width * 0.4f));
  c.Fill(muzzle, look.trim);
  Path band;
  band.Rect(cx - width * 0.5f, tipY + (pivotY - tipY) * 0.55f, width, 4);
  c.Fill(band, look.trim.Scaled(0.85f));
  if (ion) {
    Path core;
    // The core is 30% of the barrel width, starts 4 pixels below the tip and runs 80% of the
    // tube's length.
    core.Rect(cx - width * 0.15f, tipY + 4, width * 0.3f, (pivotY - tipY) * 0.8f);
    c.Fill(core, LinearGradient({0, tipY}, {0, pivotY}, look.glow, look.glow.WithAlpha(0.2f)));
  }
}

// The cannon with its pivot at (cx, pivotY) and its muzzle at tipY; recoil pulls the barrel back.
void DrawCannon(Canvas& c, const CannonKind& k, float cx, float pivotY, float tipY, float recoil) {
  CannonLook look = LookOf(k);
  // The barrel width is 14, 17 or 20 and the turret radius is 25, 27 or 29 for levels 2, 3 and 4.
  float width = 14.0f + 3.0f * (k.level - 2);
  float turret = 25.0f + 2.0f * (k.level - 2);
  // Recoil is added to tipY, which moves the tip toward the pivot and shortens the barrel. Twin
  // cannons draw two side barrels first, 0.62 width out (±8.68 at level 2) and 6 pixels shorter.
  // The narrower centre barrel is drawn last, over them.
  if (k.twin) {
    Barrel(c, cx - width * 0.62f, tipY + 6 + recoil, pivotY, width * 0.85f, look, k.ion);
    Barrel(c, cx + width * 0.62f, tipY + 6 + recoil, pivotY, width * 0.85f, look, k.ion);
    Barrel(c, cx, tipY + recoil, pivotY, width * 0.7f, look, k.ion);
  } else {
    Barrel(c, cx, tipY + recoil, pivotY, width, look, k.ion);
  }
  // The turret is drawn after the barrels so it covers their bases at the pivot.
  Path ring;
  ring.Ellipse(cx, pivotY, turret + 3, turret + 3);
  c.Fill(ring, Rgba::Hex(0xFF15181C));
  Path body;
  body.Ellipse(cx, pivotY, turret, turret);
  // The highlight centre is offset up and left of the pivot, which lights the dome from that
  // corner.
  c.Fill(body, RadialGradient({cx - turret * 0.35f, pivotY - turret * 0.35f}, turret * 1.5f, look.body.Scaled(2.2f),
                              look.body.Scaled(0.7f)));
  Path trim;
  // The trim is a 4-pixel band lying 2 pixels inside the body's edge.
  trim.Ring(cx, pivotY, turret - 2, turret - 6);
  c.Fill(trim, look.trim);
  Path cap;
  cap.Ellipse(cx, pivotY, turret * 0.42f, turret * 0.42f);
  c.Fill(cap, k.ion ? RadialGradient({cx, pivotY}, turret * 0.42f, Rgba::Hex(0xFFFFFFFF), look.glow)
                    : RadialGradient({cx - 3, pivotY - 3}, turret * 0.5f, look.barrel.Scaled(1.6f), look.barrel.Scaled(0.7f)));
  // The rivets sit at pi/8 plus multiples of pi/4, so none lies on an axis, straight up under the
  // barrel included. They stand on a circle 4 pixels inside the turret edge.
  for (int i = 0; i < 8; ++i) {
    float a = 2 * kPi * i / 8 + kPi / 8;
    Path rivet;
    rivet.Ellipse(cx + std::cos(a) * (turret - 4), pivotY + std::sin(a) * (turret - 4), 1.6f, 1.6f);
    c.Fill(rivet, Rgba::Hex(0xFF20242A));
  }
  // The own seat's star has 10 points that alternate between radius 7 and radius 3, starting
  // straight up. It is centred 0.62 turret radius below the pivot, which is 15.5 pixels at level
  // 2.
  if (k.own) {
    Path star;
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
      float a = -kPi / 2 + i * kPi / 5;
      float r = i % 2 ? 3.0f : 7.0f;
      pts.push_back({cx + std::cos(a) * r, pivotY + turret * 0.62f + std::sin(a) * r});
    }
    star.Polygon(pts);
    c.Fill(star, Rgba::Hex(0xFFFFE060));
  }
}

// Builds a 16-point burst whose rays start straight up. Even points at multiples of 4 reach the
// full size, the other even points reach 0.75, and odd points reach 0.45. The burst is squeezed to
// 0.7 across and centred 0.35 size above the tip. Its gradient fades to a transparent fire colour
// at radius `size`.
void MuzzleFlash(Canvas& c, float cx, float tipY, float size, bool ion) {
  Rgba hot = ion ? Rgba::Hex(0xFFE0FFFF) : Rgba::Hex(0xFFFFF8C0);
  Rgba fire = ion ? Rgba::Hex(0xC040C8FF) : Rgba::Hex(0xC0FF8A10);
  std::vector<Point> pts;
  for (int i = 0; i < 16; ++i) {
    float a = -kPi / 2 + i * kPi / 8;
    float r = (i % 2 ? 0.45f : 1.0f) * size * (i % 4 == 0 ? 1.0f : 0.75f);
    pts.push_back({cx + std::cos(a) * r * 0.7f, tipY - size * 0.35f + std::sin(a) * r});
  }
  Path burst;
  burst.Polygon(pts);
  c.Fill(burst, RadialGradient({cx, tipY - size * 0.35f}, size, hot, fire.WithAlpha(0)));
}

Canvas Disc(int size, Rgba inner, Rgba outer) {
  Canvas c(size, size);
  Path d;
  // The radius is 1 less than half the size, so the edge stays inside the canvas.
  d.Ellipse(size * 0.5f, size * 0.5f, size * 0.5f - 1, size * 0.5f - 1);
  c.Fill(d, RadialGradient({size * 0.5f, size * 0.5f}, size * 0.5f, inner, outer));
  return c;
}

}  // namespace

SpriteArt CannonStill(const CannonKind& kind) {
  Canvas c(kCannonWidth, kStillHeight);
  // The muzzle lies at y 0 and the hot spot at the pivot, (38, 92).
  DrawCannon(c, kind, kCannonWidth * 0.5f, kPivotY, 0, 0);
  return Still(std::move(c), {kCannonWidth * 0.5f, kPivotY});
}

SpriteArt CannonFiring(const CannonKind& kind) {
  // The barrel kicks back 9 pixels on frame 1 and returns by frame 5, while the flash shrinks from
  // 30 to 24 to 14 over the first three frames and is gone afterwards.
  const float recoil[6] = {0, 9, 6, 4, 2, 0};
  const float flash[6] = {30, 24, 14, 0, 0, 0};
  std::vector<Canvas> frames;
  for (int i = 0; i < 6; ++i) {
    Canvas c(kCannonWidth, static_cast<int>(kStillHeight + kFlashRoom));
    DrawCannon(c, kind, kCannonWidth * 0.5f, kPivotY + kFlashRoom, kFlashRoom, recoil[i]);
    if (flash[i] > 0) {
      if (kind.twin) {
        // Repeats DrawCannon's width formula, so the side flashes sit on the side barrels' tips.
        // Both must change together.
        float w = 14.0f + 3.0f * (kind.level - 2);
        // Side flashes are offset 6 pixels to match the shorter side barrels and are drawn at 0.8
        // of the centre flash's size.
        MuzzleFlash(c, kCannonWidth * 0.5f - w * 0.62f, kFlashRoom + 6 + recoil[i], flash[i] * 0.8f, kind.ion);
        MuzzleFlash(c, kCannonWidth * 0.5f + w * 0.62f, kFlashRoom + 6 + recoil[i], flash[i] * 0.8f, kind.ion);
      }
      MuzzleFlash(c, kCannonWidth * 0.5f, kFlashRoom + recoil[i], flash[i], kind.ion);
    }
    frames.push_back(std::move(c));
  }
  SpriteArt art = Strip(std::move(frames), 20, "FORWARD,NOLOOP");
  // The hot spot stays on the pivot, which lies kFlashRoom lower than in the still frame.
  art.hotSpot = {kCannonWidth * 0.5f, kPivotY + kFlashRoom};
  return art;
}

SpriteArt CannonMount() {
  const int w = 150, h = 86;
  Canvas c(w, h);
  Path shadow;
  // The shadow is drawn first and is offset 4 pixels down from the top edge of the outer
  // trapezoid.
  shadow.RoundRect(4, 10, w - 8.0f, h - 12.0f, 30);
  c.Fill(shadow, Rgba{0, 0, 0, 0.35f});
  Path outer;
  outer.Polygon({{18, 6}, {w - 18.0f, 6}, {w - 2.0f, h - 4.0f}, {2, h - 4.0f}});
  c.Fill(outer, Rgba::Hex(0xFF1A1E24));
  Path inner;
  inner.Polygon({{22, 10}, {w - 22.0f, 10}, {w - 7.0f, h - 8.0f}, {7, h - 8.0f}});
  c.Fill(inner, LinearGradient({0, 10}, {0, h - 8.0f}, Rgba::Hex(0xFF7C8894), Rgba::Hex(0xFF3A424C)));
  // One bolt stands 16 pixels in from each side.
  for (float x : {16.0f, w - 16.0f}) {
    Path bolt;
    bolt.Ellipse(x, h - 16.0f, 4, 4);
    c.Fill(bolt, Rgba::Hex(0xFFC8D0D8));
  }
  // Five parallelograms, 20 pixels apart, each leaning 8 pixels right over a 12-pixel rise; the
  // last spans x 110 to 128, inside the 150-pixel width.
  for (int i = 0; i < 5; ++i) {
    Path stripe;
    stripe.Polygon({{30.0f + i * 20, h - 8.0f}, {40.0f + i * 20, h - 8.0f}, {48.0f + i * 20, h - 20.0f},
                    {38.0f + i * 20, h - 20.0f}});
    c.Fill(stripe, Rgba::Hex(0xC0F0C030));
  }
  return Still(std::move(c));
}

SpriteArt CannonPlate() {
  const int w = 92, h = 30;
  Canvas c(w, h);
  Path border;
  border.RoundRect(0, 0, w, h, 8);
  c.Fill(border, Rgba::Hex(0xFFD8A840));
  Path face;
  // The face is inset 3 pixels, so the border shows as a 3-pixel frame.
  face.RoundRect(3, 3, w - 6.0f, h - 6.0f, 6);
  c.Fill(face, LinearGradient({0, 3}, {0, h - 3.0f}, Rgba::Hex(0xFF2A2F38), Rgba::Hex(0xFF0C0E12)));
  return Still(std::move(c));
}

SpriteArt SeatRing(int seat) {
  const int size = 96;
  Canvas c(size, size);
  Rgba colour = kSeatColours[(seat - 1) % 6];
  Path glow;
  // The glow band runs from radius 47 in to 34.56 and fades outward. The solid ring (38.4 to
  // 32.64) lies inside it.
  glow.Ring(size * 0.5f, size * 0.5f, size * 0.5f - 1, size * 0.36f);
  c.Fill(glow, RadialGradient({size * 0.5f, size * 0.5f}, size * 0.5f, colour.WithAlpha(0.9f), colour.WithAlpha(0.0f)));
  Path ring;
  ring.Ring(size * 0.5f, size * 0.5f, size * 0.4f, size * 0.34f);
  c.Fill(ring, colour);
  // The 12 ticks run from radius 39.36 to 45.12, which is outside the solid ring.
  for (int i = 0; i < 12; ++i) {
    float a = 2 * kPi * i / 12;
    Path tick;
    tick.Line(size * 0.5f + std::cos(a) * size * 0.41f, size * 0.5f + std::sin(a) * size * 0.41f,
              size * 0.5f + std::cos(a) * size * 0.47f, size * 0.5f + std::sin(a) * size * 0.47f, 2.5f);
    c.Fill(tick, colour.Scaled(1.3f));
  }
  return Still(std::move(c));
}

SpriteArt ScoreBox() {
  const int w = 140, h = 34;
  Canvas c(w, h);
  Path border;
  border.RoundRect(0, 0, w, h, 10);
  c.Fill(border, LinearGradient({0, 0}, {0, static_cast<float>(h)}, Rgba::Hex(0xFFFFE080), Rgba::Hex(0xFFA06A10)));
  Path face;
  face.RoundRect(3, 3, w - 6.0f, h - 6.0f, 8);
  c.Fill(face, LinearGradient({0, 3}, {0, h - 3.0f}, Rgba::Hex(0xFF1C2A3A), Rgba::Hex(0xFF060A10)));
  Path coin;
  coin.Ellipse(14, h * 0.5f, 8, 8);
  c.Fill(coin, RadialGradient({12, h * 0.5f - 2}, 9, Rgba::Hex(0xFFFFF0A0), Rgba::Hex(0xFFC08010)));
  return Still(std::move(c));
}

SpriteArt IonCard(Studio& studio) {
  const int w = 60, h = 36;
  Canvas c(w, h);
  studio.Panel(c, 1, 1, w - 2.0f, h - 2.0f, Rgba::Hex(0xFF60F0FF), Rgba::Hex(0xFF1060C0), Rgba::Hex(0xFFE0FFFF), 8, 2);
  studio.Caption(c, u"能量", w * 0.5f, h * 0.5f, 18, TextAlign::Centre, Rgba::Hex(0xFFFFFFFF), Rgba::Hex(0xFFB0F8FF));
  return Still(std::move(c));
}

SpriteArt CritBadge(Studio& studio) {
  const int size = 64;
  Canvas c(size, size);
  std::vector<Point> pts;
  for (int i = 0; i < 24; ++i) {
    float a = i * kPi / 12;
    // Alternates between radius 32 and 23.04 on the 64-pixel canvas, giving 12 spikes.
    float r = (i % 2 ? 0.36f : 0.5f) * size;
    pts.push_back({size * 0.5f + std::cos(a) * r, size * 0.5f + std::sin(a) * r});
  }
  Path burst;
  burst.Polygon(pts);
  c.Fill(burst, RadialGradient({size * 0.5f, size * 0.5f}, size * 0.5f, Rgba::Hex(0xFFFFE040), Rgba::Hex(0xFFE02010)));
  studio.Caption(c, u"暴击", size * 0.5f, size * 0.5f, 20, TextAlign::Centre, Rgba::Hex(0xFFFFFFFF), Rgba::Hex(0xFFFFE0A0));
  return Still(std::move(c));
}

SpriteArt LevelBadge(Studio& studio, int barrels) {
  const int w = 70, h = 26;
  Canvas c(w, h);
  // barrels must be 1 to 3, because both this table and `names` are indexed by barrels - 1.
  const Rgba base[3] = {Rgba::Hex(0xFF4A8A4A), Rgba::Hex(0xFF3A6AB0), Rgba::Hex(0xFFB04A20)};
  studio.Panel(c, 1, 1, w - 2.0f, h - 2.0f, base[barrels - 1].Scaled(1.4f), base[barrels - 1].Scaled(0.7f),
               Rgba::Hex(0xFFFFE8A0), 10, 2);
  const char16_t* names[3] = {u"单管炮", u"双管炮", u"三管炮"};
  studio.Caption(c, names[barrels - 1], w * 0.5f, h * 0.5f, 15, TextAlign::Centre, Rgba::Hex(0xFFFFFFFF),
                 Rgba::Hex(0xFFFFE8A0));
  return Still(std::move(c));
}

SpriteArt Bullet(int level, bool ion, bool own) {
  std::vector<Canvas> frames;
  if (ion) {
    // At level 2 the ion bullet is 38 pixels square.
    int size = 26 + 6 * level;
    Rgba core = own ? Rgba::Hex(0xFFF0FFFF) : Rgba::Hex(0xFFFFE8FF);
    Rgba rim = own ? Rgba::Hex(0xFF20C8FF) : Rgba::Hex(0xFFC040FF);
    for (int i = 0; i < 4; ++i) {
      Canvas c(size, size);
      // sin(i·pi/2) gives 0, 1, 0, -1, so the pulse runs 0.8, 1.0, 0.8, 0.6 over the four frames.
      float pulse = 0.8f + 0.2f * std::sin(i * kPi / 2);
      float r = size * 0.5f * pulse;
      Path glow;
      glow.Ellipse(size * 0.5f, size * 0.5f, r, r);
      c.Fill(glow, RadialGradient({size * 0.5f, size * 0.5f}, r, core, rim.WithAlpha(0)));
      Path ring;
      ring.Ring(size * 0.5f, size * 0.5f, r * 0.72f, r * 0.6f);
      c.Fill(ring, rim.WithAlpha(0.8f));
      frames.push_back(std::move(c));
    }
    return Strip(std::move(frames), 16);
  }
  // At level 2 the shell is 18 by 44 pixels.
  int w = 10 + 4 * level, h = 32 + 6 * level;
  Rgba body = own ? Rgba::Hex(0xFFFFC040) : Rgba::Hex(0xFFB8C8D8);
  Rgba tip = own ? Rgba::Hex(0xFFE04010) : Rgba::Hex(0xFF3A6AA0);
  for (int i = 0; i < 4; ++i) {
    Canvas c(w, h);
    float cx = w * 0.5f, bodyW = w * 0.46f;
    // The flame flickers through 0.22, 0.30, 0.26 and 0.30 of the height; with h 44 that is 9.68,
    // 13.2, 11.44 and 13.2 pixels.
    float flameLen = h * (0.22f + 0.08f * ((i % 2) ? 1 : 0) + 0.04f * (i == 2));
    Path flame;
    // The flame starts at 0.7 height and is drawn before the shell, which reaches 0.72 and so
    // covers the flame's top edge.
    flame.Polygon({{cx - bodyW * 0.5f, h * 0.7f}, {cx + bodyW * 0.5f, h * 0.7f}, {cx, h * 0.7f + flameLen}});
    c.Fill(flame, LinearGradient({0, h * 0.7f}, {0, h * 0.7f + flameLen}, Rgba::Hex(0xFFFFF0A0), Rgba::Hex(0x00FF4000)));
    Path shell;
    shell.Polygon({{cx, 1}, {cx + bodyW * 0.5f, h * 0.25f}, {cx + bodyW * 0.5f, h * 0.72f},
                   {cx - bodyW * 0.5f, h * 0.72f}, {cx - bodyW * 0.5f, h * 0.25f}});
    c.Fill(shell, LinearGradient({cx - bodyW * 0.5f, 0}, {cx + bodyW * 0.5f, 0}, body.Scaled(1.3f), body.Scaled(0.65f)));
    Path nose;
    nose.Polygon({{cx, 1}, {cx + bodyW * 0.5f, h * 0.25f}, {cx - bodyW * 0.5f, h * 0.25f}});
    c.Fill(nose, tip);
    Path fins;
    // The fins reach to within half a pixel of the canvas sides.
    fins.Polygon({{cx - bodyW * 0.5f, h * 0.55f}, {cx - w * 0.5f + 0.5f, h * 0.74f}, {cx - bodyW * 0.5f, h * 0.72f}});
    fins.Polygon({{cx + bodyW * 0.5f, h * 0.55f}, {cx + bodyW * 0.5f, h * 0.72f}, {cx + w * 0.5f - 0.5f, h * 0.74f}});
    c.Fill(fins, tip.Scaled(0.9f));
    frames.push_back(std::move(c));
  }
  return Strip(std::move(frames), 16);
}

SpriteArt IonCharge(int level) {
  int size = 34 + 6 * level;
  std::vector<Canvas> frames;
  for (int i = 0; i < 4; ++i) {
    Canvas c(size, size);
    // The glow radius alternates between 0.36 and 0.42 of the size on even and odd frames.
    float r = size * (0.36f + 0.06f * (i % 2));
    Path glow;
    glow.Ellipse(size * 0.5f, size * 0.5f, r, r);
    c.Fill(glow, RadialGradient({size * 0.5f, size * 0.5f}, r, Rgba::Hex(0xFFFFFFFF), Rgba::Hex(0x0040E0FF)));
    for (int k = 0; k < 6; ++k) {
      // Each frame turns the six sparks 0.4 radians. Each spark runs from half the glow radius out
      // to 0.48 of the size.
      float a = 2 * kPi * k / 6 + i * 0.4f;
      Path spark;
      spark.Line(size * 0.5f + std::cos(a) * r * 0.5f, size * 0.5f + std::sin(a) * r * 0.5f,
                 size * 0.5f + std::cos(a) * size * 0.48f, size * 0.5f + std::sin(a) * size * 0.48f, 1.6f);
      c.Fill(spark, Rgba::Hex(0xC0A0F8FF));
    }
    frames.push_back(std::move(c));
  }
  return Strip(std::move(frames), 16);
}

SpriteArt Net(int number, bool own) {
  // The net grows by 25 pixels per step of number, so number 1 gives 150 pixels.
  int size = 125 + 25 * number;
  Rgba rope = own ? Rgba::Hex(0xFFFFD040) : Rgba::Hex(0xFFE8F0FF);
  Rgba knot = own ? Rgba::Hex(0xFFFF8020) : Rgba::Hex(0xFF80B0FF);
  std::vector<Canvas> frames;
  const int count = 10;
  for (int i = 0; i < count; ++i) {
    Canvas c(size, size);
    // The net grows from 0.45 of its radius at frame 0 to full at frame 4.
    float grow = 0.45f + 0.55f * std::min(1.0f, i / 4.0f);
    // Fully opaque through frame 5, then fading: 0.8 at frame 6 down to 0.2 at frame 9.
    float alpha = i < 6 ? 1.0f : 1.0f - (i - 5) / 5.0f;
    float cx = size * 0.5f, cy = size * 0.5f, r = size * 0.47f * grow;
    Path shade;
    shade.Ellipse(cx, cy, r, r);
    c.Fill(shade, RadialGradient({cx, cy}, r, rope.WithAlpha(0.05f * alpha), rope.WithAlpha(0.3f * alpha)));
    Path lines;
    // The three rings sit at one, two and three thirds of the radius and are 2.2 wide. They go
    // into the same path as the spokes, so all the rope is filled in one pass.
    for (int ring = 1; ring <= 3; ++ring) lines.Ring(cx, cy, r * ring / 3, r * ring / 3 - 2.2f);
    for (int k = 0; k < 12; ++k) {
      // The spokes and knots turn 0.03 radians per frame.
      float a = 2 * kPi * k / 12 + i * 0.03f;
      lines.Line(cx, cy, cx + std::cos(a) * r, cy + std::sin(a) * r, 2.2f);
    }
    c.Fill(lines, rope.WithAlpha(alpha));
    for (int k = 0; k < 12; ++k) {
      float a = 2 * kPi * k / 12 + i * 0.03f;
      Path dot;
      dot.Ellipse(cx + std::cos(a) * r, cy + std::sin(a) * r, 3.5f, 3.5f);
      c.Fill(dot, knot.WithAlpha(alpha));
    }
    frames.push_back(std::move(c));
  }
  return Strip(std::move(frames), 20, "FORWARD,NOLOOP");
}

SpriteArt LockDot() {
  // A 14-pixel disc with a white centre that fades to transparent at its rim.
  return Still(Disc(14, Rgba::Hex(0xFFFFFFFF), Rgba::Hex(0x00FFE060)));
}

SpriteArt LockFlag(int seat) {
  const int size = 52;
  Canvas c(size, size);
  Rgba colour = kSeatColours[(seat - 1) % 6];
  float m = size * 0.5f;
  Path ring;
  // The ring runs from radius 20 to 16. The crosshair ticks run from each edge (2) in to 14,
  // ending outside the ring.
  ring.Ring(m, m, 20, 16);
  c.Fill(ring, colour);
  Path cross;
  cross.Line(m, 2, m, 14, 3);
  cross.Line(m, size - 14.0f, m, size - 2.0f, 3);
  cross.Line(2, m, 14, m, 3);
  cross.Line(size - 14.0f, m, size - 2.0f, m, 3);
  c.Fill(cross, colour.Scaled(1.3f));
  Path dot;
  dot.Ellipse(m, m, 4, 4);
  c.Fill(dot, Rgba::Hex(0xFFFFFFFF));
  return Still(std::move(c));
}

SpriteArt LockKinds() {
  std::vector<Canvas> frames;
  // Frames 0 to 87, each produced by KindBadge from its frame index.
  for (int frame = 0; frame < 88; ++frame) frames.push_back(KindBadge(frame, 44));
  SpriteArt art = Strip(std::move(frames), 1, "FORWARD,NOLOOP");
  return art;
}
