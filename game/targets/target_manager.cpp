/*
 * Keeps every live target in one list of owning pointers and routes each game event to it. Create
 * appends a target of the class chosen by its kind and the room type. Update advances the targets,
 * drops finished ones and keeps the seats' lock lines on their targets, and Render draws them in
 * list order. MarkExisting and ActivateFormation bracket a scene change: while markCount is
 * nonzero nothing is erased, so the first markCount entries stay the replaced scene's targets.
 * Lookups, hit tests, kills and lock choice all walk the list from the front, and FindById returns
 * only ready targets.
 */
#include "game/targets/target_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/effects/coin_spray.h"
#include "game/effects/scene_backdrop.h"
#include "game/room/game_room.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "game/targets/halo_targets.h"
#include "game/targets/number_target.h"
#include "game/targets/path_worker.h"
#include "game/targets/ring_targets.h"
#include "game/targets/spinning_target.h"
#include "kit/resources/resource_manager.h"
#include "platform/engine/reefcore.h"

namespace {

constexpr int32_t kSpinKind = 46;

// Inclusive at both ends: InRange(29, 24, 29) is true.
bool InRange(int32_t kind, int32_t low, int32_t high) { return kind >= low && kind <= high; }

}  // namespace

// The engine interface is obtained here and released in the destructor; the region and screen-size
// readings take the screen size from it.
TargetManager::TargetManager(GameRoom* room) : engine(hgeCreate(HGE_VERSION)) { context_.room = room; }

TargetManager::~TargetManager() {
  // The worker's pending paths are withdrawn before the targets they belong to are destroyed.
  if (pathWorker_) pathWorker_->WithdrawAll();
  targets.clear();
  engine->Release();
}

// Fetches each animation once so the resource manager has it cached. The fish results are
// discarded, and only the two digit sets are kept in the shared context. Always returns true.
bool TargetManager::LoadResources(ResourceManager* resources) {
  context_.resources = resources;
  char name[32];
  auto fetchFish = [&](int number) {
    std::snprintf(name, sizeof name, "fish%d", number);
    resources->GetAnimation(name);
    std::snprintf(name, sizeof name, "fish%d_die", number);
    resources->GetAnimation(name);
  };
  // Numbers 1 to 20 and 24 are fetched; 21 to 23 are skipped.
  for (int number = 1; number <= 24; ++number)
    if (number < 21 || number > 23) fetchFish(number);
  fetchFish(41);
  fetchFish(58);
  static const char* const kBacks[] = {"dish",     "halo",     "TeamBack_San", "TypeBombBack", "vornquan",
                                       "telkquan", "yuqunquan", "zubquan",     "misqiquan",    "pelodish"};
  // Each backdrop name and its "_die" form; the longest, "yuqunquan_die", fits the 32-byte buffer.
  for (const char* back : kBacks) {
    resources->GetAnimation(back);
    std::snprintf(name, sizeof name, "%s_die", back);
    resources->GetAnimation(name);
  }
  context_.scoreDigits = resources->GetAnimation("score_num");
  context_.smallScoreDigits = resources->GetAnimation("score_num_small");
  return true;
}

Target* TargetManager::Create(int32_t kind, uint32_t id, int32_t multiplier, float speed, float boxWidth,
                              float boxHeight, float param) {
  // The branch order decides the class: number kinds win over everything, then kind 46, and only
  // after that are the 24-39 ranges split by room type 1. Example: kind 27 gives a RingTarget
  // outside room type 1 and a QuartetTarget in it; kind 35 gives a HaloTarget or a BombTarget.
  const bool teamRoom = RoomTypeOf(context_) == 1;
  std::unique_ptr<Target> target;
  if (IsNumberKind(kind)) {
    target = std::make_unique<NumberTarget>(context_, kind, id, multiplier, speed, boxWidth, boxHeight, param);
  } else if (kind == kSpinKind) {
    target = std::make_unique<SpinTarget>(context_, id, multiplier, speed, boxWidth, boxHeight, param);
  } else if (InRange(kind, 24, 29) && !teamRoom) {
    target = std::make_unique<RingTarget>(context_, kind, id, multiplier, speed, boxWidth, boxHeight, param);
  } else if (InRange(kind, 24, 26)) {
    target = std::make_unique<TrioTarget>(context_, kind, id, multiplier, speed, boxWidth, boxHeight, param);
  } else if (InRange(kind, 27, 29)) {
    target = std::make_unique<QuartetTarget>(context_, kind, id, multiplier, speed, boxWidth, boxHeight, param);
  } else if (InRange(kind, 30, 39) && !teamRoom) {
    target = std::make_unique<HaloTarget>(context_, kind, id, multiplier, speed, boxWidth, boxHeight, param);
  } else if (InRange(kind, 30, 39)) {
    target = std::make_unique<BombTarget>(context_, kind, id, multiplier, speed, boxWidth, boxHeight, param);
  } else {
    target = std::make_unique<Target>(context_, kind, id, multiplier, speed, boxWidth, boxHeight, param);
  }
  // The returned pointer stays valid as the vector grows, since only the unique_ptr moves; it dies
  // when the target is erased.
  targets.push_back(std::move(target));
  return targets.back().get();
}

bool TargetManager::Update(float dt, bool frozen) {
  GameRoom* room = context_.room;
  LockDisplay* locks = room ? room->GetLockDisplay() : nullptr;
  HallChannel* channel = room ? room->GetHallChannel() : nullptr;
  // The own chair in view numbering, the same numbering FollowLocks compares seat indices with;
  // kNoChair without a channel.
  const uint16_t own = channel ? channel->SwitchViewChair(channel->GetMyChair()) : HallChannel::kNoChair;
  bool relock = false;
  // An index loop, because erase shifts later targets down; i advances only when the current
  // target stays.
  for (size_t i = 0; i < targets.size();) {
    Target& target = *targets[i];
    const bool finished = target.Update(dt, frozen);
    // While a scene is marked, finished targets stay in the list, so the first markCount entries
    // remain the replaced ones that ActivateFormation erases.
    const bool leaves = finished && markCount == 0;
    // Runs before the erase, so a leaving target's locks are cleared while it is still readable.
    if (locks) relock |= FollowLocks(*locks, target, !leaves, own);
    if (leaves) {
      targets.erase(targets.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  // relock is set only when own matched a seat index, so own is a valid index here. The own seat
  // then locks the first eligible target of any kind, or gets id 0 and kNoKind when there is none.
  if (relock) {
    int32_t kind = kNoKind;
    locks->lockId[own] = static_cast<int32_t>(NextLockTarget(&kind, 0, kNoKind));
    locks->lockKind[own] = kind;
  }
  // Always false.
  return false;
}

// The lock lines of the seats locked on the target follow it while it swims on the screen; a lock on a
// target that leaves, dies or swims off is dropped. True when the own seat's lock was dropped.
bool TargetManager::FollowLocks(LockDisplay& locks, const Target& target, bool stays, uint16_t own) {
  bool ownDropped = false;
  // A target still waiting for its path is not locked on, even by an id it shares; its path is not read.
  if (!target.ready) return false;
  // A lockId of 0 means the seat holds no lock.
  for (uint16_t s = 0; s < LockDisplay::kSeatCount; ++s) {
    if (locks.lockId[s] == 0 || static_cast<uint32_t>(locks.lockId[s]) != target.id) continue;
    // A lock survives only while the target stays, is not dying and has its current point on the
    // screen; otherwise it is cleared.
    if (stays && target.state != Target::kDying && target.CurrentOnScreen()) {
      const PathPoint3 p = target.CurrentPoint();
      locks.SetLine(s, p.x, p.y);
      continue;
    }
    locks.ClearLock(s);
    ownDropped |= s == own;
  }
  return ownDropped;
}

bool TargetManager::Render(float dx, float dy, float hscale, float vscale) {
  // Drawn in creation order, so later targets are drawn after earlier ones.
  for (const auto& target : targets) target->Render(dx, dy, hscale, vscale);
  return false;
}

Target* TargetManager::FindById(uint32_t id) {
  // The first ready match wins; a target that is not yet ready and shares the id is skipped.
  for (const auto& target : targets)
    if (target->ready && target->id == id) return target.get();
  return nullptr;
}

uint32_t TargetManager::CountByKind(int32_t kind) {
  // Kinds at or above kNoKind match nothing.
  if (kind >= kNoKind) return 0;
  uint32_t count = 0;
  for (const auto& target : targets)
    if (target->kind == kind && !target->formationMember) ++count;
  return count;
}

uint32_t TargetManager::CountByGroup(int32_t group) {
  // Groups below 1 match nothing.
  if (group < 1) return 0;
  uint32_t count = 0;
  for (const auto& target : targets)
    if (target->ready && target->groupId == group) ++count;
  return count;
}

void TargetManager::MarkExisting() { markCount = static_cast<uint32_t>(targets.size()); }

// No target waits for the worker afterwards: the replaced ones are deleted, the others made ready (a
// target whose path did not come in time leaves at the next update with its empty path).
void TargetManager::ActivateFormation() {
  if (pathWorker_) pathWorker_->WithdrawAll();
  // Clamped to the list size before erasing. Example: with 5 marked and 3 created since, the first
  // 5 go and the 3 newcomers become ready.
  const size_t replaced = std::min<size_t>(markCount, targets.size());
  targets.erase(targets.begin(), targets.begin() + static_cast<ptrdiff_t>(replaced));
  markCount = 0;
  for (const auto& target : targets) target->ready = true;
}

bool TargetManager::HitTestBullet(const BulletReading& bullet) {
  GameRoom* room = context_.room;
  SceneBackdrop* scene = room ? room->GetSceneBackdrop() : nullptr;
  // No hits while the scene backdrop is switching; otherwise the first target that reports a hit
  // ends the search.
  if (scene && scene->IsSwitching()) return false;
  for (const auto& target : targets)
    if (target->HitTestBullet(bullet)) return true;
  return false;
}

void TargetManager::HitTestNet(const BulletReading& net) {
  GameRoom* room = context_.room;
  HallChannel* channel = room ? room->GetHallChannel() : nullptr;
  if (!channel) return;
  const uint16_t ownChair = channel->GetMyChair();
  const bool ownSeat = net.seat == channel->SwitchViewChair(ownChair);
  const bool reporter = net.reporterChair != HallChannel::kNoChair && net.reporterChair == ownChair;
  // Only nets from the own view seat, or nets whose reporter chair is the own chair, are reported.
  if (!ownSeat && !reporter) return;
  int count = 0;
  // At most the first two targets in list order that the net hits get a catch request. Each
  // request carries the real own chair, not the view seat.
  for (size_t i = 0; i < targets.size() && count < 2; ++i) {
    if (!targets[i]->HitTestNet(net)) continue;
    room->SendHit(targets[i]->id, ownChair, net.bulletNo, net.kind, net.bet, net.barrels,
                  static_cast<uint32_t>(net.lockId));
    ++count;
  }
}

// The seat is not used. Only the first target with the id is considered, ready or not, and its
// multiplier changes only for number kinds.
void TargetManager::SetMultiplier(uint16_t, uint32_t id, int32_t multiplier) {
  for (const auto& target : targets) {
    if (target->id != id) continue;
    if (IsNumberKind(target->kind)) target->multiplier = multiplier;
    return;
  }
}

void TargetManager::KillById(uint16_t seat, uint32_t id, int64_t score) {
  Target* target = FindById(id);
  if (!target) return;
  target->Kill(seat, score);
  SprayCoins(*target, seat, score);
  // After a kind 60 target is killed, the room's frozen flag is set.
  if (target->kind == 60 && context_.room) context_.room->frozen = true;
}

void TargetManager::KillWithVictims(uint16_t seat, uint32_t id, int64_t score, const uint32_t* ids,
                                    uint32_t count) {
  // The main target gets the score and the coins. Each victim found is killed with score 0 and
  // sprays none, and ids that are absent or not ready are skipped.
  if (Target* target = FindById(id)) {
    target->Kill(seat, score);
    SprayCoins(*target, seat, score);
  }
  if (!ids) return;
  // The result record holds at most kSpecialKillIds ids, whatever its count says.
  count = std::min<uint32_t>(count, gamecmd::kSpecialKillIds);
  // The ids lie in a packed record: each is copied out rather than loaded through the pointer.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(ids);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t victimId = 0;
    std::memcpy(&victimId, bytes + i * sizeof victimId, sizeof victimId);
    if (Target* victim = FindById(victimId)) victim->Kill(seat, 0);
  }
}

// The catch's coins fly from the target's current point to the catching seat's cannon.
void TargetManager::SprayCoins(const Target& target, uint16_t seat, int64_t score) {
  GameRoom* room = context_.room;
  CoinSpray* coins = room ? room->GetCoinSpray() : nullptr;
  CannonPanel* panel = room ? room->GetCannonPanel() : nullptr;
  // Nothing happens without a room, a coin spray or a cannon panel.
  if (!coins || !panel) return;
  const PathPoint3 from = target.CurrentPoint();
  PathPoint2 to;
  panel->SeatPosition(&to, seat);
  coins->Spawn(&from, &to, seat, score);
}

bool TargetManager::LookAhead(uint32_t id, uint32_t steps, PathPoint3& out) {
  const Target* target = FindById(id);
  if (!target) return false;
  const std::vector<PathPoint3>& path = target->path;
  // Widened to 64 bits so index plus steps cannot wrap. Example: index 10, steps 5 and a path of
  // 12 points give 15, which is past the end, so the last point is returned; an empty path gives
  // (0, 0, 0).
  const uint64_t at = uint64_t{target->index} + steps;
  if (at < path.size())
    out = path[at];
  else
    out = path.empty() ? PathPoint3{0, 0, 0} : path.back();
  // True whenever a ready target with the id exists.
  return true;
}

uint32_t TargetManager::NextLockTarget(int32_t* outKind, uint32_t currentLockId, int32_t afterKind) {
  // Eligible means ready, not dying, not the current lock, kind 0-68, kind 15 or above unless
  // sameKind, and on the screen. The kind bound also keeps marked[] in range.
  auto eligible = [currentLockId](const Target& t) {
    return t.ready && t.state != Target::kDying && t.id != currentLockId && t.kind >= 0 && t.kind < 69 &&
           (t.kind >= 15 || t.sameKind) && t.CurrentOnScreen();
  };
  int32_t k = kNoKind;
  if (afterKind != kNoKind) {
    // One flag for each kind that has an eligible target.
    bool marked[kNoKind] = {};
    for (const auto& target : targets)
      if (eligible(*target)) marked[target->kind] = true;
    // An afterKind outside the kinds starts the search at kind 0.
    k = afterKind >= 0 && afterKind < kNoKind ? afterKind : kNoKind - 1;
    // Steps cyclically from the kind after afterKind. Example: with eligible kinds 5 and 30,
    // afterKind 20 gives 30, and afterKind 35 wraps to 5. With no flag set, k ends where it began
    // and the loop below finds nothing.
    for (int step = 0; step < kNoKind; ++step) {
      k = (k + 1) % kNoKind;
      if (marked[k]) break;
    }
  }
  // With afterKind kNoKind, k stays kNoKind and the first eligible target of any kind is taken.
  for (const auto& target : targets) {
    if (!eligible(*target) || (k != kNoKind && target->kind != k)) continue;
    if (outKind) *outKind = target->kind;
    return target->id;
  }
  // When nothing is found and there is no current lock, the result is 0 with kNoKind; with a
  // current lock, that lock is kept and outKind gets afterKind.
  if (currentLockId < 1) {
    if (outKind) *outKind = kNoKind;
    return 0;
  }
  if (outKind) *outKind = afterKind;
  return currentLockId;
}
