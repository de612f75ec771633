/*
 * Paints the plane sprites and several spinner overlay sprites onto Canvases and packs the frames
 * into SpriteArt strips. A plane kind number is mapped to a body type, a pixel length and a colour
 * Look. BuildAirframe lays out that type's Paths in unit space, and PlaneTransform scales them by
 * the length into a frame whose size FrameOf works out from the length and the span. DrawAirframe
 * paints the still parts and DrawMovingParts adds props, rotors, flames and lights for a phase t,
 * so a flying strip is a run of still frames at rising t. Dying strips paint one body or overlay
 * once, then tint, turn, scale and fade that picture across the frames.
 */
#include "tools/contentgen/plane_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/contentgen/random.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// kPlaneTypeCount sizes kSpan, so a new type placed before it also needs a new span entry.
enum PlaneType {
  kPropFighter, kJetFighter, kTwinBomber, kHelicopter, kAirliner, kBiplane,
  kFlyingWing, kHeavyBomber, kTwinBoom, kMissile, kAirship, kPlaneTypeCount
};

// Wingspan (or rotor or envelope width) in units of the length.
const float kSpan[kPlaneTypeCount] = {1.1f, 0.95f, 1.4f, 1.0f, 1.0f, 1.15f, 1.6f, 1.6f, 1.44f, 0.36f, 0.5f};

// Kinds 0-19, the ordinary targets, from the smallest to the largest.
const PlaneType kOrdinaryTypes[20] = {
    kPropFighter, kBiplane, kJetFighter, kHelicopter, kTwinBomber, kAirliner, kTwinBoom, kPropFighter,
    kJetFighter, kHelicopter, kAirship, kTwinBomber, kBiplane, kAirliner, kHeavyBomber, kTwinBoom,
    kFlyingWing, kJetFighter, kHeavyBomber, kFlyingWing};

// Kinds 23 and 51, and every kind from 69 up, are missiles. The remaining kinds pick from ten
// types by (kind * 7) % 10. Because 7 and 10 share no factor, ten consecutive kinds use each entry
// once. For example, kind 24 gives 168 % 10 = 8, which is kTwinBomber, and kind 30 gives 0, which
// is kJetFighter.
PlaneType TypeOf(int kind) {
  if (kind >= 0 && kind < 20) return kOrdinaryTypes[kind];
  if (kind == 23 || kind == 51 || kind >= 69) return kMissile;
  const PlaneType others[] = {kJetFighter, kHeavyBomber, kHelicopter, kFlyingWing, kTwinBoom,
                              kAirship,    kAirliner,    kPropFighter, kTwinBomber, kBiplane};
  return others[(kind * 7) % 10];
}

// Ordinary kinds grow by 9 px per kind, from 56 at kind 0 to 227 at kind 19. Other kinds get 90
// plus (kind * 53) % 150, a value in 90..239. For example, kind 24 gives 1272 % 150 = 72, so its
// length is 162.
float LengthOf(int kind) {
  if (kind >= 0 && kind < 20) return 56.0f + 9.0f * kind;
  return 90.0f + static_cast<float>((kind * 53) % 150);
}

struct Look {
  Rgba body, wing, accent, dark;
};

// Each kind advances the hue by 0.618034, so neighbouring kinds land far apart in hue. Saturation
// takes seven steps in 0.5..0.85 and value takes five steps in 0.78..0.95. For kind 1, sat = 0.5 +
// 0.35 * 5/6 ≈ 0.79 and val = 0.78 + 0.17 * 3/4 ≈ 0.91.
Look LookOf(int kind) {
  float hue = 0.07f + kind * 0.618034f;
  float sat = 0.5f + 0.35f * ((kind * 5) % 7) / 6.0f;
  float val = 0.78f + 0.17f * ((kind * 3) % 5) / 4.0f;
  Look look;
  look.body = Rgba::Hsv(hue, sat, val);
  // The wing colour is the body hue nudged slightly, with saturation capped at 1 and value at 78%
  // of the body's. The accent sits 0.47 round the hue circle, and dark keeps the hue at a low
  // value for outlines and details.
  look.wing = Rgba::Hsv(hue + 0.02f, std::min(1.0f, sat + 0.1f), val * 0.78f);
  look.accent = Rgba::Hsv(hue + 0.47f, 0.85f, 0.96f);
  look.dark = Rgba::Hsv(hue, 0.6f, 0.22f);
  return look;
}

// Upper half from axis to axis (y >= 0), mirrored into the whole outline.
std::vector<Point> Sym(std::vector<Point> upper) {
  std::vector<Point> all = upper;
  // The upper points are walked backwards and mirrored, so the outline runs along the top and
  // returns along the bottom as one loop. Points on the axis are skipped so they are not doubled,
  // which means the input should start and end at y = 0.
  for (size_t i = upper.size(); i-- > 0;) {
    if (upper[i].y == 0) continue;
    all.push_back({upper[i].x, -upper[i].y});
  }
  return all;
}

// A part and its mirror image, both with the same orientation.
void Both(Path& path, const std::vector<Point>& pts) {
  path.Polygon(pts);
  std::vector<Point> mirrored;
  // Mirroring alone would reverse the winding of the copy; walking the points backwards restores
  // the original winding.
  for (size_t i = pts.size(); i-- > 0;) mirrored.push_back({pts[i].x, -pts[i].y});
  path.Polygon(mirrored);
}

// The centre is in unit space, the radius is measured along y, and the blade count also sets how
// far the prop turns in one cycle.
struct Prop {
  Point centre;
  float radius;
  int blades;
};

// The aircraft in unit space: x from -0.5 (tail) to 0.5 (nose), y across.
struct Airframe {
  // Wings, tail, engines and fuselage get the shadow, the outline and a gradient. Glass, trim and
  // dark only get a plain or gradient fill on top.
  Path wings, tail, engines, fuselage, glass, trim, dark;
  std::vector<Prop> props;
  // The main rotor is drawn only when this is true, which BuildAirframe sets for kHelicopter
  // alone.
  bool rotor = false;
  Prop mainRotor{{0, 0}, 0, 4};
  std::vector<Point> exhausts;
  // This is the base width, in unit space, of the flame triangles drawn at each exhaust point.
  float exhaustWidth = 0.05f;
  // The two lights and the beacon are unit-space points that DrawMovingParts turns into glows.
  // They are placed near the wingtips and on the centre line.
  Point lightLeft{0, 0}, lightRight{0, 0}, beacon{0, 0};
  float halfWidth = 0.07f;  // of the fuselage, for its shading
};

// Every case fills Paths in unit space, with the nose at x = 0.5 and y across. The default shares
// the airship layout, so any type outside the list draws as an airship.
Airframe BuildAirframe(PlaneType type) {
  Airframe a;
  switch (type) {
    case kPropFighter:
      a.fuselage.Polygon(Sym({{0.44f, 0}, {0.42f, 0.05f}, {0.3f, 0.07f}, {0.1f, 0.075f}, {-0.2f, 0.055f},
                              {-0.45f, 0.025f}, {-0.5f, 0}}));
      a.wings.Ellipse(0.08f, 0, 0.12f, 0.55f);
      a.tail.Ellipse(-0.42f, 0, 0.06f, 0.19f);
      a.glass.Ellipse(0.1f, 0, 0.08f, 0.035f);
      a.trim.Ellipse(0.08f, 0.36f, 0.055f, 0.055f);
      a.trim.Ellipse(0.08f, -0.36f, 0.055f, 0.055f);
      a.props.push_back({{0.47f, 0}, 0.17f, 3});
      a.lightLeft = {0.08f, -0.54f};
      a.lightRight = {0.08f, 0.54f};
      a.beacon = {-0.48f, 0};
      break;
    case kJetFighter:
      a.fuselage.Polygon(Sym({{0.5f, 0}, {0.35f, 0.04f}, {0.15f, 0.07f}, {-0.3f, 0.08f}, {-0.48f, 0.06f},
                              {-0.5f, 0.05f}, {-0.5f, 0}}));
      Both(a.wings, {{0.12f, 0.06f}, {-0.2f, 0.46f}, {-0.3f, 0.46f}, {-0.28f, 0.06f}});
      Both(a.tail, {{-0.36f, 0.05f}, {-0.47f, 0.21f}, {-0.52f, 0.21f}, {-0.5f, 0.05f}});
      a.glass.Ellipse(0.25f, 0, 0.11f, 0.035f);
      a.trim.Line(-0.15f, 0.3f, -0.26f, 0.42f, 0.03f);
      a.trim.Line(-0.15f, -0.3f, -0.26f, -0.42f, 0.03f);
      a.exhausts.push_back({-0.5f, 0});
      a.exhaustWidth = 0.07f;
      a.lightLeft = {-0.27f, -0.45f};
      a.lightRight = {-0.27f, 0.45f};
      a.beacon = {0.0f, 0};
      a.halfWidth = 0.08f;
      break;
    case kTwinBomber:
      a.fuselage.Polygon(Sym({{0.48f, 0}, {0.44f, 0.05f}, {0.3f, 0.065f}, {-0.3f, 0.05f}, {-0.46f, 0.025f},
                              {-0.48f, 0}}));
      a.wings.Polygon(Sym({{0.12f, 0}, {0.12f, 0.64f}, {0.05f, 0.7f}, {-0.04f, 0.66f}, {-0.04f, 0}}));
      a.engines.Ellipse(0.12f, 0.24f, 0.15f, 0.045f);
      a.engines.Ellipse(0.12f, -0.24f, 0.15f, 0.045f);
      a.tail.Polygon(Sym({{-0.36f, 0}, {-0.36f, 0.24f}, {-0.46f, 0.26f}, {-0.48f, 0.24f}, {-0.46f, 0}}));
      a.dark.Line(-0.34f, 0.25f, -0.49f, 0.25f, 0.02f);
      a.dark.Line(-0.34f, -0.25f, -0.49f, -0.25f, 0.02f);
      a.glass.Ellipse(0.36f, 0, 0.06f, 0.04f);
      a.glass.Ellipse(0.46f, 0, 0.03f, 0.03f);
      a.trim.Rect(-0.25f, -0.065f, 0.06f, 0.13f);
      a.props.push_back({{0.28f, 0.24f}, 0.13f, 3});
      a.props.push_back({{0.28f, -0.24f}, 0.13f, 3});
      a.lightLeft = {0.04f, -0.69f};
      a.lightRight = {0.04f, 0.69f};
      a.beacon = {-0.47f, 0};
      break;
    case kHelicopter:
      a.fuselage.Ellipse(0.12f, 0, 0.22f, 0.12f);
      a.fuselage.Line(-0.05f, 0, -0.46f, 0, 0.05f);
      a.tail.Polygon(Sym({{-0.4f, 0}, {-0.4f, 0.1f}, {-0.47f, 0.1f}, {-0.47f, 0}}));
      a.dark.Line(-0.04f, 0.13f, 0.3f, 0.13f, 0.02f);
      a.dark.Line(-0.04f, -0.13f, 0.3f, -0.13f, 0.02f);
      a.glass.Ellipse(0.25f, 0, 0.09f, 0.085f);
      a.trim.Line(-0.2f, 0, -0.4f, 0, 0.02f);
      a.rotor = true;
      a.mainRotor = {{0.08f, 0}, 0.5f, 4};
      a.props.push_back({{-0.47f, 0.07f}, 0.07f, 2});
      a.lightLeft = {0.0f, -0.12f};
      a.lightRight = {0.0f, 0.12f};
      a.beacon = {-0.44f, 0};
      a.halfWidth = 0.12f;
      break;
    case kAirliner:
      a.fuselage.Polygon(Sym({{0.5f, 0}, {0.46f, 0.04f}, {0.38f, 0.055f}, {-0.3f, 0.055f}, {-0.45f, 0.035f},
                              {-0.5f, 0.01f}, {-0.5f, 0}}));
      a.wings.Polygon(Sym({{0.16f, 0}, {0.16f, 0.06f}, {-0.1f, 0.5f}, {-0.17f, 0.5f}, {-0.1f, 0.12f},
                           {-0.16f, 0.06f}, {-0.16f, 0}}));
      a.engines.Ellipse(0.08f, 0.2f, 0.09f, 0.035f);
      a.engines.Ellipse(0.08f, -0.2f, 0.09f, 0.035f);
      a.tail.Polygon(Sym({{-0.36f, 0}, {-0.36f, 0.03f}, {-0.48f, 0.2f}, {-0.52f, 0.2f}, {-0.47f, 0.03f},
                          {-0.47f, 0}}));
      a.glass.Ellipse(0.44f, 0, 0.025f, 0.03f);
      // This places twelve window dots 0.055 apart, from x = 0.36 back to 0.36 - 11 * 0.055 =
      // -0.245.
      for (int i = 0; i < 12; ++i) a.dark.Ellipse(0.36f - i * 0.055f, 0.0f, 0.008f, 0.008f);
      a.trim.Line(-0.48f, 0, -0.36f, 0, 0.03f);
      a.exhausts.push_back({-0.01f, 0.2f});
      a.exhausts.push_back({-0.01f, -0.2f});
      a.exhaustWidth = 0.04f;
      a.lightLeft = {-0.15f, -0.5f};
      a.lightRight = {-0.15f, 0.5f};
      a.beacon = {0.1f, 0};
      a.halfWidth = 0.055f;
      break;
    case kBiplane:
      a.wings.Rect(-0.04f, -0.5f, 0.18f, 1.0f);
      a.fuselage.Polygon(Sym({{0.42f, 0}, {0.38f, 0.06f}, {0.2f, 0.08f}, {-0.42f, 0.03f}, {-0.46f, 0}}));
      a.tail.Polygon(Sym({{-0.36f, 0}, {-0.36f, 0.16f}, {-0.46f, 0.17f}, {-0.48f, 0}}));
      // For the biplane, the engines path holds a second plank, 1.12 units long across y, so it
      // takes the engine colouring rather than the wing colouring.
      a.engines.RoundRect(0.06f, -0.56f, 0.2f, 1.12f, 0.05f);
      a.dark.Line(0.1f, 0.3f, 0.04f, 0.3f, 0.02f);
      a.dark.Line(0.1f, -0.3f, 0.04f, -0.3f, 0.02f);
      a.dark.Line(0.1f, 0.46f, 0.04f, 0.46f, 0.02f);
      a.dark.Line(0.1f, -0.46f, 0.04f, -0.46f, 0.02f);
      a.glass.Ellipse(-0.06f, 0, 0.06f, 0.04f);
      a.trim.Rect(0.1f, -0.56f, 0.05f, 1.12f);
      a.props.push_back({{0.46f, 0}, 0.15f, 2});
      a.lightLeft = {0.16f, -0.55f};
      a.lightRight = {0.16f, 0.55f};
      a.beacon = {-0.46f, 0};
      break;
    case kFlyingWing:
      a.wings.Polygon(Sym({{0.35f, 0}, {-0.22f, 0.8f}, {-0.3f, 0.79f}, {-0.12f, 0.55f}, {-0.3f, 0.33f},
                           {-0.12f, 0.13f}, {-0.26f, 0}}));
      a.fuselage.Polygon(Sym({{0.32f, 0}, {0.0f, 0.13f}, {-0.18f, 0.13f}, {-0.22f, 0}}));
      a.glass.Ellipse(0.22f, 0, 0.06f, 0.05f);
      a.dark.Rect(-0.1f, 0.1f, 0.06f, 0.05f);
      a.dark.Rect(-0.1f, -0.15f, 0.06f, 0.05f);
      a.trim.Line(0.1f, 0.35f, -0.1f, 0.65f, 0.02f);
      a.trim.Line(0.1f, -0.35f, -0.1f, -0.65f, 0.02f);
      a.exhausts.push_back({-0.14f, 0.12f});
      a.exhausts.push_back({-0.14f, -0.12f});
      a.lightLeft = {-0.24f, -0.79f};
      a.lightRight = {-0.24f, 0.79f};
      a.beacon = {0.05f, 0};
      a.halfWidth = 0.13f;
      break;
    case kHeavyBomber:
      a.fuselage.Polygon(Sym({{0.5f, 0}, {0.46f, 0.05f}, {0.35f, 0.07f}, {-0.35f, 0.055f}, {-0.48f, 0.03f},
                              {-0.5f, 0}}));
      a.wings.Polygon(Sym({{0.15f, 0}, {0.15f, 0.1f}, {0.06f, 0.78f}, {-0.01f, 0.8f}, {-0.06f, 0.78f},
                           {-0.08f, 0.1f}, {-0.08f, 0}}));
      // Each of the four engine nacelles gets a four-blade prop just ahead of it, at x = 0.27.
      for (float y : {0.22f, 0.44f, -0.22f, -0.44f}) {
        a.engines.Ellipse(0.14f, y, 0.12f, 0.035f);
        a.props.push_back({{0.27f, y}, 0.11f, 4});
      }
      a.tail.Polygon(Sym({{-0.36f, 0}, {-0.36f, 0.05f}, {-0.44f, 0.28f}, {-0.5f, 0.28f}, {-0.49f, 0.05f},
                          {-0.49f, 0}}));
      a.glass.Ellipse(0.4f, 0, 0.05f, 0.04f);
      a.glass.Ellipse(0.0f, 0, 0.04f, 0.04f);
      a.trim.Rect(-0.3f, -0.055f, 0.05f, 0.11f);
      a.lightLeft = {-0.01f, -0.79f};
      a.lightRight = {-0.01f, 0.79f};
      a.beacon = {-0.49f, 0};
      break;
    case kTwinBoom:
      a.wings.Polygon(Sym({{0.1f, 0}, {0.1f, 0.7f}, {0.0f, 0.72f}, {-0.06f, 0.7f}, {-0.06f, 0}}));
      a.engines.Ellipse(0.0f, 0.22f, 0.46f, 0.045f);
      a.engines.Ellipse(0.0f, -0.22f, 0.46f, 0.045f);
      a.fuselage.Polygon(Sym({{0.4f, 0}, {0.35f, 0.06f}, {0.0f, 0.07f}, {-0.1f, 0.04f}, {-0.12f, 0}}));
      a.tail.Rect(-0.5f, -0.25f, 0.08f, 0.5f);
      a.glass.Ellipse(0.2f, 0, 0.08f, 0.045f);
      a.trim.Ellipse(0.0f, 0.5f, 0.04f, 0.04f);
      a.trim.Ellipse(0.0f, -0.5f, 0.04f, 0.04f);
      a.props.push_back({{0.47f, 0.22f}, 0.12f, 3});
      a.props.push_back({{0.47f, -0.22f}, 0.12f, 3});
      a.lightLeft = {0.02f, -0.71f};
      a.lightRight = {0.02f, 0.71f};
      a.beacon = {-0.46f, 0};
      break;
    case kMissile:
      a.fuselage.Polygon(Sym({{0.5f, 0}, {0.42f, 0.04f}, {0.3f, 0.055f}, {-0.44f, 0.055f}, {-0.46f, 0}}));
      Both(a.wings, {{-0.05f, 0.05f}, {-0.18f, 0.17f}, {-0.24f, 0.17f}, {-0.2f, 0.05f}});
      Both(a.tail, {{-0.33f, 0.05f}, {-0.46f, 0.18f}, {-0.5f, 0.18f}, {-0.46f, 0.05f}});
      a.trim.Rect(0.2f, -0.056f, 0.05f, 0.112f);
      a.trim.Rect(0.05f, -0.056f, 0.03f, 0.112f);
      a.glass.Ellipse(0.45f, 0, 0.04f, 0.025f);
      a.exhausts.push_back({-0.47f, 0});
      a.exhaustWidth = 0.08f;
      a.lightLeft = {-0.22f, -0.17f};
      a.lightRight = {-0.22f, 0.17f};
      a.beacon = {0.2f, 0};
      a.halfWidth = 0.055f;
      break;
    case kAirship:
    default:
      a.fuselage.Ellipse(0.02f, 0, 0.47f, 0.2f);
      Both(a.tail, {{-0.3f, 0.12f}, {-0.5f, 0.25f}, {-0.52f, 0.25f}, {-0.46f, 0.08f}});
      a.engines.RoundRect(-0.05f, -0.05f, 0.22f, 0.1f, 0.03f);
      a.trim.Line(-0.4f, 0, 0.45f, 0, 0.03f);
      a.dark.Line(-0.1f, 0.19f, 0.2f, 0.19f, 0.015f);
      a.dark.Line(-0.1f, -0.19f, 0.2f, -0.19f, 0.015f);
      a.glass.Ellipse(0.12f, 0, 0.03f, 0.03f);
      a.props.push_back({{-0.08f, 0.12f}, 0.06f, 2});
      a.props.push_back({{-0.08f, -0.12f}, 0.06f, 2});
      a.lightLeft = {0.0f, -0.2f};
      a.lightRight = {0.0f, 0.2f};
      a.beacon = {-0.5f, 0};
      a.halfWidth = 0.2f;
      break;
  }
  return a;
}

// Everything that does not move, drawn once per kind: shadow, outline, parts, glass, trim.
void DrawAirframe(Canvas& canvas, const Airframe& a, const Look& look, const Affine& m, float length,
                  bool shadow) {
  // The parts are filled in this order, so the fuselage covers the roots of the wings and tail.
  const Path* parts[] = {&a.wings, &a.tail, &a.engines, &a.fuselage};
  if (shadow) {
    // The shift is applied after m, so it is in pixels. For a length of 120, the shadow lands 6 px
    // along x and 8.4 px along y.
    Affine shift = Affine::Translate(length * 0.05f, length * 0.07f) * m;
    for (const Path* p : parts) canvas.Fill(p->Transformed(shift), Rgba{0, 0, 0, 0.2f});
  }
  // Four dark copies, each offset o px in one direction, sit under the real fill and leave a rim o
  // px wide. o is length/110 with a floor of 1, so a length of 227 gives about 2.06 px.
  float o = std::max(1.0f, length / 110.0f);
  for (const Path* p : parts) {
    for (Point d : {Point{o, 0}, Point{-o, 0}, Point{0, o}, Point{0, -o}})
      canvas.Fill(p->Transformed(Affine::Translate(d.x, d.y) * m), look.dark.WithAlpha(0.85f));
  }
  Point c = m.Apply({0, 0});
  Point across = m.Apply({0, 1});
  Point ahead = m.Apply({1, 0});
  // The pixel positions of unit points (0,0), (0,1) and (1,0) are found first. (dx, dy) is then
  // one unit across in pixels, so c ± (dx, dy) * w spans a band of half-width w for the cross
  // gradients.
  float dx = across.x - c.x, dy = across.y - c.y;
  // The wing and tail gradients run from the nose point to the centre, with the 1.2 and 1.15
  // scaled colour at the leading side.
  canvas.Fill(a.wings.Transformed(m),
              LinearGradient(ahead, c, look.wing.Scaled(1.2f), look.wing.Scaled(0.85f)));
  canvas.Fill(a.tail.Transformed(m), LinearGradient(ahead, c, look.wing.Scaled(1.15f), look.wing.Scaled(0.8f)));
  canvas.Fill(a.engines.Transformed(m),
              LinearGradient({c.x - dx * 0.3f, c.y - dy * 0.3f}, {c.x + dx * 0.3f, c.y + dy * 0.3f},
                             look.body.Scaled(0.95f), look.body.Scaled(0.6f)));
  // The fuselage gradient spans exactly the type's half-width, so wider bodies such as the airship
  // at 0.2 get a wider shading band.
  float hw = a.halfWidth;
  canvas.Fill(a.fuselage.Transformed(m),
              LinearGradient({c.x - dx * hw, c.y - dy * hw}, {c.x + dx * hw, c.y + dy * hw},
                             look.body.Scaled(1.3f), look.body.Scaled(0.7f)));
  canvas.Fill(a.trim.Transformed(m), look.accent);
  canvas.Fill(a.dark.Transformed(m), look.dark);
  Rgba glassLight = Rgba::Hex(0xFFB8E4FF), glassDark = Rgba::Hex(0xFF1E4A78);
  canvas.Fill(a.glass.Transformed(m),
              LinearGradient({c.x - dx * 0.08f, c.y - dy * 0.08f}, {c.x + dx * 0.08f, c.y + dy * 0.08f}, glassLight,
                             glassDark));
}

void Glow(Canvas& canvas, Point p, float radius, Rgba colour) {
  Path disc;
  disc.Ellipse(p.x, p.y, radius, radius);
  // The disc is filled from the full colour at p out to the same colour at zero alpha at its rim.
  canvas.Fill(disc, RadialGradient(p, radius, colour, colour.WithAlpha(0)));
}

// The moving parts at animation phase t in [0, 1).
void DrawMovingParts(Canvas& canvas, const Airframe& a, const Affine& m, float length, float t) {
  // The blade width follows the length, with a floor of 1.5 px so small planes keep visible
  // blades.
  float bladeWidth = std::max(1.5f, length * 0.022f);
  for (const Prop& p : a.props) {
    Point c = m.Apply(p.centre);
    Path disc;
    // The prop disc is a thin ellipse, 0.018 by the radius, lying across y.
    disc.Ellipse(p.centre.x, p.centre.y, 0.018f, p.radius);
    canvas.Fill(disc.Transformed(m), Rgba{0.85f, 0.85f, 0.85f, 0.35f});
    for (int k = 0; k < p.blades; ++k) {
      // The blade angle is 2π(t + k)/blades, so over t from 0 to 1 the prop turns exactly one
      // blade spacing and the last frame leads back to the first. With 3 blades at t = 1/6, the
      // angles are 2π(1/18 + k/3).
      float angle = 2 * kPi * (t / p.blades + static_cast<float>(k) / p.blades);
      // Only y varies, by radius * cos(angle), so each blade is a line along the disc whose length
      // shrinks and grows as it turns.
      Point tip = m.Apply({p.centre.x, p.centre.y + p.radius * std::cos(angle)});
      Path blade;
      blade.Line(c.x, c.y, tip.x, tip.y, bladeWidth);
      canvas.Fill(blade, Rgba{0.15f, 0.15f, 0.15f, 0.9f});
    }
    Path hub;
    hub.Ellipse(c.x, c.y, bladeWidth, bladeWidth);
    canvas.Fill(hub, Rgba::Hex(0xFFD0D0D0));
  }
  if (a.rotor) {
    const Prop& r = a.mainRotor;
    Path disc;
    disc.Ellipse(r.centre.x, r.centre.y, r.radius, r.radius);
    canvas.Fill(disc.Transformed(m), Rgba{0.9f, 0.9f, 0.9f, 0.16f});
    // The rotor blades use the same one-spacing-per-cycle rule, but they sweep the full circle in
    // both x and y. Their width, 0.035, is in unit space because the line is built before m is
    // applied.
    for (int k = 0; k < r.blades; ++k) {
      float angle = 2 * kPi * (t / r.blades + static_cast<float>(k) / r.blades);
      Path blade;
      blade.Line(r.centre.x, r.centre.y, r.centre.x + r.radius * std::cos(angle),
                 r.centre.y + r.radius * std::sin(angle), 0.035f);
      canvas.Fill(blade.Transformed(m), Rgba{0.12f, 0.12f, 0.12f, 0.85f});
    }
    Point c = m.Apply(r.centre);
    Path hub;
    hub.Ellipse(c.x, c.y, length * 0.03f, length * 0.03f);
    canvas.Fill(hub, Rgba::Hex(0xFF404040));
  }
  for (Point e : a.exhausts) {
    // The flicker depends only on t, through sines with 2 and 3 periods per cycle, so t = 0 and t
    // = 1 match and the loop has no jump. At t = 0 it is 0.8, which gives a flame 0.104 units
    // long.
    float flicker = 0.8f + 0.35f * std::sin(2 * kPi * t * 2) + 0.1f * std::sin(2 * kPi * t * 3);
    float len = 0.13f * flicker;
    Path flame;
    // The outer flame is a triangle, exhaustWidth wide at the exhaust, pointing towards -x. The
    // core is half as wide and 55% as long, and is filled after the outer flame so it sits on top.
    flame.Polygon({{e.x, e.y - a.exhaustWidth * 0.5f}, {e.x - len, e.y}, {e.x, e.y + a.exhaustWidth * 0.5f}});
    Path core;
    core.Polygon({{e.x, e.y - a.exhaustWidth * 0.25f}, {e.x - len * 0.55f, e.y}, {e.x, e.y + a.exhaustWidth * 0.25f}});
    canvas.Fill(flame.Transformed(m), Rgba::Hex(0xC0FF7A1A));
    canvas.Fill(core.Transformed(m), Rgba::Hex(0xF0FFF3A0));
  }
  // The light glow radius is 3.5% of the length, at least 2 px. The lights are lit and 1.6 times
  // larger for the first half of the cycle.
  float light = std::max(2.0f, length * 0.035f);
  bool on = t < 0.5f;
  Glow(canvas, m.Apply(a.lightLeft), light * (on ? 1.6f : 1.0f), Rgba::Hex(on ? 0xFFFF3030 : 0xA0B01010));
  Glow(canvas, m.Apply(a.lightRight), light * (on ? 1.6f : 1.0f), Rgba::Hex(on ? 0xFF30FF50 : 0xA010A020));
  // The beacon shows only for t < 0.2. In a six-frame strip that is t = 0 and t = 1/6 ≈ 0.167, two
  // frames out of six.
  if (t < 0.2f) Glow(canvas, m.Apply(a.beacon), light * 2.2f, Rgba::Hex(0xFFFFFFFF));
}

// The width and height are the canvas size in pixels, and the length is the plane's length in
// pixels, which is the scale applied to unit space.
struct PlaneFrame {
  int width, height;
  float length;
};

PlaneFrame FrameOf(int kind) {
  float length = LengthOf(kind);
  float span = kSpan[TypeOf(kind)] * length;
  // The width is 1.24 lengths plus a 6 px margin. The height uses the larger of the span and 0.45
  // lengths, times 1.22, plus 6. For kind 0, the length is 56 and the span is 61.6, which gives w
  // = 70 + 6 = 76 and h = 76 + 6 = 82.
  int w = static_cast<int>(std::ceil(length * 1.24f)) + 6;
  int h = static_cast<int>(std::ceil(std::max(span, length * 0.45f) * 1.22f)) + 6;
  return {w, h, length};
}

Affine PlaneTransform(const PlaneFrame& f, float scale = 1, float angle = 0) {
  // The plane is centred, then moved 0.03 and 0.035 lengths towards negative x and y, opposite to
  // the shadow's shift, which leaves room for that shadow.
  return Affine::Translate(f.width * 0.5f - f.length * 0.03f, f.height * 0.5f - f.length * 0.035f) *
         Affine::Rotate(angle) * Affine::Scale(f.length * scale, f.length * scale);
}

// The airframe is rebuilt for every frame, and each frame is drawn with the shadow.
Canvas StillPlane(int kind, float t) {
  PlaneFrame f = FrameOf(kind);
  Canvas canvas(f.width, f.height);
  Airframe a = BuildAirframe(TypeOf(kind));
  Affine m = PlaneTransform(f);
  DrawAirframe(canvas, a, LookOf(kind), m, f.length, true);
  DrawMovingParts(canvas, a, m, f.length, t);
  return canvas;
}

void Fireball(Canvas& canvas, Point c, float radius, float age) {
  // age 0..1: white-hot flash, orange fire, then dark smoke.
  float alpha = 1 - age * age;
  Path outer;
  outer.Ellipse(c.x, c.y, radius, radius);
  // The outer colour switches to the smoke colour at age 0.65, and the hot inner disc is drawn
  // only before that. The inner disc changes colour at age 0.3.
  Rgba fire = age < 0.65f ? Rgba::Hex(0xFFFF7A10) : Rgba::Hex(0xFF4A4038);
  canvas.Fill(outer, RadialGradient(c, radius, fire.WithAlpha(alpha), fire.Mix(Rgba::Hex(0xFFB01000), 0.5f).WithAlpha(0)));
  if (age < 0.65f) {
    Path inner;
    inner.Ellipse(c.x, c.y, radius * 0.6f, radius * 0.6f);
    Rgba hot = age < 0.3f ? Rgba::Hex(0xFFFFFFE8) : Rgba::Hex(0xFFFFD040);
    canvas.Fill(inner, RadialGradient(c, radius * 0.6f, hot.WithAlpha(alpha), hot.WithAlpha(0)));
  }
}

}  // namespace

SpriteArt PlaneFlying(int kind) {
  const int frames = 6;
  std::vector<Canvas> out;
  // The frames use t = i/6, so the phase never reaches 1 and the strip loops back to t = 0
  // cleanly.
  for (int i = 0; i < frames; ++i) out.push_back(StillPlane(kind, static_cast<float>(i) / frames));
  return Strip(std::move(out), 12);
}

// The body is painted once, without a shadow and with moving parts at t = 0. Each of the 8 frames
// then draws a tinted, turned, shrunken and faded copy of it, with debris and fireballs drawn on
// top in the unturned frame coordinates.
SpriteArt PlaneDying(int kind) {
  const int frames = 8;
  PlaneFrame f = FrameOf(kind);
  Airframe a = BuildAirframe(TypeOf(kind));
  Look look = LookOf(kind);
  Canvas body(f.width, f.height);
  Affine centred = PlaneTransform(f);
  DrawAirframe(body, a, look, centred, f.length, false);
  DrawMovingParts(body, a, centred, f.length, 0);

  // The generator is seeded from a string built from the kind. The calls run in the order spin
  // direction, then blasts, then debris, so reordering them changes every kind's death.
  Random rng(HashName(("fish_die" + std::to_string(kind)).c_str()));
  float spinDir = rng.Below(2) ? 1.0f : -1.0f;
  struct Blast {
    Point at;
    float start, radius;
  };
  std::vector<Blast> blasts;
  float span = kSpan[TypeOf(kind)] * f.length;
  for (int j = 0; j < 5; ++j) {
    // Five blasts start at progress 0, 0.1, …, 0.4. They fall within ±0.3 lengths across x and
    // within ±0.25 of the smaller of the span and the length across y, and each has a radius of
    // 0.2 to 0.32 lengths.
    blasts.push_back({{f.width * 0.5f + rng.Uniform(-0.3f, 0.3f) * f.length,
                       f.height * 0.5f + rng.Uniform(-0.25f, 0.25f) * std::min(span, f.length)},
                      j * 0.1f, f.length * rng.Uniform(0.2f, 0.32f)});
  }
  struct Debris {
    float angle, speed, size;
  };
  std::vector<Debris> debris;
  // Each of the nine chips has a direction, a speed in lengths per full run, and a size in
  // lengths.
  for (int j = 0; j < 9; ++j) debris.push_back({rng.Uniform(0, 2 * kPi), rng.Uniform(0.25f, 0.45f), rng.Uniform(0.02f, 0.045f)});

  std::vector<Canvas> out;
  for (int i = 0; i < frames; ++i) {
    // Dividing by frames - 1 makes the last frame reach p = 1, where the fade and the debris alpha
    // are both 0.
    float p = static_cast<float>(i) / (frames - 1);
    Canvas frame(f.width, f.height);
    Canvas tumbled = body;
    tumbled.Tint(Rgba::Hex(0xFF2A1008), 0.15f + 0.6f * p);
    // The fade stays at 1 up to p = 0.55, then falls linearly to 0. At frame 5, p = 5/7 ≈ 0.714,
    // the fade is 1 - 0.164/0.45 ≈ 0.635.
    float fade = p < 0.55f ? 1.0f : std::max(0.0f, 1 - (p - 0.55f) / 0.45f);
    // The body turns about the frame centre by up to 0.9 rad in the chosen direction and shrinks
    // to 0.7 of its size by the last frame.
    Affine m = Affine::Translate(f.width * 0.5f, f.height * 0.5f) * Affine::Rotate(spinDir * p * 0.9f) *
               Affine::Scale(1 - 0.3f * p, 1 - 0.3f * p) * Affine::Translate(-f.width * 0.5f, -f.height * 0.5f);
    frame.Draw(tumbled, m, fade);
    for (const Debris& d : debris) {
      float r = d.speed * f.length * p;
      // Chips fly out to speed * length * p, with the vertical distance squashed to 80%. Each chip
      // spins by 6p rad on top of its direction angle.
      Point c{f.width * 0.5f + std::cos(d.angle) * r, f.height * 0.5f + std::sin(d.angle) * r * 0.8f};
      Path chip;
      chip.Rect(-0.5f, -0.3f, 1.0f, 0.6f);
      frame.Fill(chip.Transformed(Affine::Translate(c.x, c.y) * Affine::Rotate(d.angle + p * 6) *
                                  Affine::Scale(d.size * f.length, d.size * f.length)),
                 look.dark.WithAlpha(1 - p));
    }
    for (const Blast& b : blasts) {
      if (p < b.start) continue;
      // Each blast lives for half the run, and its radius grows with √age from 35% to 100%. For
      // the blast that starts at 0.2, frame 2 gives age ≈ 0.17, and frame 5 gives age ≈ 1.03, so
      // it is skipped there.
      float age = (p - b.start) / 0.5f;
      if (age >= 1) continue;
      Fireball(frame, b.at, b.radius * (0.35f + 0.65f * std::sqrt(age)), age);
    }
    out.push_back(std::move(frame));
  }
  return Strip(std::move(out), 12, "FORWARD,NOLOOP");
}

// The frame is fixed at 150 by 150 px with a length of 120. A prop fighter in a grey Look runs
// through six phases, like a flying strip, with a question-mark badge painted at the centre.
SpriteArt UnknownPlane() {
  const int frames = 6;
  PlaneFrame f{150, 150, 120};
  Airframe a = BuildAirframe(kPropFighter);
  Look look{Rgba::Hex(0xFF9AA0A6), Rgba::Hex(0xFF70767C), Rgba::Hex(0xFFE0E0E0), Rgba::Hex(0xFF202428)};
  std::vector<Canvas> out;
  for (int i = 0; i < frames; ++i) {
    Canvas c(f.width, f.height);
    Affine m = PlaneTransform(f);
    DrawAirframe(c, a, look, m, f.length, true);
    DrawMovingParts(c, a, m, f.length, static_cast<float>(i) / frames);
    Path mark;
    // A dark disc of radius 26 is painted first. The ring from 26 to 22 and the strokes then sit
    // on top of it.
    mark.Ellipse(f.width * 0.5f, f.height * 0.5f, 26, 26);
    c.Fill(mark, Rgba::Hex(0xE0202830));
    Path ring;
    ring.Ring(f.width * 0.5f, f.height * 0.5f, 26, 22);
    c.Fill(ring, Rgba::Hex(0xFFFFD040));
    // The question mark is five 5 px strokes forming the hook and stem, plus a dot of radius 3.2
    // px, 14 px below the centre.
    Path q;  // a question mark built from strokes
    float cx = f.width * 0.5f, cy = f.height * 0.5f;
    q.Line(cx - 8, cy - 10, cx - 2, cy - 15, 5);
    q.Line(cx - 2, cy - 15, cx + 7, cy - 10, 5);
    q.Line(cx + 7, cy - 10, cx + 7, cy - 4, 5);
    q.Line(cx + 7, cy - 4, cx, cy + 2, 5);
    q.Line(cx, cy + 2, cx, cy + 7, 5);
    q.Ellipse(cx, cy + 14, 3.2f, 3.2f);
    c.Fill(q, Rgba::Hex(0xFFFFD040));
    out.push_back(std::move(c));
  }
  return Strip(std::move(out), 12);
}

namespace {

struct RingColours {
  Rgba main, light, accent;
};

// Any style not listed uses the Dish colours.
RingColours ColoursOf(RingStyle style) {
  switch (style) {
    case RingStyle::Yuqun: return {Rgba::Hex(0xFF1AA8C8), Rgba::Hex(0xFFA8F4FF), Rgba::Hex(0xFFFFFFFF)};
    case RingStyle::Telk: return {Rgba::Hex(0xFF2C9A3A), Rgba::Hex(0xFFB8FFA0), Rgba::Hex(0xFFFFF080)};
    case RingStyle::Pelo: return {Rgba::Hex(0xFF7A3CC0), Rgba::Hex(0xFFE0C0FF), Rgba::Hex(0xFFFF90F0)};
    case RingStyle::Misqi: return {Rgba::Hex(0xFFC8302A), Rgba::Hex(0xFFFFC0A0), Rgba::Hex(0xFFFFE060)};
    case RingStyle::Dish:
    default: return {Rgba::Hex(0xFFC89418), Rgba::Hex(0xFFFFF0A0), Rgba::Hex(0xFFFF7020)};
  }
}

// A ring of radius r about (cx, cy) with marks that show its turning; `burst` 0..1 breaks it apart.
void DrawRing(Canvas& c, float cx, float cy, float r, const RingColours& col, int marks, float burst) {
  // The burst widens the gaps between segments by 0.2 rad per unit and pushes each segment
  // outwards by burst * 0.35 r. For FormationRing, r = 70.4 and burst = 0.35 give a push of about
  // 8.6 px and gaps of 0.11 rad on each side.
  float spread = burst * r * 0.35f;
  Path glow;
  glow.Ring(cx, cy, r * 1.12f + spread, r * 0.72f);
  // The glow band runs from 0.72 r to just past the ring. It is transparent at the centre and
  // half-opaque at the rim, and fades away as the burst grows.
  c.Fill(glow, RadialGradient({cx, cy}, r * 1.12f + spread, col.light.WithAlpha(0.0f), col.light.WithAlpha(0.5f * (1 - burst))));
  for (int k = 0; k < marks; ++k) {
    float a0 = 2 * kPi * k / marks + 0.04f + burst * 0.2f;
    float a1 = 2 * kPi * (k + 1) / marks - 0.04f - burst * 0.2f;
    float mid = (a0 + a1) * 0.5f;
    float ox = std::cos(mid) * spread, oy = std::sin(mid) * spread;
    Path seg;
    std::vector<Point> pts;
    const int steps = 10;
    // The outer arc at r is walked forwards and the inner arc at 0.8 r backwards, so the points
    // close into one band segment.
    for (int i = 0; i <= steps; ++i) {
      float t = a0 + (a1 - a0) * i / steps;
      pts.push_back({cx + ox + std::cos(t) * r, cy + oy + std::sin(t) * r});
    }
    for (int i = steps; i >= 0; --i) {
      float t = a0 + (a1 - a0) * i / steps;
      pts.push_back({cx + ox + std::cos(t) * r * 0.8f, cy + oy + std::sin(t) * r * 0.8f});
    }
    seg.Polygon(pts);
    c.Fill(seg, RadialGradient({cx, cy}, r, col.light, col.main));
    Path stud;
    // A stud of radius 0.05 r sits mid-band, 0.08 rad past the start of each segment.
    stud.Ellipse(cx + ox + std::cos(a0 + 0.08f) * r * 0.9f, cy + oy + std::sin(a0 + 0.08f) * r * 0.9f, r * 0.05f,
                 r * 0.05f);
    c.Fill(stud, col.accent);
  }
}

std::vector<Canvas> DyingSequence(const Canvas& first, int frames) {
  std::vector<Canvas> out;
  // Frame 0 is the input unchanged.
  out.push_back(first);
  for (int i = 1; i < frames; ++i) {
    float p = static_cast<float>(i) / (frames - 1);
    Canvas f(first.Width(), first.Height());
    // The later frames scale the picture about its centre, growing by up to 15%, while the opacity
    // falls from 1 to 0.15. With 12 frames, frame 11 has p = 1, scale 1.15 and alpha 0.15. With
    // one frame, the loop does not run.
    Affine m = Affine::Translate(first.Width() * 0.5f, first.Height() * 0.5f) * Affine::Scale(1 + 0.15f * p, 1 + 0.15f * p) *
               Affine::Translate(-first.Width() * 0.5f, -first.Height() * 0.5f);
    f.Draw(first, m, 1 - p * 0.85f);
    out.push_back(std::move(f));
  }
  return out;
}

// A spinner: the frames only count its dying steps; fps is its turn per update in radians.
SpriteArt Spinner(std::vector<Canvas> frames, float step) {
  SpriteArt art = Strip(std::move(frames), step);
  art.mode = "FORWARD,NOLOOP";
  return art;
}

}  // namespace

SpriteArt FormationRing(RingStyle style, bool dying) {
  const int size = 176;
  RingColours col = ColoursOf(style);
  // The mark count depends on the enumerator's numeric value, so reordering RingStyle changes how
  // many segments each style has.
  int marks = 6 + static_cast<int>(style) * 2;
  Canvas c(size, size);
  // A dying ring is painted already broken, with burst 0.35, and covered by a glow before the
  // fading sequence. A living ring is a single frame turning 0.06 per update.
  DrawRing(c, size * 0.5f, size * 0.5f, size * 0.4f, col, marks, dying ? 0.35f : 0.0f);
  if (dying) {
    Glow(c, {size * 0.5f, size * 0.5f}, size * 0.5f, Rgba::Hex(0xA0FFFFFF));
    return Spinner(DyingSequence(c, 12), 0.3f);
  }
  return Spinner({c}, 0.06f);
}

SpriteArt TeamPlate(int members, bool dying) {
  bool trio = members == 3;
  // Exactly 3 members gives a 460 by 150 plate. Any other count gives the 420 by 420 diamond.
  int w = trio ? 460 : 420, h = trio ? 150 : 420;
  Canvas c(w, h);
  Rgba edge = trio ? Rgba::Hex(0xFF30C0FF) : Rgba::Hex(0xFFFFB030);
  Rgba fill = trio ? Rgba::Hex(0x602060A0) : Rgba::Hex(0x60A05010);
  if (trio) {
    Path plate;
    plate.RoundRect(6, 6, w - 12.0f, h - 12.0f, h * 0.45f);
    Path inner;
    inner.RoundRect(14, 14, w - 28.0f, h - 28.0f, h * 0.4f);
    Path border = plate;
    // Appending the inner outline reversed to the plate outline gives a border fill covering the
    // band between them.
    border.Append(inner.Reversed());
    c.Fill(border, edge.WithAlpha(0.9f));
    c.Fill(inner, LinearGradient({0, 0}, {0, static_cast<float>(h)}, fill.Scaled(1.4f), fill));
    for (int k = -1; k <= 1; ++k) {
      Path pad;
      // The three pads sit at w/2 and w/2 ± w/4, which are 115, 230 and 345 px.
      pad.Ring(w * 0.5f + k * w * 0.25f, h * 0.5f, h * 0.36f, h * 0.3f);
      c.Fill(pad, edge.WithAlpha(0.8f));
    }
  } else {
    Path plate;
    plate.Polygon({{w * 0.5f, 6}, {w - 6.0f, h * 0.5f}, {w * 0.5f, h - 6.0f}, {6, h * 0.5f}});
    Path inner;
    inner.Polygon({{w * 0.5f, 20}, {w - 20.0f, h * 0.5f}, {w * 0.5f, h - 20.0f}, {20, h * 0.5f}});
    Path border = plate;
    border.Append(inner.Reversed());
    c.Fill(border, edge.WithAlpha(0.9f));
    c.Fill(inner, RadialGradient({w * 0.5f, h * 0.5f}, w * 0.5f, fill.Scaled(1.5f), fill));
    // With w = 420, d is 70, so the four pads sit 70 px from the centre on each axis.
    float d = w / 6.0f;
    for (Point p : {Point{d, 0}, Point{-d, 0}, Point{0, d}, Point{0, -d}}) {
      Path pad;
      pad.Ring(w * 0.5f + p.x, h * 0.5f + p.y, d * 0.85f, d * 0.72f);
      c.Fill(pad, edge.WithAlpha(0.8f));
    }
  }
  if (dying) {
    Glow(c, {w * 0.5f, h * 0.5f}, std::max(w, h) * 0.5f, Rgba::Hex(0x90FFFFFF));
    return Spinner(DyingSequence(c, 12), 0.3f);
  }
  return Spinner({c}, 0.05f);
}

SpriteArt Halo(HaloStyle style, bool dying) {
  const int size = 160;
  // Vorn and Zub each get their own colour, and every other style shares the third.
  Rgba light = style == HaloStyle::Vorn ? Rgba::Hex(0xFF80E8FF)
                                        : (style == HaloStyle::Zub ? Rgba::Hex(0xFFFF90D0) : Rgba::Hex(0xFFFFF080));
  Canvas c(size, size);
  float cx = size * 0.5f, cy = size * 0.5f;
  Path glow;
  glow.Ellipse(cx, cy, size * 0.48f, size * 0.48f);
  c.Fill(glow, RadialGradient({cx, cy}, size * 0.48f, light.WithAlpha(0.05f), light.WithAlpha(0.0f)));
  int rays = style == HaloStyle::Zub ? 16 : 12;
  for (int k = 0; k < rays; ++k) {
    float a = 2 * kPi * k / rays;
    Path ray;
    // Each ray is a triangle with its base at 0.3 size spanning ±0.08 rad, and its tip at 0.48
    // size.
    ray.Polygon({{cx + std::cos(a - 0.08f) * size * 0.3f, cy + std::sin(a - 0.08f) * size * 0.3f},
                 {cx + std::cos(a) * size * 0.48f, cy + std::sin(a) * size * 0.48f},
                 {cx + std::cos(a + 0.08f) * size * 0.3f, cy + std::sin(a + 0.08f) * size * 0.3f}});
    c.Fill(ray, light.WithAlpha(0.75f));
  }
  Path ring;
  ring.Ring(cx, cy, size * 0.34f, size * 0.28f);
  c.Fill(ring, RadialGradient({cx, cy}, size * 0.34f, light, light.Scaled(0.7f)));
  // Vorn alone gets a second, thin inner ring.
  if (style == HaloStyle::Vorn) {
    Path inner;
    inner.Ring(cx, cy, size * 0.25f, size * 0.23f);
    c.Fill(inner, light.WithAlpha(0.8f));
  }
  if (dying) {
    Glow(c, {cx, cy}, size * 0.5f, Rgba::Hex(0xB0FFFFFF));
    return Spinner(DyingSequence(c, 12), 0.3f);
  }
  return Spinner({c}, 0.08f);
}

SpriteArt BombBack(bool dying) {
  const int size = 160;
  Canvas c(size, size);
  float cx = size * 0.5f, cy = size * 0.5f;
  Glow(c, {cx, cy}, size * 0.5f, Rgba::Hex(0x90FF3010));
  for (int k = 0; k < 8; ++k) {
    float a = 2 * kPi * k / 8;
    Path spike;
    spike.Polygon({{cx + std::cos(a - 0.2f) * size * 0.3f, cy + std::sin(a - 0.2f) * size * 0.3f},
                   {cx + std::cos(a) * size * 0.46f, cy + std::sin(a) * size * 0.46f},
                   {cx + std::cos(a + 0.2f) * size * 0.3f, cy + std::sin(a + 0.2f) * size * 0.3f}});
    c.Fill(spike, Rgba::Hex(0xFF303438));
  }
  Path shell;
  shell.Ellipse(cx, cy, size * 0.34f, size * 0.34f);
  // The gradient centre is moved 12 px towards negative x and y, so the shell is lighter on that
  // side.
  c.Fill(shell, RadialGradient({cx - 12, cy - 12}, size * 0.4f, Rgba::Hex(0xFF6A7078), Rgba::Hex(0xFF15181C)));
  for (int k = 0; k < 6; ++k) {
    Path stripe;
    // Six sectors of 0.45 rad each start at 60° steps.
    stripe.Sector(cx, cy, size * 0.3f, 2 * kPi * k / 6, 2 * kPi * k / 6 + 0.45f);
    c.Fill(stripe, Rgba::Hex(0xA0FFC020));
  }
  Path core;
  core.Ellipse(cx, cy, size * 0.12f, size * 0.12f);
  c.Fill(core, Rgba::Hex(0xFFE02010));
  if (dying) {
    // A full-size fireball at age 0.2 is drawn with alpha 0.96, and its inner disc uses the early
    // hot colour.
    Fireball(c, {cx, cy}, size * 0.5f, 0.2f);
    return Spinner(DyingSequence(c, 12), 0.3f);
  }
  return Spinner({c}, 0.04f);
}

Canvas KindBadge(int frame, int size) {
  Canvas c(size, size);
  float r = size * 0.5f;
  // Frames below 72 are plane kinds as they stand. From 72 up, the kind is frame - 48, so frame 72
  // gives kind 24.
  bool team = frame >= 72;
  int kind = team ? frame - 48 : frame;
  Rgba back = team ? (kind < 30 ? Rgba::Hex(0xFF1E6AA8) : Rgba::Hex(0xFF8A1E14)) : Rgba::Hex(0xFF20303C);
  Path disc;
  // The outer disc is r - 1 and the inner disc is r - 3, which leaves a 2 px rim. The inner
  // gradient is centred 4 px off the middle.
  disc.Ellipse(r, r, r - 1, r - 1);
  c.Fill(disc, Rgba::Hex(0xFFFFD050));
  Path inner;
  inner.Ellipse(r, r, r - 3, r - 3);
  c.Fill(inner, RadialGradient({r, r - 4}, r, back.Scaled(1.5f), back));
  // Team kinds below 30 draw plane kind kind - 21, so 24 draws kind 3. Kinds from 30 draw kind -
  // 30, so frame 78 draws kind 0.
  int planeKind = team ? (kind < 30 ? kind - 24 + 3 : kind - 30) : kind;
  PlaneFrame f = FrameOf(planeKind);
  Canvas plane(f.width, f.height);
  DrawAirframe(plane, BuildAirframe(TypeOf(planeKind)), LookOf(planeKind), PlaneTransform(f), f.length, false);
  // The plane's larger frame side is scaled to 78% of the badge. The plane is then turned by -π/2
  // about the badge centre.
  float fit = (size * 0.78f) / std::max(f.width, f.height);
  c.Draw(plane, Affine::Translate(r, r) * Affine::Rotate(-kPi / 2) * Affine::Scale(fit, fit) *
                    Affine::Translate(-f.width * 0.5f, -f.height * 0.5f));
  return c;
}
