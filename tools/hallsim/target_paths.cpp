/*
 * Builds the records through which the table server brings targets in: single targets on
 * randomized paths between opposite edges, bursts of one kind around a point, and scene formations
 * with per-type member counts. It also estimates how long a spawned target lives. Every random
 * choice comes from the SimRandom passed in, and ids are drawn from the shared TargetIds.
 */
#include "tools/hallsim/target_paths.h"

#include <cmath>
#include <cstring>

#include "tools/hallsim/table_rules.h"

using namespace gamecmd;

namespace {

constexpr float kWidth = 1366.0f;
constexpr float kHeight = 768.0f;
constexpr float kOutside = 160.0f;  // far enough beyond the edge for the largest target

struct Point {
  float x, y;
};

// A point beyond edge 0 (left), 1 (top), 2 (right) or 3 (bottom).
Point Beyond(SimRandom& random, int edge) {
  switch (edge) {
    // Entry points keep a margin from the corners on the edge they cross.
    case 0: return {-kOutside, random.Range(80, kHeight - 80)};
    case 1: return {random.Range(120, kWidth - 120), -kOutside};
    case 2: return {kWidth + kOutside, random.Range(80, kHeight - 80)};
    default: return {random.Range(120, kWidth - 120), kHeight + kOutside};
  }
}

// Formation kinds: small and middle aircraft, one large one in ten.
int32_t FormationKind(SimRandom& random) { return random.Below(10) == 0 ? random.Between(10, 14) : random.Below(8); }

const int32_t kTableCounts[6] = {210, 114, 242, 40, 236, 129};

}  // namespace

TargetSpawnRecord MakeSpawnRecord(SimRandom& random, int32_t kind, uint32_t id) {
  TargetSpawnRecord record;
  std::memset(&record, 0, sizeof record);
  // Mostly across the width; sometimes from the top or bottom edge.
  const int from = random.Below(5) == 0 ? 1 + 2 * random.Below(2) : 2 * random.Below(2);
  const Point start = Beyond(random, from);
  const Point end = Beyond(random, (from + 2) % 4);
  const int count = random.Between(2, 5);
  record.PointCount = count;
  for (int i = 0; i < count; ++i) {
    // Points are spaced evenly along the straight line. For example, count 4 gives t = 0, 1/3, 2/3
    // and 1.
    const float t = static_cast<float>(i) / static_cast<float>(count - 1);
    Point p = {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
    // Only inner points are jittered, so the path still starts and ends beyond the edges. y is
    // clamped to between 60 and 708.
    if (i > 0 && i < count - 1) {
      p.x += random.Range(-250, 250);
      p.y = std::fmin(std::fmax(p.y + random.Range(-220, 220), 60.0f), kHeight - 60.0f);
    }
    record.Points[i][0] = p.x;
    record.Points[i][1] = p.y;
  }
  record.Kind = kind;
  record.TargetId = id;
  record.Multiplier = 0;
  record.PathType = count > 2 ? 1 : 0;
  record.GroupId = 0;
  return record;
}

int64_t SpawnLifeMs(const TargetSpawnRecord& record, int32_t speed) {
  double length = 0;
  // Sums the polyline length, bounded by both PointCount and the record's point capacity.
  for (int i = 1; i < record.PointCount && i < kSpawnPointCount; ++i) {
    length += std::hypot(record.Points[i][0] - record.Points[i - 1][0], record.Points[i][1] - record.Points[i - 1][1]);
  }
  // Speed is distance per update, and a speed of 0 or less counts as 1. For example, length 1686
  // at speed 6 gives 281 updates, 9366 ms, plus a 5000 ms margin: 14366 ms.
  const double updates = length / (speed > 0 ? speed : 1);
  return static_cast<int64_t>(updates * 1000.0 / 30.0) + 5000;
}

KindFormationRecord MakeKindFormation(SimRandom& random, TargetIds& ids) {
  KindFormationRecord record;
  std::memset(&record, 0, sizeof record);
  record.CenterX = random.Range(400, kWidth - 400);
  record.CenterY = random.Range(250, kHeight - 250);
  record.Kind = random.Below(6);
  record.Speed = 3;
  record.Count = 30 * random.Between(1, 3);
  record.Spacing = 1.5f;
  for (int32_t k = 0; k < record.Count; ++k) record.Ids[k] = ids.Next();
  // One burst in three marks a member by a 1-based index; 0 marks none.
  record.SpecialIndex = random.Below(3) == 0 ? random.Between(1, record.Count) : 0;
  return record;
}

FormationRecord MakeFormation(SimRandom& random, int32_t type, TargetIds& ids) {
  FormationRecord record;
  std::memset(&record, 0, sizeof record);
  record.Type = type;
  if (type >= 0 && type < 6) {
    record.Count = kTableCounts[type];
    for (int32_t i = 0; i < record.Count; ++i) record.Kinds[i] = FormationKind(random);
  } else {
    // Tracks from the centre by kind band: 150 of kinds 0-4, 100 of 5-9, 40 of 10-14, 10 of 15-17.
    record.Count = 300;
    for (int32_t k = 0; k < record.Count; ++k) {
      if (k < 150) record.Kinds[k] = random.Between(0, 4);
      else if (k < 250) record.Kinds[k] = random.Between(5, 9);
      else if (k < 290) record.Kinds[k] = random.Between(10, 14);
      else record.Kinds[k] = random.Between(15, 17);
    }
    record.Speed = 3;
    record.Spacing = 1;
  }
  for (int32_t i = 0; i < record.Count; ++i) record.Ids[i] = static_cast<int32_t>(ids.Next());
  return record;
}

int32_t FormationMembers(const FormationRecord& record) {
  // Clamps Count into the range 0 to kFormationMembers, so that callers can index Kinds and Ids
  // without overrun.
  return record.Count < 0 ? 0 : (record.Count > kFormationMembers ? kFormationMembers : record.Count);
}
