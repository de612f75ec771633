#include "platform/engine/quad_trim.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this many pixels a quad costs the rasteriser less than the look-up.
constexpr double kMinArea = 256;
// How far a corner may lie from the parallelogram of the other three (pixels, texture coordinates).
constexpr float kPositionSlack = 1.0f / 1024;
constexpr float kTexSlack = 1e-6f;

bool Near(float a, float b, float slack) { return std::fabs(a - b) <= slack; }

// The texel indices whose filter taps samples in [low, high] (texels) may read, one texel more on either
// side for the rasteriser's rounding, within [0, size).
void TapRange(double low, double high, int size, int* first, int* end) {
  *first = std::max(0, static_cast<int>(std::floor(low - 0.5)) - 1);
  *end = std::min(size, static_cast<int>(std::floor(high - 0.5)) + 3);
}

// How far from a whole texel a position may lie and still sample texel centres (a filter weight moves by
// 1/256 only past 1/512 of a texel).
constexpr double kCentreSlack = 1.0 / 1024;

bool Whole(double value) { return std::fabs(value - std::round(value)) <= kCentreSlack; }

// Positions p0 -> p1 showing texel coordinates t0 -> t1: one texel a pixel, and a pixel centre k + 0.5 at
// t0 +- (k + 0.5 - p0), which is a texel centre when t0 -+ p0 is whole.
bool OneToOne(double p0, double p1, double t0, double t1) {
  if (p0 == p1 || std::fabs(std::fabs(p1 - p0) - std::fabs(t1 - t0)) > kCentreSlack) return false;
  const bool mirrored = (p1 > p0) != (t1 > t0);
  return Whole(mirrored ? t0 + p0 : t0 - p0);
}

}  // namespace

bool SamplesTexelCentres(const hgeQuad& quad, int width, int height) {
  const hgeVertex* v = quad.v;
  // Corner 0 to 1 along x and u, 0 to 3 along y and v, the opposite edges the same.
  const bool axisAligned = v[0].y == v[1].y && v[3].y == v[2].y && v[0].x == v[3].x && v[1].x == v[2].x &&
                           v[0].ty == v[1].ty && v[3].ty == v[2].ty && v[0].tx == v[3].tx && v[1].tx == v[2].tx;
  const double w = width, h = height;
  return axisAligned && OneToOne(v[0].x, v[1].x, v[0].tx * w, v[1].tx * w) &&
         OneToOne(v[0].y, v[3].y, v[0].ty * h, v[3].ty * h);
}

void QuadTrim::Axis::Params(double low, double high, double* first, double* last) const {
  const double a = (low - from) / (to - from), b = (high - from) / (to - from);
  *first = std::clamp(std::min(a, b), 0.0, 1.0);
  *last = std::clamp(std::max(a, b), 0.0, 1.0);
}

bool QuadTrim::Take(const hgeQuad& quad, int width, int height) {
  const hgeVertex* v = quad.v;
  for (int i = 1; i < 4; ++i) {
    if (v[i].col != v[0].col || v[i].z != v[0].z) return false;
  }
  for (const hgeVertex& corner : quad.v) {
    if (!(corner.tx >= 0 && corner.tx <= 1 && corner.ty >= 0 && corner.ty <= 1)) return false;
  }
  if (!Near(v[0].x + v[2].x, v[1].x + v[3].x, kPositionSlack) ||
      !Near(v[0].y + v[2].y, v[1].y + v[3].y, kPositionSlack) ||
      !Near(v[0].tx + v[2].tx, v[1].tx + v[3].tx, kTexSlack) ||
      !Near(v[0].ty + v[2].ty, v[1].ty + v[3].ty, kTexSlack)) {
    return false;
  }
  const double area = std::fabs((static_cast<double>(v[1].x) - v[0].x) * (static_cast<double>(v[3].y) - v[0].y) -
                                (static_cast<double>(v[1].y) - v[0].y) * (static_cast<double>(v[3].x) - v[0].x));
  if (!(area >= kMinArea)) return false;
  if (v[1].ty == v[0].ty && v[3].tx == v[0].tx && v[1].tx != v[0].tx && v[3].ty != v[0].ty) {
    uAlongFirstEdge_ = true;
    u_ = {static_cast<double>(v[0].tx) * width, static_cast<double>(v[1].tx) * width};
    v_ = {static_cast<double>(v[0].ty) * height, static_cast<double>(v[3].ty) * height};
  } else if (v[1].tx == v[0].tx && v[3].ty == v[0].ty && v[1].ty != v[0].ty && v[3].tx != v[0].tx) {
    uAlongFirstEdge_ = false;
    u_ = {static_cast<double>(v[0].tx) * width, static_cast<double>(v[3].tx) * width};
    v_ = {static_cast<double>(v[0].ty) * height, static_cast<double>(v[1].ty) * height};
  } else {
    return false;
  }
  quad_ = &quad;
  TapRange(u_.Low(), u_.High(), width, &sampled_.left, &sampled_.right);
  TapRange(v_.Low(), v_.High(), height, &sampled_.top, &sampled_.bottom);
  return true;
}

QuadTrim::Cut QuadTrim::CutTo(const TexelRect& visible, hgeQuad* part) const {
  if (visible.Empty()) return Cut::kNothing;
  // A sample at texel coordinate x reads texels floor(x - 0.5) and the one after: those of
  // [left, right) only from x in [left - 0.5, right + 0.5). Half a texel more is kept for rounding.
  const double uLow = std::max(u_.Low(), visible.left - 1.0), uHigh = std::min(u_.High(), visible.right + 1.0);
  const double vLow = std::max(v_.Low(), visible.top - 1.0), vHigh = std::min(v_.High(), visible.bottom + 1.0);
  if (uLow >= uHigh || vLow >= vHigh) return Cut::kNothing;
  if (uLow == u_.Low() && uHigh == u_.High() && vLow == v_.Low() && vHigh == v_.High()) return Cut::kWhole;
  double s0, s1, t0, t1;  // along the edges from corner 0 to 1 and from 0 to 3
  if (uAlongFirstEdge_) {
    u_.Params(uLow, uHigh, &s0, &s1);
    v_.Params(vLow, vHigh, &t0, &t1);
  } else {
    v_.Params(vLow, vHigh, &s0, &s1);
    u_.Params(uLow, uHigh, &t0, &t1);
  }
  const hgeVertex* v = quad_->v;
  const double params[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
  *part = *quad_;
  for (int i = 0; i < 4; ++i) {
    const double s = params[i][0], t = params[i][1];
    auto at = [&](float a0, float a1, float a3) {
      return static_cast<float>(a0 + s * (static_cast<double>(a1) - a0) + t * (static_cast<double>(a3) - a0));
    };
    hgeVertex& corner = part->v[i];
    corner.x = at(v[0].x, v[1].x, v[3].x);
    corner.y = at(v[0].y, v[1].y, v[3].y);
    corner.tx = at(v[0].tx, v[1].tx, v[3].tx);
    corner.ty = at(v[0].ty, v[1].ty, v[3].ty);
  }
  return Cut::kPart;
}
