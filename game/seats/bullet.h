#pragma once
// Bullet: one shot at the table. It walks its current path segment one point per update, is turned into
// a net where it touches a target, and ends when the net's animation has played. BulletManager owns the
// bullets and gives them their segments.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/geometry/path_geometry.h"
#include "game/targets/target.h"

class EngineAnimation;

class Bullet {
 public:
  enum State : int32_t { kNew = 0, kFlying = 1, kNet = 2 };
  static constexpr uint16_t kNoReporter = 0xFFFF;

  // The animations are copied; a null one leaves the bullet without a picture in that state.
  Bullet(int32_t kind, uint32_t bulletNo, int32_t bet, int32_t barrels, uint16_t seat, float netParam,
         const EngineAnimation* bulletAnimation, const EngineAnimation* netAnimation);
  ~Bullet();
  Bullet(const Bullet&) = delete;
  Bullet& operator=(const Bullet&) = delete;

  // One step; true when the manager must act: the segment is used up, the path is empty or the net has
  // finished.
  bool Advance(float dt);
  // The current point, or (0, 0) past the path.
  void GetPosition(PathPoint2* out) const;
  // What the targets' hit tests read of the bullet or its net.
  BulletReading Reading() const;
  // Stops the bullet where it is and starts its net.
  void OpenNet();
  // The net (or the bullet) at its current point, turned by the segment's heading.
  void Render(float dx, float dy, float hs, float vs);

  int32_t kind;  // cannon type: below 4 a normal bullet, 4 or more an ion bullet
  int32_t state = kNew;
  uint32_t bulletNo;
  int32_t bet;
  int32_t barrels;
  uint16_t seat;  // view seat of the shooter
  uint16_t reporterChair = kNoReporter;  // server chair of the client that reports this bullet's catches
  int32_t lockId = 0;  // above 0: homing on that target; cleared by the first bounce
  float netParam;      // the room's bullet parameter of the cannon type; kept with the bullet
  float step = 0;      // distance between path points
  float angle = 0;     // heading of the current segment
  std::vector<PathPoint2> path;
  uint32_t index = 0;

 private:
  std::unique_ptr<EngineAnimation> bulletAnim_;
  std::unique_ptr<EngineAnimation> netAnim_;
};
