/*
 * Implements the float rasteriser used by the painters: Rgba colour helpers, Affine transforms,
 * Path shapes stored as lists of polygon contours, gradient Paint closures, and Canvas, which
 * keeps row-major premultiplied RGBA floats. Every Path shape becomes a polygon. Fill scans
 * polygons at five sample heights per pixel row under the non-zero winding rule, sums horizontal
 * coverage per pixel and then blends source-over. Draw resamples another canvas bilinearly through
 * the inverse of an affine. ToRgba8 un-premultiplies and quantises the pixels for export.
 */
#include "tools/contentgen/canvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
// A span found on one sample height adds 1/5 to each pixel it fully crosses, so a pixel covered on
// all five heights sums to 1.
constexpr int kSubRows = 5;  // vertical samples per pixel row

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

struct Edge {
  float x0, y0, x1, y1;
  // dir is +1 for an edge running down the canvas (y increasing) and -1 for one running up.
  int dir;
};

struct Crossing {
  float x;
  int dir;
};

}  // namespace

// The top byte is alpha, followed by red, green and blue. The result is straight, not
// premultiplied.
Rgba Rgba::Hex(uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
          ((argb >> 24) & 0xFF) / 255.0f};
}

Rgba Rgba::Hsv(float hue, float saturation, float value, float alpha) {
  // The hue wraps into [0, 1) first. For hue 1.25: 0.25 · 6 = 1.5, giving sector i 1 and fraction
  // f 0.5.
  float h = (hue - std::floor(hue)) * 6.0f;
  int i = static_cast<int>(h) % 6;
  float f = h - std::floor(h);
  float p = value * (1 - saturation);
  float q = value * (1 - saturation * f);
  float t = value * (1 - saturation * (1 - f));
  switch (i) {
    case 0: return {value, t, p, alpha};
    case 1: return {q, value, p, alpha};
    case 2: return {p, value, t, alpha};
    case 3: return {p, q, value, alpha};
    case 4: return {t, p, value, alpha};
    default: return {value, p, q, alpha};
  }
}

Rgba Rgba::Scaled(float k) const { return {Clamp01(r * k), Clamp01(g * k), Clamp01(b * k), a}; }

// t is not clamped here; the gradient closures clamp it before calling.
Rgba Rgba::Mix(const Rgba& other, float t) const {
  return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

Affine Affine::Rotate(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}

Affine Affine::Inverse() const {
  float det = a * d - b * c;
  // A singular matrix yields the all-zero matrix.
  if (det == 0) return {0, 0, 0, 0, 0, 0};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
}

void Path::MoveTo(float x, float y) {
  // Each MoveTo starts a new contour, and open_ lets the following LineTo calls extend it.
  contours_.push_back({{x, y}});
  open_ = true;
}

void Path::LineTo(float x, float y) {
  // Without an open contour, LineTo starts a new contour at its point.
  if (!open_) MoveTo(x, y);
  else contours_.back().push_back({x, y});
}

// Close only stops further appending. FillWith always joins a contour's last point back to its
// first.
void Path::Close() { open_ = false; }

void Path::Polygon(const std::vector<Point>& points) {
  // Fewer than 3 points enclose no area and are dropped.
  if (points.size() < 3) return;
  contours_.push_back(points);
  open_ = false;
}

void Path::Rect(float x, float y, float w, float h) { Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}); }

void Path::RoundRect(float x, float y, float w, float h, float radius) {
  // The radius is capped at half the shorter side, and a non-positive radius falls back to a plain
  // rectangle.
  radius = std::min(radius, std::min(w, h) * 0.5f);
  if (radius <= 0) {
    Rect(x, y, w, h);
    return;
  }
  std::vector<Point> pts;
  const int steps = 8;
  const Point corners[4] = {{x + w - radius, y + radius}, {x + w - radius, y + h - radius},
                            {x + radius, y + h - radius}, {x + radius, y + radius}};
  // The corners are walked top-right, bottom-right, bottom-left, top-left, each over a quarter
  // turn starting at -pi/2 + k·pi/2. Each corner adds 9 points, 36 in all.
  for (int k = 0; k < 4; ++k) {
    float start = -kPi / 2 + k * kPi / 2;
    for (int i = 0; i <= steps; ++i) {
      float t = start + (kPi / 2) * i / steps;
      pts.push_back({corners[k].x + radius * std::cos(t), corners[k].y + radius * std::sin(t)});
    }
  }
  Polygon(pts);
}

void Path::Ellipse(float cx, float cy, float rx, float ry, bool reverse) {
  // Uses 1.5 segments per pixel of the larger radius, clamped to 24..160: radius 29 gives 43
  // segments and radius 8 gives 24.
  int steps = std::clamp(static_cast<int>(std::max(rx, ry) * 1.5f), 24, 160);
  std::vector<Point> pts;
  pts.reserve(steps);
  for (int i = 0; i < steps; ++i) {
    // reverse walks the angles backwards, so the contour winds the other way.
    float t = 2 * kPi * (reverse ? steps - i : i) / steps;
    pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  Polygon(pts);
}

void Path::Ring(float cx, float cy, float outer, float inner) {
  Ellipse(cx, cy, outer, outer);
  // The inner circle is reversed, so under non-zero winding it cancels the outer circle and leaves
  // a hole.
  Ellipse(cx, cy, inner, inner, true);
}

// Builds a rectangle `width` wide centred on the segment. A zero-length segment adds nothing.
void Path::Line(float x1, float y1, float x2, float y2, float width) {
  float dx = x2 - x1, dy = y2 - y1;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
  Polygon({{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}});
}

void Path::Sector(float cx, float cy, float r, float a0, float a1) {
  std::vector<Point> pts{{cx, cy}};
  // Uses about one step per 4 pixels of arc, with at least 4. For r 110 over 1.2566 radians that
  // is 34 steps.
  int steps = std::max(4, static_cast<int>(std::fabs(a1 - a0) * r / 4));
  for (int i = 0; i <= steps; ++i) {
    float t = a0 + (a1 - a0) * i / steps;
    pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  Polygon(pts);
}

void Path::Append(const Path& other) {
  // Also sets open_ to false, so a later LineTo starts a fresh contour instead of extending an
  // appended one.
  contours_.insert(contours_.end(), other.contours_.begin(), other.contours_.end());
  open_ = false;
}

// Reverses the point order of each contour, which flips its winding; the result can be appended to
// cut a hole.
Path Path::Reversed() const {
  Path out;
  for (const auto& contour : contours_) out.contours_.emplace_back(contour.rbegin(), contour.rend());
  return out;
}

Path Path::Transformed(const Affine& m) const {
  Path out;
  for (const auto& contour : contours_) {
    std::vector<Point> pts;
    pts.reserve(contour.size());
    for (const Point& p : contour) pts.push_back(m.Apply(p));
    out.contours_.push_back(std::move(pts));
  }
  return out;
}

// Projects each point onto p0→p1 and clamps, so colours hold beyond either end. With p0 x 0 and p1
// x 10, x 5 gives t 0.5. Equal points give c0 everywhere.
Paint LinearGradient(Point p0, Point p1, Rgba c0, Rgba c1) {
  float dx = p1.x - p0.x, dy = p1.y - p0.y;
  float len2 = dx * dx + dy * dy;
  return [=](float x, float y) {
    float t = len2 > 0 ? ((x - p0.x) * dx + (y - p0.y) * dy) / len2 : 0;
    return c0.Mix(c1, Clamp01(t));
  };
}

// t is the distance divided by the radius, clamped to 1. A zero radius gives `outer` everywhere.
Paint RadialGradient(Point centre, float radius, Rgba inner, Rgba outer) {
  return [=](float x, float y) {
    float d = std::sqrt((x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y));
    return inner.Mix(outer, Clamp01(radius > 0 ? d / radius : 1));
  };
}

// Negative sizes become 0, and every pixel starts transparent black.
Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      px_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

void Canvas::Clear(Rgba c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = c.r * c.a;
    px_[i + 1] = c.g * c.a;
    px_[i + 2] = c.b * c.a;
    px_[i + 3] = c.a;
  }
}

// Source-over in premultiplied storage: the straight colour is multiplied by alpha times coverage,
// and the stored pixel keeps 1 - that. Pixels off the canvas are ignored.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float sa = Clamp01(c.a * coverage);
  if (sa <= 0) return;
  float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
  float k = 1 - sa;
  p[0] = c.r * sa + p[0] * k;
  p[1] = c.g * sa + p[1] * k;
  p[2] = c.b * sa + p[2] * k;
  p[3] = sa + p[3] * k;
}

template <typename PaintFn>
void Canvas::FillWith(const Path& path, const PaintFn& paint) {
  // Collects every contour edge, including the closing edge back to the first point, and takes the
  // bounding box of all the points.
  std::vector<Edge> edges;
  float minY = 1e30f, maxY = -1e30f, minX = 1e30f, maxX = -1e30f;
  for (const auto& contour : path.Contours()) {
    size_t n = contour.size();
    for (size_t i = 0; i < n; ++i) {
      Point p = contour[i], q = contour[(i + 1) % n];
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
      // A horizontal edge can never cross a sample line, so it is dropped.
      if (p.y == q.y) continue;
      edges.push_back({p.x, p.y, q.x, q.y, q.y > p.y ? 1 : -1});
    }
  }
  if (edges.empty()) return;
  int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
  int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX)));
  if (y0 > y1 || x0 > x1) return;
  // Sized width + 1 so that clearing up to x1 + 1 stays in range.
  std::vector<float> cover(width_ + 1, 0.0f);
  std::vector<Crossing> crossings;
  const float weight = 1.0f / kSubRows;
  // Spreads a span over pixels. For example, 2.3 to 4.6 adds 0.7/5 to pixel 2, 1/5 to pixel 3 and
  // 0.6/5 to pixel 4.
  auto addSpan = [&](float xa, float xb) {
    xa = std::max(xa, 0.0f);
    xb = std::min(xb, static_cast<float>(width_));
    if (xb <= xa) return;
    int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
    if (ia == ib) {
      cover[ia] += (xb - xa) * weight;
      return;
    }
    cover[ia] += (ia + 1 - xa) * weight;
    for (int i = ia + 1; i < ib; ++i) cover[i] += weight;
    if (ib < width_) cover[ib] += (xb - ib) * weight;
  };
  for (int y = y0; y <= y1; ++y) {
    std::fill(cover.begin() + x0, cover.begin() + x1 + 2, 0.0f);
    for (int s = 0; s < kSubRows; ++s) {
      float sy = y + (s + 0.5f) / kSubRows;
      crossings.clear();
      for (const Edge& e : edges) {
        float lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
        // The half-open test [lo, hi) counts a vertex shared by two edges only once.
        if (sy < lo || sy >= hi) continue;
        float x = e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
        crossings.push_back({x, e.dir});
      }
      std::sort(crossings.begin(), crossings.end(),
                [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
      int winding = 0;
      float start = 0;
      // A span opens where the winding leaves 0 and closes where it returns to 0. Overlapping
      // contours that wind the same way therefore cover a pixel once, not twice.
      for (const Crossing& c : crossings) {
        int before = winding;
        winding += c.dir;
        if (before == 0 && winding != 0) start = c.x;
        else if (before != 0 && winding == 0) addSpan(start, c.x);
      }
    }
    for (int x = x0; x <= x1; ++x) {
      if (cover[x] <= 0) continue;
      // The paint is sampled at the pixel centre, and summed coverage is capped at 1.
      Blend(x, y, paint(x + 0.5f, y + 0.5f), std::min(1.0f, cover[x]));
    }
  }
}

void Canvas::Fill(const Path& path, Rgba colour) {
  FillWith(path, [&](float, float) { return colour; });
}

void Canvas::Fill(const Path& path, const Paint& paint) { FillWith(path, paint); }

void Canvas::Draw(const Canvas& src, const Affine& m, float alpha) {
  // A source with no pixels has nothing to draw.
  if (src.width_ == 0 || src.height_ == 0) return;
  // The transformed corners of the source bound the pixels that can be touched.
  Point corners[4] = {m.Apply({0, 0}), m.Apply({static_cast<float>(src.width_), 0}),
                      m.Apply({0, static_cast<float>(src.height_)}),
                      m.Apply({static_cast<float>(src.width_), static_cast<float>(src.height_)})};
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Point& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX)));
  int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
  Affine inv = m.Inverse();
  static const float kTransparent[4] = {0, 0, 0, 0};
  auto texel = [&](int x, int y) -> const float* {
    if (x < 0 || y < 0 || x >= src.width_ || y >= src.height_) return kTransparent;
    return &src.px_[(static_cast<size_t>(y) * src.width_ + x) * 4];
  };
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Each destination pixel centre is mapped back into the source. The 0.5 offset puts texel
      // centres on integers for the bilinear weights.
      Point s = inv.Apply({x + 0.5f, y + 0.5f});
      float fx = s.x - 0.5f, fy = s.y - 0.5f;
      // Beyond these limits all four neighbours lie outside the source and would add nothing.
      if (fx < -1 || fy < -1 || fx > src.width_ || fy > src.height_) continue;
      float flx = std::floor(fx), fly = std::floor(fy);
      int ix = static_cast<int>(flx), iy = static_cast<int>(fly);
      float tx = fx - flx, ty = fy - fly;
      const float* t00 = texel(ix, iy);
      const float* t10 = texel(ix + 1, iy);
      const float* t01 = texel(ix, iy + 1);
      const float* t11 = texel(ix + 1, iy + 1);
      // alpha scales every weight, fading the whole source uniformly.
      float w00 = (1 - tx) * (1 - ty) * alpha, w10 = tx * (1 - ty) * alpha;
      float w01 = (1 - tx) * ty * alpha, w11 = tx * ty * alpha;
      // Source texels are already premultiplied, so their weighted sums are composited directly
      // without another multiplication by alpha.
      float sa = t00[3] * w00 + t10[3] * w10 + t01[3] * w01 + t11[3] * w11;
      if (sa <= 0) continue;
      float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
      float k = 1 - std::min(1.0f, sa);
      for (int ch = 0; ch < 3; ++ch)
        p[ch] = t00[ch] * w00 + t10[ch] * w10 + t01[ch] * w01 + t11[ch] * w11 + p[ch] * k;
      p[3] = sa + p[3] * k;
    }
  }
}

void Canvas::Draw(const Canvas& src, float x, float y, float alpha) { Draw(src, Affine::Translate(x, y), alpha); }

void Canvas::MultiplyAlpha(float k) {
  k = Clamp01(k);
  // Because the storage is premultiplied, scaling all four channels fades each pixel without
  // changing its hue.
  for (float& v : px_) v *= k;
}

// Moves each pixel's colour toward `colour` premultiplied by that pixel's own alpha, and leaves
// alpha alone. At t 1 the shape is recoloured but keeps its transparency.
void Canvas::Tint(Rgba colour, float t) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    float a = px_[i + 3];
    px_[i] += (colour.r * a - px_[i]) * t;
    px_[i + 1] += (colour.g * a - px_[i + 1]) * t;
    px_[i + 2] += (colour.b * a - px_[i + 2]) * t;
  }
}

// Overwrites every pixel without blending, clamping f's result and premultiplying it.
void Canvas::Generate(const std::function<Rgba(int x, int y)>& f) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Rgba c = f(x, y);
      float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
      float a = Clamp01(c.a);
      p[0] = Clamp01(c.r) * a;
      p[1] = Clamp01(c.g) * a;
      p[2] = Clamp01(c.b) * a;
      p[3] = a;
    }
  }
}

Rgba Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
  // Transparent pixels return the default Rgba. Others are divided back to straight colour.
  if (p[3] <= 0) return {};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Parts of the rectangle outside this canvas stay transparent. x and y may be negative.
Canvas Canvas::Crop(int x, int y, int w, int h) const {
  Canvas out(w, h);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      int sx = x + col, sy = y + row;
      if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
      const float* s = &px_[(static_cast<size_t>(sy) * width_ + sx) * 4];
      float* d = &out.px_[(static_cast<size_t>(row) * w + col) * 4];
      std::copy(s, s + 4, d);
    }
  }
  return out;
}

std::vector<uint8_t> Canvas::ToRgba8() const {
  std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  for (size_t i = 0, n = static_cast<size_t>(width_) * height_; i < n; ++i) {
    const float* p = &px_[i * 4];
    float a = Clamp01(p[3]);
    uint8_t a8 = q(a);
    // Pixels whose alpha rounds to 0 are written as all zero. The others are un-premultiplied
    // before rounding to 0..255.
    if (a8 == 0) {
      out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = out[i * 4 + 3] = 0;
      continue;
    }
    out[i * 4] = q(p[0] / a);
    out[i * 4 + 1] = q(p[1] / a);
    out[i * 4 + 2] = q(p[2] / a);
    out[i * 4 + 3] = a8;
  }
  return out;
}
