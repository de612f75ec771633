// The target manager's readings for the server: the victims of special kills and the sums that go with
// catch requests, each over the ready targets whose current point lies on the screen.

#include <cstdlib>

#include "game/room/game_room.h"
#include "game/targets/target_manager.h"
#include "platform/engine/reefcore.h"

namespace {

constexpr int32_t kTorpedoKind = 23;
constexpr int32_t kRegionKind = 51;
constexpr int32_t kKind71 = 71;

bool IsHaloKind(int32_t kind) { return kind >= 30 && kind <= 39; }

}  // namespace

// The shared filter of the sums and the special kill: ready, with its current point on the screen.
bool TargetManager::ReadyOnScreen(const Target& target) { return target.ready && target.CurrentOnScreen(); }

// Region 0 is the top half, 1 the right half, 3 the left half, and any other value the bottom
// half, all upright. The quad is built from the live screen size on each call.
RotatedQuad TargetManager::RegionRect(int32_t region) const {
  const float w = static_cast<float>(engine->System_GetState(HGE_SCREENWIDTH));
  const float h = static_cast<float>(engine->System_GetState(HGE_SCREENHEIGHT));
  RotatedQuad rect;
  switch (region) {
    case 0: rect.Build(w, h / 2, w / 2, h / 4, 0); break;
    case 1: rect.Build(w / 2, h, 3 * w / 4, h / 2, 0); break;
    case 3: rect.Build(w / 2, h, w / 4, h / 2, 0); break;
    default: rect.Build(w, h / 2, w / 2, 3 * h / 4, 0); break;
  }
  return rect;
}

// Does nothing unless the main target is ready, a channel exists and the view seat holds a user
// with a real chair.
void TargetManager::CollectSpecialKill(uint16_t viewSeat, uint32_t id, int32_t region) {
  GameRoom* room = context_.room;
  const Target* main = FindById(id);
  HallChannel* channel = room ? room->GetHallChannel() : nullptr;
  if (!main || !channel) return;
  const UserRecord* user = channel->GetUserAtViewChair(viewSeat);
  if (!user || user->Chair == HallChannel::kNoChair) return;

  gamecmd::SpecialKillRequest request{};
  request.Chair = user->Chair;
  request.TargetId = id;
  const RotatedQuad rect = RegionRect(region);
  // Victims depend on the main target's kind. The region kind takes targets inside the region that
  // are neither sameKind nor torpedoes. The torpedo kind takes every ready on-screen target. A
  // halo kind takes non-sameKind targets of its kind minus 30, so 34 takes kind 4. Any other kind
  // takes targets of its own kind.
  auto isVictim = [&](const Target& t) {
    if (!ReadyOnScreen(t)) return false;
    const PathPoint3& p = t.path[t.index];
    if (main->kind == kRegionKind) return !t.sameKind && t.kind != kTorpedoKind && rect.PointInQuad(p.x, p.y);
    if (main->kind == kTorpedoKind) return true;
    if (IsHaloKind(main->kind)) return !t.sameKind && t.kind == main->kind - 30;
    return t.kind == main->kind;
  };
  // Other kinds collect only when the main target is sameKind, and only that case sets SameKind in
  // the request.
  const bool collects = main->kind == kRegionKind || main->kind == kTorpedoKind || IsHaloKind(main->kind) ||
                        main->sameKind;
  if (!collects) return;
  if (main->kind != kRegionKind && main->kind != kTorpedoKind && !IsHaloKind(main->kind)) request.SameKind = 1;
  // The main target is never its own victim. Collecting stops at kSpecialKillIds ids, and the
  // request is sent even with no victims.
  for (const auto& target : targets) {
    if (target.get() == main || !isVictim(*target)) continue;
    request.Ids[request.Count++] = target->id;
    if (request.Count == gamecmd::kSpecialKillIds) break;
  }
  room->SendSpecialKillRequest(&request);
}

bool TargetManager::FindReady(uint32_t id, TargetTraits* traits) {
  const Target* target = FindById(id);
  if (!target) return false;
  // traits may be null, which only tests that the target is ready.
  if (traits) *traits = TargetTraits{target->kind, target->sameKind};
  return true;
}

template <class Pick>
uint32_t TargetManager::SumOnScreen(Pick pick) {
  uint32_t sum = 0;
  for (const auto& target : targets)
    if (ReadyOnScreen(*target)) sum += pick(*target);
  return sum;
}

uint32_t TargetManager::CountOnScreen() {
  return SumOnScreen([](const Target&) { return 1u; });
}

uint32_t TargetManager::SumMultipliersOnScreen() {
  return SumOnScreen([](const Target& t) { return static_cast<uint32_t>(t.multiplier); });
}

uint32_t TargetManager::CountKind71OnScreen() {
  return SumOnScreen([](const Target& t) { return t.kind == kKind71 ? 1u : 0u; });
}

uint32_t TargetManager::SumBaseKindOnScreen(int32_t kind) {
  // Base targets are those of kind minus 30: kind 33 sums the multipliers of the kind 3 targets.
  return SumOnScreen([kind](const Target& t) { return t.kind == kind - 30 ? static_cast<uint32_t>(t.multiplier) : 0u; });
}

uint32_t TargetManager::SumSameKindOnScreen(int32_t kind) {
  return SumOnScreen([kind](const Target& t) { return t.kind == kind ? static_cast<uint32_t>(t.multiplier) : 0u; });
}

uint32_t TargetManager::SumRegion(uint32_t id, int32_t region) {
  const Target* main = FindById(id);
  // Only a region-kind main target has a region sum; any other gives 0.
  if (!main || main->kind != kRegionKind) return 0;
  const RotatedQuad rect = RegionRect(region);
  return SumOnScreen([&](const Target& t) {
    const PathPoint3& p = t.path[t.index];
    // The main target and torpedoes do not count; every other on-screen target inside the region
    // adds its multiplier.
    const bool counts = &t != main && t.kind != kTorpedoKind && rect.PointInQuad(p.x, p.y);
    return counts ? static_cast<uint32_t>(t.multiplier) : 0u;
  });
}

int32_t TargetManager::ChooseRegion(uint32_t id) {
  const Target* main = FindById(id);
  // A missing target gives region 0, and a target of another kind gives region 2.
  if (!main) return 0;
  if (main->kind != kRegionKind) return 2;
  const PathPoint3 p = main->CurrentPoint();
  const float w = static_cast<float>(engine->System_GetState(HGE_SCREENWIDTH));
  const float h = static_cast<float>(engine->System_GetState(HGE_SCREENHEIGHT));
  // Picks one of the two regions touching the main target's quarter. On a 1280-by-720 screen, a
  // point at (100, 600) is left and lower, giving 2 or 3 at random; a point on a centre line or
  // off the screen gives 2.
  const int r = std::rand() % 2;
  const bool left = p.x >= 0 && p.x < w / 2;
  const bool right = p.x > w / 2 && p.x <= w;
  const bool upper = p.y >= 0 && p.y < h / 2;
  const bool lower = p.y > h / 2 && p.y <= h;
  if (left && lower) return r == 0 ? 2 : 3;
  if (right && lower) return r == 0 ? 2 : 1;
  if (right && upper) return r == 0 ? 1 : 0;
  if (left && upper) return r == 0 ? 0 : 3;
  return 2;
}
