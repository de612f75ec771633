#pragma once
// BulletManager: every bullet and net at the table, the own shots and the other seats'. It builds each
// bullet's path (straight to the border, or homing on a locked target), advances and draws the bullets,
// bounces them off the screen border and opens a net where one touches a target. GameRoom owns the one
// manager.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/seats/bullet.h"

class EngineAnimation;
class HGE;
class HallChannel;
class LockDisplay;
class ResourceManager;
class TargetManager;

class BulletManager {
 public:
  // The channel tells which seat is the own one; the targets answer the hit tests and the homing;
  // frozen is the room's flag that holds the targets. A null target manager hits nothing.
  BulletManager(HallChannel* channel, LockDisplay* locks, TargetManager* targets, const bool* frozen);
  ~BulletManager();
  BulletManager(const BulletManager&) = delete;
  BulletManager& operator=(const BulletManager&) = delete;

  // Fetches the bullets' and nets' animations, which every shot copies.
  bool LoadResources(ResourceManager* rm);

  // A bullet from the muzzle (x, y); returns bulletNo, or 0 without a bullet for a seat of 6 or more, a
  // kind outside 0-7 or an angle that is not finite.
  uint32_t Fire(float x, float y, float angle, int32_t kind, uint32_t bulletNo, int32_t bet, int32_t barrels,
                uint16_t seat, float step, float netParam, uint16_t reporterChair, int32_t lockId);
  bool Update(float dt);
  // dx, dy: the screen shake.
  bool Render(float dx, float dy, float hs, float vs);

  // Gives a bullet at the end of its segment the reflected segment; false when it has no path to reflect.
  bool Bounce(Bullet* bullet);
  // Where the ray from (x, y) in the aiming direction `angle` leaves the screen. The direction class
  // (0-2 down, 3-5 up, 6 left, other right) names the two edges that come into question; where they do
  // not fit the ray, its true exit is used. Always a point of the screen.
  static void BorderPoint(uint16_t directionClass, float x, float y, float angle, float* outX, float* outY);

  const std::vector<std::unique_ptr<Bullet>>& Bullets() const { return bullets_; }

 private:
  static constexpr int32_t kKinds = 8;

  bool IsOwnSeat(uint16_t seat) const;
  // The path that bends from the muzzle towards where the locked target will be, then runs on to the
  // border; false (path untouched) when the target cannot be found.
  bool HomingPath(Bullet* bullet, PathPoint2 muzzle, float angle);
  // The segment from `from` to the border along `angle`; false when it is empty.
  bool NewSegment(Bullet* bullet, uint16_t directionClass, PathPoint2 from, float angle);

  HGE* engine_;
  HallChannel* channel_;
  LockDisplay* locks_;
  TargetManager* targets_;
  const bool* frozen_;
  // By kind, then other seat (0) or own seat (1).
  const EngineAnimation* bulletPictures_[kKinds][2] = {};
  // By kind mod 4, then other seat or own seat.
  const EngineAnimation* netPictures_[4][2] = {};
  std::vector<std::unique_ptr<Bullet>> bullets_;
};
