#pragma once
// The single owner of every live target of the table, in one list in creation order: the order of every
// search and of drawing. Through it the spawners create targets, the bullets test for hits and home on
// targets, the command handlers kill targets and change number targets, and the lock-on chooses its next
// target. It also collects the victims of special kills and works out the sums that go with catch
// requests. Only ready targets are found, hit, killed or locked.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/room/room_readings.h"
#include "game/targets/target.h"

class HGE;
class LockDisplay;
class PathWorker;

class TargetManager final : public TargetReadings {
 public:
  static constexpr int32_t kNoKind = 72;

  // room: the owner, to which catches and special kills are reported; may be null.
  explicit TargetManager(GameRoom* room);
  ~TargetManager() override;
  TargetManager(const TargetManager&) = delete;
  TargetManager& operator=(const TargetManager&) = delete;

  // Warms the cache with every target animation and keeps the popup digits; true.
  bool LoadResources(ResourceManager* resources);
  // The worker that builds the paths of new targets; none stop waiting for it before they are deleted
  // or made ready here. Null: no worker.
  void SetPathWorker(PathWorker* worker) { pathWorker_ = worker; }
  // Where kill explosions start; null: no effect is ever found.
  void SetExplosionEffects(ExplosionEffects* effects) { context_.explosions = effects; }

  // A new target of the class of its kind and the room type, not ready, appended.
  Target* Create(int32_t kind, uint32_t id, int32_t multiplier, float speed, float boxWidth, float boxHeight,
                 float param);
  bool Update(float dt, bool frozen);
  bool Render(float dx, float dy, float hscale, float vscale);

  Target* FindById(uint32_t id);
  // Targets of that kind that are not formation members, ready or not.
  uint32_t CountByKind(int32_t kind);
  // Ready targets of that spawn group.
  uint32_t CountByGroup(int32_t group);
  // The targets now in the list belong to the scene being replaced.
  void MarkExisting();
  // Deletes the replaced scene's targets and makes every other target ready.
  void ActivateFormation();

  bool HitTestBullet(const BulletReading& bullet);
  // Sends at most two catch requests for a net that this client reports.
  void HitTestNet(const BulletReading& net);

  void SetMultiplier(uint16_t seat, uint32_t id, int32_t multiplier);
  void KillById(uint16_t seat, uint32_t id, int64_t score);
  // ids: the victims of a special kill result, of which at most its 300 are read.
  void KillWithVictims(uint16_t seat, uint32_t id, int64_t score, const uint32_t* ids, uint32_t count);
  // Builds and sends the special kill request of the main target's kind.
  void CollectSpecialKill(uint16_t viewSeat, uint32_t id, int32_t region);
  // The next target to lock on after the kind afterKind (72: any kind); outKind may be null.
  uint32_t NextLockTarget(int32_t* outKind, uint32_t currentLockId, int32_t afterKind);
  // The point the target will reach after steps updates, or its path's last point.
  bool LookAhead(uint32_t id, uint32_t steps, PathPoint3& out);

  // ---- TargetReadings: sums over ready targets on screen ----
  bool FindReady(uint32_t id, TargetTraits* traits) override;
  uint32_t CountOnScreen() override;
  uint32_t SumMultipliersOnScreen() override;
  uint32_t CountKind71OnScreen() override;
  uint32_t SumBaseKindOnScreen(int32_t kind) override;
  uint32_t SumSameKindOnScreen(int32_t kind) override;
  int32_t ChooseRegion(uint32_t id) override;
  uint32_t SumRegion(uint32_t id, int32_t region) override;

  size_t Size() const { return targets.size(); }
  Target* At(size_t i) const { return targets[i].get(); }
  uint32_t MarkCount() const { return markCount; }

 private:
  void SprayCoins(const Target& target, uint16_t seat, int64_t score);
  bool FollowLocks(LockDisplay& locks, const Target& target, bool stays, uint16_t own);
  // A ready target whose current point lies on the screen.
  static bool ReadyOnScreen(const Target& target);
  // The upright half of the screen of a region 0-3 (other values: the bottom half).
  RotatedQuad RegionRect(int32_t region) const;
  template <class Pick>
  uint32_t SumOnScreen(Pick pick);

  std::vector<std::unique_ptr<Target>> targets;
  uint32_t markCount = 0;
  HGE* engine;
  TargetContext context_;
  PathWorker* pathWorker_ = nullptr;
};
