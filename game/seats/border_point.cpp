// BulletManager::BorderPoint: where a bullet's ray leaves the screen.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/seats/bullet_manager.h"
#include "game/seats/seat_layout.h"
#include "platform/engine/reefcore.h"

namespace {

// An edge crossing of the direction table counts as the ray's exit when it lies this close to it.
constexpr float kExitTolerance = 1.0f;
// How far, in pixels, a ray may stray outside the screen before it counts as having left it.
constexpr double kEdgeSlack = 0.01;

enum class Edge { kTop, kBottom, kLeft, kRight };

struct Screen {
  float w, h;
};

// Aiming angles lie in [pi/2, 5pi/2); others are brought there.
float Normalised(float a) {
  if (a >= kHalfPi && a < kFiveHalfPi) return a;
  float r = std::fmod(a - kHalfPi, kTwoPi);
  if (r < 0) r += kTwoPi;
  r += kHalfPi;
  return r < kFiveHalfPi ? r : kHalfPi;
}

PathPoint2 Crossing(Edge edge, float x, float y, float a, Screen s) {
  switch (edge) {
    case Edge::kTop: return {x + y * std::tan(a), 0};
    case Edge::kBottom: return {x - (s.h - y) * std::tan(a), s.h};
    case Edge::kLeft: return {0, y + x / std::tan(a)};
    default: return {s.w, y - (s.w - x) / std::tan(a)};
  }
}

// The direction table: which of two edges the ray leaves by, chosen by comparing its angle with the
// angle towards the corner between them.
PathPoint2 TablePoint(uint16_t directionClass, float x, float y, float a, Screen s) {
  auto between = [&](PathPoint2 corner, Edge before, Edge after) {
    const float c = HeadingAngle(corner.x, corner.y, x, y);
    return Crossing(a < c ? before : after, x, y, a, s);
  };
  if (directionClass <= 2) {
    return a < kPi ? between({s.w, s.h}, Edge::kRight, Edge::kBottom) : between({0, s.h}, Edge::kBottom, Edge::kLeft);
  }
  if (directionClass <= 5) {
    if (a == kHalfPi) return {s.w, y};
    return a <= kTwoPi ? between({0, 0}, Edge::kLeft, Edge::kTop) : between({s.w, 0}, Edge::kTop, Edge::kRight);
  }
  if (directionClass == 6) {
    return a > kThreeHalfPi ? between({0, 0}, Edge::kLeft, Edge::kTop) : between({0, s.h}, Edge::kBottom, Edge::kLeft);
  }
  if (a == kTwoPi) return {x, 0};
  return a > kTwoPi ? between({s.w, 0}, Edge::kTop, Edge::kRight) : between({s.w, s.h}, Edge::kRight, Edge::kBottom);
}

// The true exit of the ray from a point of the screen (a point outside is taken where it stands), with
// the crossed coordinate exactly on its edge. The screen counts a hair larger here, so that a ray that
// runs along the edge it starts on, turned outwards only by the rounding of its angle, still runs on.
PathPoint2 RayExit(float x, float y, float a, Screen s) {
  const double dx = std::sin(static_cast<double>(a)), dy = -std::cos(static_cast<double>(a));
  constexpr double kNone = std::numeric_limits<double>::infinity();
  const double tx = dx > 1e-9 ? (s.w + kEdgeSlack - x) / dx : dx < -1e-9 ? (-kEdgeSlack - x) / dx : kNone;
  const double ty = dy > 1e-9 ? (s.h + kEdgeSlack - y) / dy : dy < -1e-9 ? (-kEdgeSlack - y) / dy : kNone;
  const double t = std::max(0.0, std::min(tx, ty));
  PathPoint2 exit{static_cast<float>(x + t * dx), static_cast<float>(y + t * dy)};
  if (tx <= ty) exit.x = dx > 0 ? s.w : 0;
  if (ty <= tx) exit.y = dy > 0 ? s.h : 0;
  return exit;
}

PathPoint2 Clamped(PathPoint2 p, Screen s) { return {std::clamp(p.x, 0.0f, s.w), std::clamp(p.y, 0.0f, s.h)}; }

}  // namespace

void BulletManager::BorderPoint(uint16_t directionClass, float x, float y, float angle, float* outX, float* outY) {
  HGE* engine = hgeCreate(HGE_VERSION);
  const Screen s{static_cast<float>(engine->System_GetState(HGE_SCREENWIDTH)),
                 static_cast<float>(engine->System_GetState(HGE_SCREENHEIGHT))};
  engine->Release();
  PathPoint2 end{std::isfinite(x) ? x : 0, std::isfinite(y) ? y : 0};
  end = Clamped(end, s);
  if (std::isfinite(angle)) {
    const float a = Normalised(angle);
    const PathPoint2 table = TablePoint(directionClass, end.x, end.y, a, s);
    const PathPoint2 exit = RayExit(end.x, end.y, a, s);
    const bool fits = std::fabs(table.x - exit.x) <= kExitTolerance && std::fabs(table.y - exit.y) <= kExitTolerance;
    end = Clamped(fits ? table : exit, s);
  }
  *outX = end.x;
  *outY = end.y;
}
