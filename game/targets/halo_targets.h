#pragma once
// Kinds 30-39: the fish of kind - 30 over a turning halo (HaloTarget) or, in rooms of type 1, over a
// bomb back (BombTarget). liveAnim and dyingAnim are the fish, extraLive and extraDying the halo or back.
// Both are hit as circles and drawn without the screen shake.

#include "game/targets/spinning_target.h"

class HaloTarget : public SpinningTarget {
 public:
  HaloTarget(const TargetContext& context, int32_t kind, uint32_t id, int32_t multiplier, float speed,
             float boxWidth, float boxHeight, float param);
  ~HaloTarget() override;

  bool Render(float dx, float dy, float hscale, float vscale) override;

 protected:
  HaloTarget(const TargetContext& context, const char* back, int32_t kind, uint32_t id, int32_t multiplier,
             float speed, float boxWidth, float boxHeight, float param);

  EngineAnimation* Spinner(bool dying) const override;
  EngineAnimation* Swimmer(bool dying) const override;
  bool Touches(const BulletReading& bullet) const override;
};

class BombTarget : public HaloTarget {
 public:
  BombTarget(const TargetContext& context, int32_t kind, uint32_t id, int32_t multiplier, float speed,
             float boxWidth, float boxHeight, float param);
};
