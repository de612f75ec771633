#pragma once
// RotaryWheel: one treasure-box prize wheel beside a player's cannon. It grows in, spins up, turns at
// least ten times, slows down to the award's angle, opens the award tip and, for the own chair, reports
// the award; two seconds after the tip opened it is finished. Each wheel turns and scales its own copies
// of the pictures. TreasureWheelList owns the running wheels.

#include <cstdint>
#include <memory>

#include "game/geometry/path_geometry.h"
#include "platform/engine/reefcore.h"

class EngineAnimation;
class EngineSprite;
class GameRoom;
class ResourceManager;

class RotaryWheel {
 public:
  static constexpr int32_t kAwardCount = 5;

  // The winner's server chair and the award index (0-4). The pictures are copied from `rm` (may be null:
  // a wheel without pictures still runs and reports).
  RotaryWheel(GameRoom* room, ResourceManager* rm, uint16_t chair, int32_t award);
  ~RotaryWheel();
  RotaryWheel(const RotaryWheel&) = delete;
  RotaryWheel& operator=(const RotaryWheel&) = delete;

  // True once the wheel has finished.
  bool Update(float dt);
  bool Render(float dx, float dy, float sx, float sy);
  // The wheel's centre on the screen; false while the chair has no view seat.
  bool GetPosition(PathPoint2* out, float sy);
  static float WrapAngle(float a);
  // The angle at which the wheel stops for an award (0 for an index outside the table).
  static float AwardAngle(int32_t award);

  uint16_t Chair() const { return chair_; }
  int32_t Award() const { return award_; }
  int32_t State() const { return state_; }
  float GrowScale() const { return growScale_; }
  float SpinAngle() const { return spinAngle_; }
  float TipScale() const { return tipScale_; }

 private:
  // The wheel's states after the grow-in.
  enum State : int32_t { kAccelerate, kFullSpeed, kSlowDown, kTipOpens, kShowAward, kLinger };

  // The view seat of the chair; 6 or more while it has none.
  uint16_t ViewSeat();
  void StartSpinning();
  void Accelerate();
  void TurnAtFullSpeed();
  void SlowDown();
  void ShowAward(float dt);

  HGE* engine_;
  GameRoom* room_;
  std::unique_ptr<EngineSprite> table_;
  std::unique_ptr<EngineSprite> pointer_;
  std::unique_ptr<EngineSprite> hub_;
  std::unique_ptr<EngineAnimation> awardTip_;
  uint16_t chair_;
  int32_t award_;
  float growScale_ = 0;
  float spinAngle_ = 0;
  int32_t stepCount_ = 0;
  int32_t state_ = kAccelerate;
  float rampAngle_ = 0;
  float tipScale_ = 0;
  float timer_ = 0;
  // The steps of the acceleration (twice the frame rate) and the turn added per step; 0 until the spin
  // starts.
  int32_t rampSteps_ = 0;
  float stepAngle_ = 0;
};
