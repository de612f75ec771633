#pragma once
// Paths and collision shapes of every moving object: target paths, formation tables, bullets, coins,
// the lock line, the cannons' aim and the rotated hit boxes. Screen pixels, y downwards, radians.
// Results must be identical on every client, so each value is rounded to float exactly where noted.

#include <cstddef>
#include <cstdint>
#include <vector>

struct PathPoint2 {
  float x;
  float y;
};

// angle: direction of travel from +x towards +y, in radians.
struct PathPoint3 {
  float x;
  float y;
  float angle;
};

// Rounds to float and keeps the rounding: the empty asm makes the float itself the input of what follows,
// so the optimiser cannot carry the double on (as it may when it merges a sin and a cos of one angle and
// vectorises their uses). Every client must compute the same bits.
inline float StoreSingle(double v) {
  float rounded = static_cast<float>(v);
  asm("" : "+x"(rounded));
  return rounded;
}

// A path longer than this is refused: it can only come from a step too small to be meant.
constexpr size_t kMaxPathPoints = 1u << 18;

int32_t Binomial(int32_t n, int32_t k);
float PointDistance(float x1, float y1, float x2, float y2);
// The turn of a sprite drawn facing -y so that it faces from (x2, y2) towards (x1, y1); in [pi/2, 5pi/2).
float HeadingAngle(float x1, float y1, float x2, float y2);

// The point writers never write more than room points; they return how many they wrote.
size_t CirclePoints(float cx, float cy, float r, PathPoint2* out, size_t room, int32_t n);
size_t CirclePointsWithAngles(float cx, float cy, float r, PathPoint3* out, size_t room, int32_t n,
                              float startAngle, float angleDelta);
size_t StadiumPoints(float cx, float cy, float r, PathPoint2* out, size_t room, int32_t total,
                     int32_t arcCount);

// The samplers empty out first. They return false, leaving out empty, when the path would exceed
// kMaxPathPoints.
bool SampleLinePath(const float* xs, const float* ys, int32_t count, std::vector<PathPoint2>& out, float step);
bool SampleLinePath(const float* xs, const float* ys, int32_t count, std::vector<PathPoint3>& out, float step);
bool SampleBezierPath(const float* xs, const float* ys, int32_t count, std::vector<PathPoint2>& out,
                      float minStep);
bool SampleBezierPath(const float* xs, const float* ys, int32_t count, std::vector<PathPoint3>& out,
                      float minStep);

// Corners p[0..3]; a new quad has all corners at 0.
struct RotatedQuad {
  PathPoint2 p[4] = {};

  void Build(float width, float height, float cx, float cy, float angle);
  // Points on an edge are inside; the corners' winding does not matter.
  bool PointInQuad(float x, float y) const;
};
