#pragma once
// What the formation table builders share: the scale factors of a window and the straight-line paths
// they are made of. Every named quantity is a float, rounded once where it is stored.

#include <cstdint>
#include <vector>

#include "game/geometry/path_geometry.h"
#include "game/targets/formation_tables.h"

namespace formation {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kDesignWidth = 1366.0f;
constexpr float kDesignHeight = 768.0f;

struct Scale {
  float sx;  // W / 1366
  float sy;  // H / 768
  float a;   // W x H / (1366 x 768)
};

Scale ScaleOf(const FormationScreen& screen);

// The straight path from (x0, y0) to (x1, y1) sampled every step; empty when it cannot be built.
FormationPath Line(float x0, float y0, float x1, float y1, float step);

// n circle points (room for them is made here).
std::vector<PathPoint2> Circle(float cx, float cy, float r, int32_t n);

// A rand() value reduced modulo n; 0 when n is not positive (the value is drawn all the same, so the
// sequence of draws does not depend on the window size).
int32_t RandomBelow(const std::function<int()>& random, int32_t n);
// +1 when rand() is odd, else -1.
float RandomSign(const std::function<int()>& random);

}  // namespace formation
