// The formation tables whose members turn, hold or fly along the diagonals: tables 3, 4 and 5.
#include <algorithm>
#include <cmath>

#include "game/targets/formation_layout.h"
#include "game/targets/formation_tables.h"

using namespace formation;

namespace {

// One row of the diagonals: entry point, aim point and end point.
struct DiagonalRow {
  PathPoint2 entry, aim, end;
};

// Rows 1-4; rows 5-8 are their point mirrors (rows k and k + 4 exchange for a top-row view).
std::array<DiagonalRow, 8> DiagonalRows(float w, float h, float half, float sp, float length) {
  auto f = [](double v) { return StoreSingle(v); };
  const std::array<DiagonalRow, 4> first = {{
      {{0, f(h - half)}, {f(w - half), 0}, {f(w - half + sp), -length}},
      {{half, h}, {w, half}, {f(w + 1.0 * sp), f(half - 1.0 * length)}},
      {{f(w - half), h}, {0, half}, {-sp, f(half - 1.0 * length)}},
      {{w, f(h - half)}, {half, 0}, {f(half - 1.0 * sp), -length}},
  }};
  std::array<DiagonalRow, 8> rows;
  for (int r = 0; r < 4; ++r) {
    rows[r] = first[r];
    auto mirror = [&](PathPoint2 p) { return PathPoint2{f(w - 1.0 * p.x), f(h - 1.0 * p.y)}; };
    rows[r + 4] = {mirror(first[r].entry), mirror(first[r].aim), mirror(first[r].end)};
  }
  return rows;
}

// A ring of the wheels table: its centre (left or right), radius and the last rotation angle.
struct WheelRing {
  bool left;
  float radiusCut;  // subtracted from R0, in units of the area factor
  int32_t n;
  float lastAngle;
};

constexpr float kRotationStep = 0.02617994f;

// Calls emit(phi) for phi = 0, delta, 2 delta, ... while phi <= last; phi is accumulated in single
// precision and the sum is compared before it is rounded.
template <typename Emit>
void ForEachRotation(float last, Emit emit) {
  float phi = 0;
  for (;;) {
    emit(phi);
    const double next = static_cast<double>(phi) + kRotationStep;
    if (!(next <= last)) break;
    phi = StoreSingle(next);
  }
}

// Appends the flight from the element's last point out of the screen along its last heading.
void AppendExit(FormationPath& path, const FormationScreen& s, float step) {
  if (path.empty()) return;
  const PathPoint3 last = path.back();
  const float t = NormalizeAngle(last.angle);
  const PathPoint2 e = ExitPoint(s.width, s.height, last.x, last.y, t);
  FormationPath exit = Line(last.x, last.y, e.x, e.y, step);
  for (size_t i = 0; i < exit.size() && i < 2; ++i) exit[i].angle = t;
  path.insert(path.end(), exit.begin(), exit.end());
}

// A stadium outline of `total` points, `arcs` of them on the arcs.
std::vector<PathPoint2> Stadium(float cx, float cy, float r, int32_t total, int32_t arcs) {
  std::vector<PathPoint2> points(static_cast<size_t>(total));
  points.resize(StadiumPoints(cx, cy, r, points.data(), points.size(), total, arcs));
  return points;
}

// `hold` copies of the line's start facing where the line ends, then the line.
FormationPath HoldThenLeave(FormationPath line, int32_t hold) {
  if (line.empty()) return line;
  const float heading = line.back().angle;
  for (size_t i = 0; i < line.size() && i < 3; ++i) line[i].angle = heading;
  FormationPath path(static_cast<size_t>(hold), PathPoint3{line.front().x, line.front().y, heading});
  path.insert(path.end(), line.begin(), line.end());
  return path;
}

}  // namespace

// Eight rows of five fly in along the screen's diagonals.
void FormationTables::BuildDiagonalsTable(const FormationScreen& s) {
  const Scale k = ScaleOf(s);
  const float w = s.width, h = s.height;
  const float step = StoreSingle(3.0 * k.a);
  const float sp = StoreSingle(512.0 * k.sx);
  const float length = StoreSingle(304.0 * k.sy);
  const float half = StoreSingle(length / 2.0);
  const double spanX = static_cast<double>(w) - half, spanY = static_cast<double>(h) - half;
  const float diagonal = StoreSingle(std::sqrt(spanX * spanX + spanY * spanY));
  const double theta = diagonal > 0 ? std::acos(std::clamp(spanX / diagonal, -1.0, 1.0)) : 0;
  const float ux = StoreSingle(std::cos(theta)), uy = StoreSingle(std::sin(theta));
  const std::array<DiagonalRow, 8> rows = DiagonalRows(w, h, half, sp, length);

  std::vector<FormationPath>& table = tables_[3];
  table.clear();
  for (int r = 0; r < 8; ++r) {
    const DiagonalRow& row = rows[s.topRow ? (r + 4) % 8 : r];
    const double dx = row.aim.x < row.entry.x ? -ux : ux;
    const double dy = row.aim.y < row.entry.y ? -uy : uy;
    for (int j = 0; j < 5; ++j) {
      const double back = (0.5 + j) * sp;
      table.push_back(Line(StoreSingle(row.entry.x - back * dx), StoreSingle(row.entry.y - back * dy), row.end.x,
                           row.end.y, step));
    }
  }
}

// Eight rings turn about two centres and two targets spin on the spot, then every member flies out.
void FormationTables::BuildWheelsTable(const FormationScreen& s) {
  const Scale k = ScaleOf(s);
  const float g = s.topRow ? -1.0f : 1.0f;
  const float r0 = StoreSingle((s.height - 200.0 * k.a) / 2);
  const float cy = StoreSingle(s.height / 2.0);
  const float leftX = StoreSingle(s.width / 4.0), rightX = StoreSingle(3.0 * s.width / 4.0);
  // A top-row view exchanges the centres and negates the radii.
  auto centreX = [&](bool left) { return left != s.topRow ? leftX : rightX; };
  static constexpr WheelRing kRings[] = {
      {true, 0, 40, 12.56637f},     {false, 0, 40, 14.13717f},     {false, 34.5f, 40, 15.70796f},
      {true, 36, 40, 16.49336f},    {true, 92, 24, 17.27876f},     {false, 93, 24, 17.80236f},
      {false, 158, 13, 18.32596f},  {true, 160, 13, 18.84956f},
  };

  std::vector<FormationPath>& table = tables_[4];
  table.clear();
  std::vector<PathPoint3> ring;
  for (const WheelRing& spec : kRings) {
    const size_t first = table.size();
    table.resize(first + static_cast<size_t>(spec.n));
    const float radius = StoreSingle(g * (r0 - static_cast<double>(spec.radiusCut) * k.a));
    const float cx = centreX(spec.left);
    ring.resize(static_cast<size_t>(spec.n));
    ForEachRotation(spec.lastAngle, [&](float phi) {
      CirclePointsWithAngles(cx, cy, radius, ring.data(), ring.size(), spec.n, phi, kRotationStep);
      for (size_t m = 0; m < ring.size(); ++m) table[first + m].push_back(ring[m]);
    });
  }
  const struct {
    bool left;
    float lastAngle;
  } spinners[] = {{true, 19.37316f}, {false, 19.89675f}};
  for (const auto& spinner : spinners) {
    FormationPath path;
    const float cx = centreX(spinner.left);
    ForEachRotation(spinner.lastAngle, [&](float phi) {
      path.push_back({cx, cy, StoreSingle(static_cast<double>(phi) - kHalfPi)});
    });
    table.push_back(std::move(path));
  }
  const float step = StoreSingle(5.0 * k.a);
  for (FormationPath& path : table) AppendExit(path, s, step);
}

// Two stadium outlines and three singles hold facing outwards, then leave the screen.
void FormationTables::BuildStadiumTable(const FormationScreen& s, int32_t fps) {
  const Scale k = ScaleOf(s);
  const float g = s.topRow ? -1.0f : 1.0f;
  const int64_t frames = static_cast<int64_t>(fps) * 55;
  const int32_t hold = frames <= 0 ? 1200 : static_cast<int32_t>(std::min<int64_t>(frames, 1650));
  const float step = StoreSingle(5.0 * k.a);
  const float cx = StoreSingle(s.width / 2.0), cy = StoreSingle(s.height / 2.0);
  const float outer = StoreSingle(g * (s.width / 2.0));

  std::vector<FormationPath>& table = tables_[5];
  table.clear();
  auto outlines = [&](float innerRadius, int32_t total, int32_t arcs) {
    const std::vector<PathPoint2> inner = Stadium(cx, cy, innerRadius, total, arcs);
    const std::vector<PathPoint2> outerPoints = Stadium(cx, cy, outer, total, arcs);
    for (size_t i = 0; i < inner.size() && i < outerPoints.size(); ++i)
      table.push_back(HoldThenLeave(Line(inner[i].x, inner[i].y, outerPoints[i].x, outerPoints[i].y, step), hold));
  };
  outlines(StoreSingle(g * (s.height / 4.0 - 10.0 * k.a)), 48, 24);
  outlines(StoreSingle(g * (s.height / 3.0)), 78, 40);

  const double third = g * (s.height / 3.0), quarter = g * (s.height / 4.0), across = g * s.width;
  table.push_back(HoldThenLeave(Line(StoreSingle(cx + third), cy, StoreSingle(cx + quarter - across), cy, step), hold));
  table.push_back(HoldThenLeave(Line(StoreSingle(cx - third), cy, StoreSingle(cx - quarter + across), cy, step), hold));
  table.push_back(HoldThenLeave(Line(cx, cy, cx, StoreSingle(cy + g * static_cast<double>(s.height)), step), hold));
}
