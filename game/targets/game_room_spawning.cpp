// Targets entering the play field: spawn batches with their own control points, bursts of one kind from
// a centre, and scene formations; the live-target cap with its tide exception; and the path worker that
// samples the new targets' paths.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "game/effects/scene_backdrop.h"
#include "game/room/game_record_checks.h"
#include "game/room/game_room.h"
#include "game/targets/target_manager.h"
#include "platform/engine/reefcore.h"

using namespace gamecmd;

namespace {

constexpr int32_t kTideBatches = 20;
constexpr uint8_t kStatusLookingOn = 4;
constexpr int32_t kRingPoints = 30;
constexpr int32_t kDefaultWaveDelay = 60;
constexpr int32_t kTrackFormation = 6;

// Kinds that a spawn batch lists but that never swim.
bool SkippedKind(int32_t kind) { return kind >= 61 && kind <= 68; }

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Updates between the waves of a burst: the frame rate times the spacing, 60 when that is not positive,
// and never more than 30 updates a second.
int32_t WaveDelay(int32_t fps, double spacing) {
  const double wanted = fps * spacing;
  int64_t d = static_cast<int64_t>(std::clamp(wanted, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
  if (d <= 0) d = kDefaultWaveDelay;
  const double most = 30 * spacing;
  if (d > most) d = static_cast<int64_t>(std::clamp(most, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
  return Saturate(d);
}

// A ring of n points about a centre.
std::vector<PathPoint2> Ring(PathPoint2 centre, float radius, int32_t n) {
  std::vector<PathPoint2> points(static_cast<size_t>(n));
  CirclePoints(centre.x, centre.y, radius, points.data(), points.size(), n);
  return points;
}

// A straight flight from a point of the inner ring out through the outer ring's point.
void OutwardRequest(PathRequest& request, const PathPoint2& from, const PathPoint2& to) {
  request.x[0] = request.x[1] = from.x;
  request.y[0] = request.y[1] = from.y;
  request.x[2] = to.x;
  request.y[2] = to.y;
  request.pointCount = 3;
  request.pathType = PathRequest::kLine;
}

}  // namespace

GameRoom::ScreenSize GameRoom::CurrentScreen() {
  const float w = static_cast<float>(engine->System_GetState(HGE_SCREENWIDTH));
  const float h = static_cast<float>(engine->System_GetState(HGE_SCREENHEIGHT));
  return {w, h, StoreSingle(w / 1366.0), StoreSingle(h / 768.0), StoreSingle(static_cast<double>(w) * h / (1366.0 * 768.0))};
}

// A design-space point in window pixels, turned by half a turn for a player of the top row.
PathPoint2 GameRoom::WindowPoint(const ScreenSize& s, bool topRow, float x, float y) {
  if (topRow) return {StoreSingle(s.w - static_cast<double>(x) * s.sx), StoreSingle(s.h - static_cast<double>(y) * s.sy)};
  return {StoreSingle(static_cast<double>(x) * s.sx), StoreSingle(static_cast<double>(y) * s.sy)};
}

int32_t GameRoom::SeatedPlayers() {
  if (!hallChannel) return 0;
  int32_t players = 0;
  for (uint16_t chair = 0; chair < kSeatCount; ++chair) {
    const UserRecord* user = hallChannel->GetUserAtViewChair(hallChannel->SwitchViewChair(chair));
    if (user && user->Status != kStatusLookingOn) ++players;
  }
  return players;
}

// How many records of a batch of n may spawn under the live-target cap; during a tide all of them.
size_t GameRoom::CappedBatch(size_t n) {
  if (tideActive) {
    if (++tideBatchCount >= kTideBatches) tideActive = false;
    return n;
  }
  int64_t live = 0;
  for (int32_t kind = 0; kind < kKindCount; ++kind) live += targetManager->CountByKind(kind);
  const int64_t random = liveCapRandom > 0 ? std::rand() % liveCapRandom : 0;
  const int64_t cap = int64_t{liveCapBase} + int64_t{liveCapPerPlayer} * SeatedPlayers() + random;
  if (live >= cap) return 0;
  return static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), cap - live));
}

bool GameRoom::OnTargetSpawn(const void* data, uint16_t size) {
  if (!SpawnBatchUsable(data, size)) return false;
  // While the scene switches, batches leave no trace.
  if (sceneBackdrop && sceneBackdrop->IsSwitching()) return true;
  size_t n = SpawnBatchCount(size);
  linkLooksDead = false;
  lastServerActivity = static_cast<uint32_t>(GameClockMs());
  if (n > 0) {
    const int32_t group = SpawnBatchRecord(data, 0).GroupId;
    if (group > 0) {
      if (targetManager->CountByGroup(group) > 0) return true;
      n = 1;
    }
  }
  n = CappedBatch(n);
  const ScreenSize screen = CurrentScreen();
  const bool topRow = IsOwnChairInTopRow();
  std::vector<PathRequest> requests;
  for (size_t i = 0; i < n; ++i) {
    const TargetSpawnRecord r = SpawnBatchRecord(data, i);
    const float step = PathStepFor(kindSpeed[r.Kind]);
    // A target whose path can never be built would stay in the list for good, counted against the cap.
    if (SkippedKind(r.Kind) || r.PointCount < 2 || r.PointCount > kSpawnPointCount || step == 0 ||
        (r.PathType != PathRequest::kLine && r.PathType != PathRequest::kBezier))
      continue;
    PathRequest request;
    for (int32_t p = 0; p < r.PointCount; ++p) {
      const PathPoint2 point = WindowPoint(screen, topRow, r.Points[p][0], r.Points[p][1]);
      request.x[p] = point.x;
      request.y[p] = point.y;
    }
    request.pointCount = r.PointCount;
    request.pathType = r.PathType;
    request.step = step;
    const int32_t multiplier = r.Kind == 23 && r.Multiplier > 0 ? r.Multiplier : kindMultiplier[r.Kind];
    request.target = targetManager->Create(r.Kind, r.TargetId, multiplier, kindSpeed[r.Kind], kindBoxWidth[r.Kind],
                                           kindBoxHeight[r.Kind], kindParam[r.Kind]);
    request.target->pathType = r.PathType;
    request.target->groupId = r.GroupId;
    requests.push_back(request);
  }
  pathWorker.Submit(requests);
  return true;
}

bool GameRoom::OnKindFormation(const void* data, uint16_t size) {
  KindFormationRecord r;
  if (!ReadRecord(data, size, &r)) return false;
  const ScreenSize screen = CurrentScreen();
  const bool topRow = IsOwnChairInTopRow();
  const PathPoint2 centre = WindowPoint(screen, topRow, r.CenterX, r.CenterY);
  const std::vector<PathPoint2> inner = Ring(centre, topRow ? -10 * screen.sx : 10 * screen.sy, kRingPoints);
  const std::vector<PathPoint2> outer = Ring(centre, topRow ? -screen.w : screen.w, kRingPoints);
  const int32_t delay = WaveDelay(engine->Timer_GetFPS(), r.Spacing);
  const float speed = StoreSingle(static_cast<double>(r.Speed) * screen.area);
  const float step = PathStepFor(speed);
  if (step == 0) return true;
  std::vector<PathRequest> requests;
  for (int32_t k = 0; k < r.Count; ++k) {
    Target* target = targetManager->Create(r.Kind, r.Ids[k], kindMultiplier[r.Kind], speed, kindBoxWidth[r.Kind],
                                           kindBoxHeight[r.Kind], kindParam[r.Kind]);
    target->delay = Saturate(int64_t{k / kRingPoints} * delay);
    target->formationMember = true;
    target->sameKind = r.SpecialIndex > 0 && r.SpecialIndex == k + 1;
    target->pathType = PathRequest::kLine;
    PathRequest request;
    OutwardRequest(request, inner[k % kRingPoints], outer[k % kRingPoints]);
    request.step = step;
    request.target = target;
    requests.push_back(request);
  }
  pathWorker.Submit(requests);
  return true;
}

bool GameRoom::OnFormation(const void* data, uint16_t size) {
  FormationRecord r;
  if (!ReadRecord(data, size, &r)) return false;
  sceneReady = false;
  if (sceneBackdrop) sceneBackdrop->BeginSwitch();
  targetManager->MarkExisting();
  if (r.Type >= 0 && r.Type < FormationTables::kTypes) return TableFormation(r);
  if (r.Type == kTrackFormation) TrackFormation(r);
  return true;
}

// Types 0-5: member i takes element i of its table.
bool GameRoom::TableFormation(const FormationRecord& r) {
  if (r.Count != FormationTables::kSizes[r.Type]) return false;
  const float area = CurrentScreen().area;
  const std::vector<FormationPath>& table = formationTables.Table(r.Type);
  for (int32_t i = 0; i < r.Count; ++i) {
    const int32_t kind = r.Kinds[i];
    const float speed = r.Type == 5 ? StoreSingle(static_cast<double>(kindSpeed[kind]) * area) : kindSpeed[kind];
    Target* target = targetManager->Create(kind, static_cast<uint32_t>(r.Ids[i]), kindMultiplier[kind], speed,
                                           kindBoxWidth[kind], kindBoxHeight[kind], kindParam[kind]);
    target->pathType = PathRequest::kLine;
    if (static_cast<size_t>(i) < table.size()) target->path = table[i];
    if (r.Type == 1 && i < FormationTables::kColumns)
      target->SetPause(static_cast<uint32_t>(formationTables.ColumnPause()[i]),
                       static_cast<uint32_t>(formationTables.ColumnPauseUpdates()));
    else if (r.Type == 1)
      target->SetPause(0, static_cast<uint32_t>(formationTables.CrosserWait()));
  }
  return true;
}

// Type 6: tracks out of the screen centre, one ring size per kind band, the bands leaving one after another.
void GameRoom::TrackFormation(const FormationRecord& r) {
  const ScreenSize screen = CurrentScreen();
  const bool topRow = IsOwnChairInTopRow();
  const PathPoint2 centre{StoreSingle(screen.w / 2.0), StoreSingle(screen.h / 2.0)};
  const float innerRadius = topRow ? -10 * screen.sx : 10 * screen.sy;
  const float outerRadius = topRow ? -screen.w : screen.w;
  struct Band {
    int32_t lastKind, first, points;
    std::vector<PathPoint2> inner, outer;
  } bands[] = {{4, 0, 30, {}, {}}, {9, 150, 20, {}, {}}, {14, 250, 8, {}, {}}, {17, 290, 3, {}, {}}};
  for (Band& band : bands) {
    band.inner = Ring(centre, innerRadius, band.points);
    band.outer = Ring(centre, outerRadius, band.points);
  }
  const int32_t delay = WaveDelay(engine->Timer_GetFPS(), r.Spacing);
  const float speed = StoreSingle(static_cast<double>(r.Speed) * screen.area);
  const float step = PathStepFor(speed);
  float track[2][3] = {};  // x and y of the track's three control points; the origin until the first band member
  for (int32_t k = 0; k < r.Count; ++k) {
    const int32_t kind = r.Kinds[k];
    Target* target = targetManager->Create(kind, static_cast<uint32_t>(r.Ids[k]), kindMultiplier[kind], speed,
                                           kindBoxWidth[kind], kindBoxHeight[kind], kindParam[kind]);
    target->pathType = PathRequest::kLine;
    target->delay = Saturate(int64_t{kind} * delay);
    target->formationMember = true;
    for (const Band& band : bands) {
      if (kind > band.lastKind) continue;
      const int32_t slot = ((k - band.first) % band.points + band.points) % band.points;
      const PathPoint2 from = band.inner[slot], to = band.outer[slot];
      track[0][0] = track[0][1] = from.x;
      track[1][0] = track[1][1] = from.y;
      track[0][2] = to.x;
      track[1][2] = to.y;
      break;
    }
    if (step > 0) SampleLinePath(track[0], track[1], 3, target->path, step);
  }
}

bool GameRoom::StartPathWorker() { return pathWorker.Start(); }

void GameRoom::StopPathWorker() { pathWorker.Stop(); }
