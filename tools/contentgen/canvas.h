#pragma once
// An RGBA picture in premultiplied floating point, with the few drawing operations the content painters
// need: filling paths with anti-aliased edges, compositing other pictures through an affine transform,
// and whole-picture colour adjustments. Output is 8-bit straight-alpha RGBA for the PNG writer.

#include <cstdint>
#include <functional>
#include <vector>

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied), 0..1

  static Rgba Hex(uint32_t argb);  // 0xAARRGGBB
  static Rgba Hsv(float hue, float saturation, float value, float alpha = 1.0f);  // hue in turns
  Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Rgba Scaled(float k) const;  // colour times k, clamped; alpha kept
  Rgba Mix(const Rgba& other, float t) const;
};

struct Point {
  float x = 0, y = 0;
};

// x' = a x + c y + e; y' = b x + d y + f
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine Rotate(float radians);
  // this after other: first other, then this.
  Affine operator*(const Affine& other) const;
  Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Affine Inverse() const;
};

// Closed contours filled by the non-zero winding rule: a contour drawn the other way round cuts a hole.
class Path {
 public:
  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  void Close();
  void Polygon(const std::vector<Point>& points);
  void Rect(float x, float y, float w, float h);
  void RoundRect(float x, float y, float w, float h, float radius);
  void Ellipse(float cx, float cy, float rx, float ry, bool reverse = false);
  // The ring between two circles (or ellipses) about one centre.
  void Ring(float cx, float cy, float outer, float inner);
  // A straight stroke of the given width between two points, with square ends.
  void Line(float x1, float y1, float x2, float y2, float width);
  // The pie slice from angle a0 to a1 (radians, clockwise on screen from +x).
  void Sector(float cx, float cy, float r, float a0, float a1);
  void Append(const Path& other);
  // The same contours run the other way round (a hole when added to an enclosing contour).
  Path Reversed() const;
  Path Transformed(const Affine& m) const;
  bool Empty() const { return contours_.empty(); }
  const std::vector<std::vector<Point>>& Contours() const { return contours_; }

 private:
  std::vector<std::vector<Point>> contours_;
  bool open_ = false;
};

using Paint = std::function<Rgba(float x, float y)>;

Paint LinearGradient(Point p0, Point p1, Rgba c0, Rgba c1);
Paint RadialGradient(Point centre, float radius, Rgba inner, Rgba outer);

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  void Clear(Rgba colour);
  void Fill(const Path& path, Rgba colour);
  void Fill(const Path& path, const Paint& paint);
  // Source-over composite of src, mapped into this canvas by m (src pixel space to this pixel space),
  // with bilinear sampling, times alpha.
  void Draw(const Canvas& src, const Affine& m, float alpha = 1.0f);
  void Draw(const Canvas& src, float x, float y, float alpha = 1.0f);
  // Blends one pixel (straight colour, coverage 0..1).
  void Blend(int x, int y, Rgba colour, float coverage);
  void MultiplyAlpha(float k);
  // Moves every colour towards `colour` by t, keeping alpha.
  void Tint(Rgba colour, float t);
  // Per-pixel colour function over the whole canvas, replacing what is there.
  void Generate(const std::function<Rgba(int x, int y)>& f);
  Rgba At(int x, int y) const;  // straight colour
  Canvas Crop(int x, int y, int w, int h) const;
  // 8-bit straight-alpha RGBA rows, top to bottom.
  std::vector<uint8_t> ToRgba8() const;

 private:
  template <typename PaintFn>
  void FillWith(const Path& path, const PaintFn& paint);

  int width_ = 0, height_ = 0;
  std::vector<float> px_;  // premultiplied r, g, b, a
};
