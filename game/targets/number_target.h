#pragma once
// A target that shows its catch multiplier in digits along its heading (kinds 20, 44, 48, 54, 66, 68).
// It has no delay and no pause, and is never tinted.

#include "game/targets/target.h"

class NumberTarget : public Target {
 public:
  NumberTarget(const TargetContext& context, int32_t kind, uint32_t id, int32_t multiplier, float speed,
               float boxWidth, float boxHeight, float param);
  ~NumberTarget() override;

  bool Update(float dt, bool frozen) override;
  bool Render(float dx, float dy, float hscale, float vscale) override;
  // The multiplier's digits, read along the heading, just off the body.
  void DrawMultiplier(float x, float y, float angle, float hscale, float vscale);

  std::unique_ptr<EngineAnimation> digitAnim;  // "score_num"
};
