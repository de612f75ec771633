#pragma once
// Targets with a turning picture: the spin body (kind 46), the rings and plates of the group kinds and
// the halos and bomb backs. The turning picture keeps its angle in its animation's speed and is never
// stepped frame by frame; the swimming fish beside it animates. These targets have no delay and no pause,
// and their dying lasts about as many updates as the dying picture has frames.

#include "game/targets/target.h"

class SpinningTarget : public Target {
 public:
  ~SpinningTarget() override;

  bool Update(float dt, bool frozen) override;

  float spinStep = 0;
  float dyingSpinStep = 0;
  // Ring and group targets: the inner fish; halo and bomb targets: the halo or bomb back.
  std::unique_ptr<EngineAnimation> extraLive;
  std::unique_ptr<EngineAnimation> extraDying;

 protected:
  SpinningTarget(const TargetContext& context, int32_t kind, uint32_t id, int32_t multiplier, float speed,
                 float boxWidth, float boxHeight, float param);

  // The turning picture, and the swimming animation that steps with dt (may be null).
  virtual EngineAnimation* Spinner(bool dying) const = 0;
  virtual EngineAnimation* Swimmer(bool dying) const = 0;
  // Steps from the turning pictures as loaded: each starts at one step.
  void TakeSpinSteps();

 private:
  bool DyingSpinGoesOn() const;
};

// Kind 46: a body that turns in place, hit as a circle.
class SpinTarget : public SpinningTarget {
 public:
  SpinTarget(const TargetContext& context, uint32_t id, int32_t multiplier, float speed, float boxWidth,
             float boxHeight, float param);

  bool Render(float dx, float dy, float hscale, float vscale) override;

 protected:
  EngineAnimation* Spinner(bool dying) const override;
  EngineAnimation* Swimmer(bool dying) const override;
  bool Touches(const BulletReading& bullet) const override;
};
