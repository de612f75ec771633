/*
 * Builds the formation tables: for each formation type, a list of straight paths sampled at steps
 * scaled to the window. The helpers in formation scale design numbers to the window, sample lines
 * and circles and draw random numbers. Each builder fills one slot of tables_ and mirrors its
 * layout for a top-row view. The columns builder also works out where each column stops and how
 * long the crossers wait, and FreeAll releases the paths and resets those timings.
 */
#include "game/targets/formation_tables.h"

#include <algorithm>
#include <cmath>

#include "game/targets/formation_layout.h"

namespace formation {

// A 1366 x 768 window gives 1, 1 and 1; a 2732 x 768 one gives sx 2, sy 1 and a 2.
Scale ScaleOf(const FormationScreen& s) {
  const double w = s.width, h = s.height;
  return {StoreSingle(w / kDesignWidth), StoreSingle(h / kDesignHeight),
          StoreSingle(w * h / (static_cast<double>(kDesignWidth) * kDesignHeight))};
}

FormationPath Line(float x0, float y0, float x1, float y1, float step) {
  const float xs[2] = {x0, x1};
  const float ys[2] = {y0, y1};
  FormationPath path;
  SampleLinePath(xs, ys, 2, path, step);
  return path;
}

std::vector<PathPoint2> Circle(float cx, float cy, float r, int32_t n) {
  std::vector<PathPoint2> points(static_cast<size_t>(std::max(n, 0)));
  points.resize(CirclePoints(cx, cy, r, points.data(), points.size(), n));
  return points;
}

int32_t RandomBelow(const std::function<int()>& random, int32_t n) {
  const int value = random();
  return n > 0 ? value % n : 0;
}

float RandomSign(const std::function<int()>& random) { return (random() & 1) != 0 ? 1.0f : -1.0f; }

}  // namespace formation

using namespace formation;

namespace {

// A ring's points as lines to a fixed x, appended to the table.
void AppendRingLines(std::vector<FormationPath>& table, const std::vector<PathPoint2>& ring, float endX,
                     float step) {
  for (const PathPoint2& p : ring) table.push_back(Line(p.x, p.y, endX, p.y, step));
}

// A ring centre at distance d from (cx, cy) along the angle.
PathPoint2 Offset(float cx, float cy, float d, float angle) {
  return {StoreSingle(cx + d * std::cos(static_cast<double>(angle))),
          StoreSingle(cy + d * std::sin(static_cast<double>(angle)))};
}

}  // namespace

// Brings t into [0, 2pi): -7 becomes -0.717 in the first loop, then 5.566.
float NormalizeAngle(float t) {
  while (t <= -kTwoPi) t = StoreSingle(static_cast<double>(t) + kTwoPi);
  if (t < 0) t = StoreSingle(static_cast<double>(t) + kTwoPi);
  while (t >= kTwoPi) t = StoreSingle(static_cast<double>(t) - kTwoPi);
  return t;
}

// Gives the point on the heading's line through (x, y), 300 pixels beyond the left edge for
// headings in [pi/2, 3pi/2) and beyond the right edge otherwise; the height is unused. Heading pi
// from (500, 200) gives (-300, 200).
PathPoint2 ExitPoint(float width, float, float x, float y, float heading) {
  constexpr double kBeyond = 300;
  const float t = NormalizeAngle(heading);
  const double slope = std::tan(static_cast<double>(t));
  if (t >= kHalfPi && t < 3 * kPi / 2) return {static_cast<float>(-kBeyond), StoreSingle(y - (x + kBeyond) * slope)};
  return {StoreSingle(width + kBeyond), StoreSingle(y + (width + kBeyond - x) * slope)};
}

void FormationTables::Build(const FormationScreen& screen, int32_t fps, const std::function<int()>& random) {
  BuildWaveTable(screen);
  BuildColumnsTable(screen, random);
  BuildTwinRingsTable(screen);
  BuildDiagonalsTable(screen);
  BuildWheelsTable(screen);
  BuildStadiumTable(screen, fps);
}

void FormationTables::FreeAll() {
  for (auto& table : tables_) std::vector<FormationPath>().swap(table);
  columnPause_.fill(0);
  columnPauseUpdates_ = 0;
  crosserWait_ = 0;
}

// An out-of-range type gets a shared empty table, so callers can iterate it without a check.
const std::vector<FormationPath>& FormationTables::Table(int32_t type) const {
  static const std::vector<FormationPath> kNone;
  return type >= 0 && type < kTypes ? tables_[type] : kNone;
}

// Five rings and a centre just beyond the right edge cross to the left (mirrored: from the left).
void FormationTables::BuildWaveTable(const FormationScreen& s) {
  const Scale k = ScaleOf(s);
  const float g = s.topRow ? -1.0f : 1.0f;
  const float step = StoreSingle(1.5 * k.sx);
  // At a height of 768 the radius is 264; the centre starts one radius beyond the right edge, so
  // the big ring just touches it, and every line ends at x = -2 radii.
  const float radius = StoreSingle((s.height - 240.0 * k.sy) / 2);
  const float r = g * radius;
  const float cx = s.topRow ? -radius : StoreSingle(static_cast<double>(s.width) + radius);
  const float cy = StoreSingle(s.height / 2.0);
  const float endX = s.topRow ? StoreSingle(s.width + 2.0 * radius) : StoreSingle(-2.0 * radius);
  const float half = StoreSingle(r / 2.0), third = StoreSingle(r / 3.0), quarter = StoreSingle(r / 4.0);

  std::vector<FormationPath>& table = tables_[0];
  table.clear();
  AppendRingLines(table, Circle(cx, cy, r, 100), endX, step);
  const struct {
    float angle;
    int32_t n;
  } small[] = {{-3 * kPi / 4, 17}, {-kPi / 4, 17}, {3 * kPi / 4, 30}, {kPi / 4, 30}};
  for (const auto& ring : small) {
    const PathPoint2 c = Offset(cx, cy, half, ring.angle);
    AppendRingLines(table, Circle(c.x, c.y, third, ring.n), endX, step);
  }
  AppendRingLines(table, Circle(cx, cy, quarter, 15), endX, step);
  table.push_back(Line(cx, cy, endX, cy, step));
  for (PathPoint3& p : table.back()) p.angle = 0;
}

// 100 columns down and up with jitter, and 14 crossers along two lines; then where the columns stop.
void FormationTables::BuildColumnsTable(const FormationScreen& s, const std::function<int()>& random) {
  const Scale k = ScaleOf(s);
  const float w = s.width, h = s.height;
  const float step = StoreSingle(3.0 * k.a);
  const float margin = StoreSingle(13.5 * k.sx);
  // Fifty columns fill the width inside the margins: at 1366 wide the margin is 13.5 and a column
  // 26.78, so the jitter stays below 13 pixels and the start delay below 195.
  const float colW = StoreSingle((w - 2.0 * margin) * 0.02);
  const int32_t jx = static_cast<int32_t>(colW / 2);
  const int32_t jy = 3 * static_cast<int32_t>(65 * k.sy);

  std::vector<FormationPath>& table = tables_[1];
  table.clear();
  for (int32_t i = 0; i < kColumns; ++i) {
    // Columns i and i + 50 share a slot: in a bottom-row view the first fifty run down and the
    // others up.
    const int32_t c = i % 50;
    const float sign = RandomSign(random);
    const int32_t jitter = RandomBelow(random, jx);
    const float v = static_cast<float>(RandomBelow(random, jy));
    float x = StoreSingle(margin + c * static_cast<double>(colW) + colW / 2.0 + sign * jitter);
    // A top-row view turns the layout: the downward columns run upward from the mirrored x.
    const bool downward = (i < 50) != s.topRow;
    if (s.topRow) x = StoreSingle(static_cast<double>(w) - x);
    if (downward)
      table.push_back(Line(x, StoreSingle(-65.0 - v), x, StoreSingle(h + 65.0), step));
    else
      table.push_back(Line(x, StoreSingle(h + 65.0 + v), x, -65.0f, step));
  }

  // Crosser j starts the running sum of offsets beyond one edge and ends its own offset beyond the
  // other: at sx 1, crosser 0 runs from -270 to w + 270 and crosser 1 from -496 to w + 226.
  static constexpr int32_t kOffsets[7] = {270, 226, 375, 420, 540, 454, 600};
  float along[7], beyond[7];
  int32_t sum = 0;
  for (int j = 0; j < 7; ++j) {
    sum += kOffsets[j];
    along[j] = StoreSingle(static_cast<double>(k.sx) * kOffsets[j]);
    beyond[j] = StoreSingle(static_cast<double>(k.sx) * sum);
  }
  const float upperY = StoreSingle(h / 2.0 - 125.0 * k.sy);
  const float lowerY = StoreSingle(h / 2.0 + 125.0 * k.sy);
  auto rightward = [&](int j) { return Line(-beyond[j], upperY, StoreSingle(w + 1.0 * along[j]), upperY, step); };
  auto leftward = [&](int j) { return Line(StoreSingle(w + 1.0 * beyond[j]), lowerY, -along[j], lowerY, step); };
  // The first seven crossers take one line and the next seven the other; a top-row view swaps
  // which direction comes first.
  for (int j = 0; j < 7; ++j) table.push_back(s.topRow ? leftward(j) : rightward(j));
  for (int j = 0; j < 7; ++j) table.push_back(s.topRow ? rightward(j) : leftward(j));

  // A column stops at its first point past 180 design rows from its start edge, moved by a random
  // shift of ±(16.25 plus 0 to 15) at sy 1, so a downward column stops between about 149 and 211.
  const float q = StoreSingle(65.0 * k.sy / 4);
  const int32_t qi = static_cast<int32_t>(q);
  const float line = StoreSingle(180.0 * k.sy);
  int32_t latest = 0;
  for (int32_t i = 0; i < kColumns; ++i) {
    const FormationPath& path = table[i];
    const bool downward = (i < 50) != s.topRow;
    // A column that never passes the threshold stops at its last point.
    int32_t at = path.empty() ? 0 : static_cast<int32_t>(path.size()) - 1;
    for (size_t p = 0; p < path.size(); ++p) {
      const float sign = RandomSign(random);
      const double shift = sign * (static_cast<double>(RandomBelow(random, qi)) + q);
      const float sf = StoreSingle(shift);
      const bool passed = downward ? path[p].y >= line + static_cast<double>(sf)
                                   : path[p].y < static_cast<double>(h) - line - sf;
      if (passed) {
        at = static_cast<int32_t>(p);
        break;
      }
    }
    columnPause_[i] = at;
    latest = std::max(latest, at);
  }
  // The crossers wait until one update after the latest column stop.
  crosserWait_ = latest + 1;
  // The pause lasts as many updates as the longest crosser path has points.
  columnPauseUpdates_ = static_cast<int32_t>(Line(-beyond[6], 0, StoreSingle(w + 1.0 * along[6]), 0, step).size());
}

// Two sets of three rings and a centre, one from beyond each side, crossing to the other side.
void FormationTables::BuildTwinRingsTable(const FormationScreen& s) {
  const Scale k = ScaleOf(s);
  const float g = s.topRow ? -1.0f : 1.0f;
  const float step = StoreSingle(1.5 * k.sx);
  const float radius = StoreSingle((s.height - 240.0 * k.sy) / 2);
  const float cy = StoreSingle(s.height / 2.0);
  const float rightX = StoreSingle(static_cast<double>(s.width) + radius);
  const float farRight = StoreSingle(s.width + 2.0 * radius);
  const float farLeft = StoreSingle(-2.0 * radius);

  std::vector<FormationPath>& table = tables_[2];
  table.clear();
  // The first set starts on the right and flies left; a top-row view exchanges the sides.
  auto set = [&](float cx, float endX) {
    // Rings of 50, 40 and 30 points at the full, 0.8 and 0.6 radius, plus a centre line, make 121
    // paths per set.
    const float r = g * radius;
    AppendRingLines(table, Circle(cx, cy, r, 50), endX, step);
    AppendRingLines(table, Circle(cx, cy, StoreSingle(0.8 * r), 40), endX, step);
    AppendRingLines(table, Circle(cx, cy, StoreSingle(0.6 * r), 30), endX, step);
    table.push_back(Line(cx, cy, endX, cy, step));
  };
  if (s.topRow) {
    set(-radius, farRight);
    set(rightX, farLeft);
  } else {
    set(rightX, farLeft);
    set(-radius, farRight);
  }
}
