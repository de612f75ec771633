/*
 * Computes the sampled paths, distances, headings and rotated hit boxes used by moving objects.
 * Arithmetic runs in double, and each value that is kept is rounded through Single (StoreSingle),
 * so the stored coordinates and angles are the same float bits everywhere. The line and Bezier
 * samplers first release the caller's vector and then append points. The circle and stadium
 * writers fill a caller's array up to room. The PathPoint3 variants also store the direction from
 * the previous point, computed as an acos of a rounded cosine rather than atan2.
 */
#include "game/geometry/path_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
// Angle given to a path's first point and to any step of zero length.
constexpr float kStartAngle = 1.0f;
// The plain Bezier steps t by 0.01, about a hundred evaluations.
constexpr float kBezierStep2 = 0.01f;
// With angles, t steps by 1e-5, about 100000 evaluations, which minStep then thins out.
constexpr float kBezierStep3 = 0.00001f;

float Single(double v) { return StoreSingle(v); }

// Distances that are compared, not stored, stay in double.
double Distance(float x1, float y1, float x2, float y2) {
  const double dx = static_cast<double>(x1) - x2;
  const double dy = static_cast<double>(y1) - y2;
  return std::sqrt(dx * dx + dy * dy);
}

// Clamping keeps acos defined when rounding pushes a ratio just past ±1; 1.0000001 would otherwise
// give NaN.
double ClampedAcos(double ratio) { return std::acos(std::clamp(ratio, -1.0, 1.0)); }

// Multiplies modulo 2^32 through unsigned types, so overflow wraps instead of being undefined.
int32_t WrappingMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Returns m! modulo 2^32 as a signed value; 0 and negative m give 1. From 34! on, the wrapped
// product is 0 (34! holds 2^32), and that 0 is reported as 1.
int32_t Factorial(int32_t m) {
  int32_t product = 1;
  for (int32_t i = m; i > 0; --i) product = WrappingMul(product, i);
  return product == 0 ? 1 : product;
}

// Angle of the step (dx, dy) of length d > 0: atan2(dy, dx) through acos of a single-precision cosine.
float DirectionAngle(double dx, double dy, double d) {
  // Example: step (0, -2) gives c = 0, a = pi/2, and dy < 0 returns -pi/2.
  const float c = Single(dx / d);
  const double a = ClampedAcos(c);
  return Single(dy >= 0 ? a : -a);
}

// Direction from the previous point to (x, y), or the start angle when they coincide.
float StepAngle(const PathPoint3& previous, float x, float y) {
  const double dx = static_cast<double>(x) - previous.x;
  const double dy = static_cast<double>(y) - previous.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  return d > 0 ? DirectionAngle(dx, dy, d) : kStartAngle;
}

template <typename Point>
void Release(std::vector<Point>& out) {
  // Swapping with an empty vector frees the capacity, not just the elements.
  std::vector<Point>().swap(out);
}

template <typename Point>
void Append(std::vector<Point>& out, float x, float y) {
  if constexpr (std::is_same_v<Point, PathPoint3>) {
    const float angle = out.empty() ? kStartAngle : StepAngle(out.back(), x, y);
    out.push_back({x, y, angle});
  } else {
    out.push_back({x, y});
  }
}

template <typename Point>
bool SampleLine(const float* xs, const float* ys, int32_t count, std::vector<Point>& out, float step) {
  Release(out);
  // Fewer than two points, or a step that is not positive (NaN included), yields an empty path and
  // success.
  if (count < 2 || !(step > 0)) return true;
  const float x0 = xs[0], y0 = ys[0];
  const float ex = xs[count - 1], ey = ys[count - 1];
  const float length = PointDistance(ex, ey, x0, y0);
  if (!(length > 0)) return true;
  // The cap is checked before sampling: a 10 px line at step 0.00001 needs about a million points
  // and is refused with out left empty.
  if (static_cast<double>(length) / step + 2 > static_cast<double>(kMaxPathPoints)) return false;

  // Only the first and last points count. theta is measured from the vertical, so its sine is the
  // x share and its cosine the y share, signed by the direction. For (0,0) to (3,4): theta =
  // acos(4/5), ux = 0.6, uy = 0.8.
  const double theta = ClampedAcos(std::fabs(static_cast<double>(ey) - y0) / length);
  const float s = Single(std::sin(theta));
  const float c = Single(std::cos(theta));
  const double ux = ex < x0 ? -s : s;
  const double uy = ey < y0 ? -c : c;

  Append(out, x0, y0);
  for (;;) {
    // Point k lies k steps from the start; step 1 in the example gives (0.6,0.8), (1.2,1.6), …
    // (3,4).
    const double along = static_cast<double>(out.size()) * static_cast<double>(step);
    const float x = Single(x0 + along * ux);
    const float y = Single(y0 + along * uy);
    Append(out, x, y);
    // Stops at the first point that is not short of the end, or at the cap; in the example that is
    // the sixth point, at distance 5.
    if (!(Distance(x, y, x0, y0) < length) || out.size() >= kMaxPathPoints) break;
  }
  // The last point is moved to the exact end, possibly nearer than one step to its neighbour; for
  // PathPoint3 it keeps the angle of the unmoved point.
  out.back().x = ex;
  out.back().y = ey;
  return true;
}

// Holds C(n,0..n); count 4 gives n = 3 and the row 1, 3, 3, 1.
std::vector<double> BinomialRow(int32_t n) {
  std::vector<double> row(static_cast<size_t>(n) + 1);
  for (int32_t i = 0; i <= n; ++i) row[i] = Binomial(n, i);
  return row;
}

// B_i = C(n, i) t^i (1 - t)^(n - i), the powers formed by repeated multiplication.
double BernsteinTerm(const std::vector<double>& binomials, int32_t i, float t, float u) {
  const int32_t n = static_cast<int32_t>(binomials.size()) - 1;
  double tp = 1, up = 1;
  for (int32_t j = 0; j < i; ++j) tp *= t;
  for (int32_t j = 0; j < n - i; ++j) up *= u;
  return binomials[i] * tp * up;
}

// A candidate is kept only when it lies at least minStep from the last kept point.
bool KeepSample(float lastX, float lastY, float x, float y, float minStep) {
  return Distance(x, y, lastX, lastY) >= minStep;
}

}  // namespace

// Example: C(4,2) = 24 / (2·2) = 6.
int32_t Binomial(int32_t n, int32_t k) {
  const int32_t numerator = Factorial(n);
  int32_t divisor = WrappingMul(Factorial(k), Factorial(n - k));
  // A wrapped divisor of 0 becomes 1, so the division cannot fault.
  if (divisor == 0) divisor = 1;
  // Division by -1 is done as a wrapping multiply, so INT32_MIN / -1 does not trap.
  if (divisor == -1) return WrappingMul(numerator, -1);
  return numerator / divisor;
}

float PointDistance(float x1, float y1, float x2, float y2) { return Single(Distance(x1, y1, x2, y2)); }

// Example: from (0,0) towards (1,0), a = 0 and y1 ≥ y2, so the result is pi/2. Towards (0,-1), a =
// pi/2 becomes 3pi/2, giving 2pi.
float HeadingAngle(float x1, float y1, float x2, float y2) {
  const float dx = Single(static_cast<double>(x1) - x2);
  const double dy = static_cast<double>(y1) - y2;
  const float d = Single(std::sqrt(static_cast<double>(dx) * dx + dy * dy));
  if (d == 0) return 0;
  double a = ClampedAcos(static_cast<double>(dx) / d);
  if (y1 < y2) a = kTwoPi - a;
  return Single(a + kHalfPi);
}

// n ≤ 0 writes nothing. Points start at (cx+r, cy) and turn towards +y; n = 4 gives the right,
// lower, left and upper points in that order.
size_t CirclePoints(float cx, float cy, float r, PathPoint2* out, size_t room, int32_t n) {
  if (n <= 0) return 0;
  const float step = Single(static_cast<double>(kTwoPi) / n);
  const size_t written = std::min(static_cast<size_t>(n), room);
  for (size_t i = 0; i < written; ++i) {
    const double a = static_cast<double>(i) * step;
    out[i] = {Single(cx + static_cast<double>(r) * std::cos(a)), Single(cy + static_cast<double>(r) * std::sin(a))};
  }
  return written;
}

// Each angle is the direction of the chord from the point angleDelta earlier on the circle to this
// one. With angleDelta 0 the chord has no length and the angle is pi/2.
size_t CirclePointsWithAngles(float cx, float cy, float r, PathPoint3* out, size_t room, int32_t n,
                              float startAngle, float angleDelta) {
  if (n < 1) return 0;
  const float step = Single(static_cast<double>(kTwoPi) / n);
  const size_t written = std::min(static_cast<size_t>(n), room);
  for (size_t i = 0; i < written; ++i) {
    const double a = static_cast<double>(i) * step + startAngle;
    const double b = a - angleDelta;
    const float qx = Single(cx + static_cast<double>(r) * std::cos(b));
    const float qy = Single(cy + static_cast<double>(r) * std::sin(b));
    const float x = Single(cx + static_cast<double>(r) * std::cos(a));
    const float y = Single(cy + static_cast<double>(r) * std::sin(a));
    const double dx = static_cast<double>(x) - qx;
    const double dy = static_cast<double>(y) - qy;
    const double d = std::sqrt(dx * dx + dy * dy);
    out[i] = {x, y, d == 0 ? kHalfPi : DirectionAngle(dx, dy, d)};
  }
  return written;
}

// Traces a right half-circle centred at (cx+r, cy), a bottom edge at cy+r, a left half-circle
// centred at (cx-r, cy), a top edge at cy-r, and back. That is m + 2·side points: total 20 with
// arcCount 8 gives 2 + 6 + 4 + 6 + 2.
size_t StadiumPoints(float cx, float cy, float r, PathPoint2* out, size_t room, int32_t total,
                     int32_t arcCount) {
  if (total <= 0 || arcCount <= 0) return 0;
  const int32_t m = arcCount;
  const float step = Single(static_cast<double>(kTwoPi) / m);
  const int32_t quarter = m / 4;
  const int32_t threeQuarters = (3 * m) / 4;
  const int32_t side = (total - m) / 2;
  const double rr = r;
  size_t written = 0;
  auto put = [&](double x, double y) {
    if (written < room) out[written++] = {Single(x), Single(y)};
  };
  auto rightArc = [&](int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
      const double a = static_cast<double>(i) * step;
      put(cx + (std::cos(a) + 1) * rr, cy + rr * std::sin(a));
    }
  };
  rightArc(0, quarter);
  // The bottom edge runs leftwards from cx+r, side points, stopping one spacing short of cx-r.
  for (int32_t j = 0; j < side; ++j) put(cx + rr - j * (2 * rr) / side, cy + rr);
  for (int32_t i = quarter; i < threeQuarters; ++i) {
    const double a = static_cast<double>(i) * step;
    put(cx - rr + rr * std::cos(a), cy + rr * std::sin(a));
  }
  // The top edge runs rightwards from cx-r.
  for (int32_t j = 0; j < side; ++j) put(cx - rr + j * (2 * rr) / side, cy - rr);
  rightArc(threeQuarters, m);
  return written;
}

bool SampleLinePath(const float* xs, const float* ys, int32_t count, std::vector<PathPoint2>& out, float step) {
  return SampleLine(xs, ys, count, out, step);
}

bool SampleLinePath(const float* xs, const float* ys, int32_t count, std::vector<PathPoint3>& out, float step) {
  return SampleLine(xs, ys, count, out, step);
}

bool SampleBezierPath(const float* xs, const float* ys, int32_t count, std::vector<PathPoint2>& out,
                      float minStep) {
  Release(out);
  if (count <= 0) return true;
  const int32_t n = count - 1;
  const std::vector<double> binomials = BinomialRow(n);
  // t is rounded after each step. The first sample is always kept; later ones need minStep of
  // distance.
  for (float t = 0; t <= 1; t = Single(static_cast<double>(t) + kBezierStep2)) {
    const float u = Single(1.0 - t);
    double x = 0, y = 0;
    for (int32_t i = 0; i <= n; ++i) {
      const double b = BernsteinTerm(binomials, i, t, u);
      x += b * xs[i];
      y += b * ys[i];
    }
    const float sx = Single(x), sy = Single(y);
    if (out.empty() || KeepSample(out.back().x, out.back().y, sx, sy, minStep)) out.push_back({sx, sy});
  }
  return true;
}

bool SampleBezierPath(const float* xs, const float* ys, int32_t count, std::vector<PathPoint3>& out,
                      float minStep) {
  Release(out);
  if (count <= 0) return true;
  const int32_t n = count - 1;
  const std::vector<double> binomials = BinomialRow(n);
  // The first point is the first control point itself. The t = 0 sample equals it, so that sample
  // is kept only when minStep ≤ 0.
  out.push_back({xs[0], ys[0], kStartAngle});
  for (float t = 0; t < 1; t = Single(static_cast<double>(t) + kBezierStep3)) {
    const float u = Single(1.0 - t);
    float x = 0, y = 0;
    for (int32_t i = 0; i <= n; ++i) {
      const double b = BernsteinTerm(binomials, i, t, u);
      // Here the sum is rounded after each term, unlike the plain sampler's double sum.
      x = Single(x + b * xs[i]);
      y = Single(y + b * ys[i]);
    }
    if (KeepSample(out.back().x, out.back().y, x, y, minStep)) Append(out, x, y);
  }
  return true;
}

// Corners run (-w/2,-h/2), (w/2,-h/2), (w/2,h/2), (-w/2,h/2), rotated by angle and moved to (cx,
// cy). A 10×4 box at the origin with angle 0 gives (-5,-2), (5,-2), (5,2), (-5,2).
void RotatedQuad::Build(float width, float height, float cx, float cy, float angle) {
  const double hw = width / 2.0, hh = height / 2.0;
  const double c = Single(std::cos(static_cast<double>(angle)));
  const double s = std::sin(static_cast<double>(angle));
  const double local[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  for (int i = 0; i < 4; ++i) {
    const double lx = local[i][0], ly = local[i][1];
    p[i] = {Single(lx * c - ly * s + cx), Single(lx * s + ly * c + cy)};
  }
}

// Each edge's cross-product sign tells which side the point is on. The point is inside unless two
// edges disagree; a zero (on the edge's line) counts for neither side.
bool RotatedQuad::PointInQuad(float x, float y) const {
  int positive = 0, negative = 0;
  for (int e = 0; e < 4; ++e) {
    const PathPoint2& from = p[(e + 3) % 4];
    const PathPoint2& to = p[e];
    const double v = (static_cast<double>(to.y) - from.y) * (static_cast<double>(x) - from.x) -
                     (static_cast<double>(to.x) - from.x) * (static_cast<double>(y) - from.y);
    if (v > 0) ++positive;
    if (v < 0) ++negative;
  }
  return !(positive > 0 && negative > 0);
}
