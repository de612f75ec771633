#pragma once
// The group kinds 24-29: a row of fish in turning rings (RingTarget), or, in rooms of type 1, a plate
// with three fish (TrioTarget, kinds 24-26) or four fish (QuartetTarget, kinds 27-29). liveAnim and
// dyingAnim are the ring or plate, extraLive and extraDying the inner fish.

#include "game/targets/spinning_target.h"

class RingTarget : public SpinningTarget {
 public:
  RingTarget(const TargetContext& context, int32_t kind, uint32_t id, int32_t multiplier, float speed,
             float boxWidth, float boxHeight, float param);
  ~RingTarget() override;

  bool Render(float dx, float dy, float hscale, float vscale) override;
  void Kill(uint16_t seat, int64_t score) override;

 protected:
  // Loads the ring or plate of that name and the inner fish of the kind.
  RingTarget(const TargetContext& context, const char* back, int32_t kind, uint32_t id, int32_t multiplier,
             float speed, float boxWidth, float boxHeight, float param);

  EngineAnimation* Spinner(bool dying) const override;
  EngineAnimation* Swimmer(bool dying) const override;
  // Draws the inner fish at (x, y) turned by the heading.
  void DrawFish(float x, float y, float angle, float hscale, float vscale);
  // Width of the ring or plate now drawn.
  float BackWidth() const;
  // The group look: the plate and the fish around its middle.
  bool RenderPlate(float dx, float dy, float hscale, float vscale, const PathPoint2* fish, int count,
                   float spread);
};

class TrioTarget : public RingTarget {
 public:
  TrioTarget(const TargetContext& context, int32_t kind, uint32_t id, int32_t multiplier, float speed,
             float boxWidth, float boxHeight, float param);

  bool Render(float dx, float dy, float hscale, float vscale) override;
};

class QuartetTarget : public RingTarget {
 public:
  QuartetTarget(const TargetContext& context, int32_t kind, uint32_t id, int32_t multiplier, float speed,
                float boxWidth, float boxHeight, float param);

  bool Render(float dx, float dy, float hscale, float vscale) override;
};
