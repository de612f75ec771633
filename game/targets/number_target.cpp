/*
 * Draws a target that carries its catch multiplier in digits. The constructor copies the context's
 * score digit animation if the context has one. Update only steps along the path. Render draws the
 * body and then, while the target is ready and not dying, draws the digits at the body's path
 * point moved by the screen offset.
 */
#include "game/targets/number_target.h"

#include <cmath>

#include "kit/engine/engine_animation.h"

NumberTarget::NumberTarget(const TargetContext& context, int32_t kind_, uint32_t id_, int32_t multiplier_,
                           float speed_, float boxWidth_, float boxHeight_, float param_)
    : Target(context, kind_, id_, multiplier_, speed_, boxWidth_, boxHeight_, param_),
      digitAnim(context.scoreDigits ? std::make_unique<EngineAnimation>(*context.scoreDigits) : nullptr) {}

NumberTarget::~NumberTarget() = default;

bool NumberTarget::Update(float dt, bool frozen) { return StepAlongPath(dt, frozen, false); }

bool NumberTarget::Render(float dx, float dy, float hscale, float vscale) {
  if (DrawBody(dx, dy, hscale, vscale, true)) return true;
  if (ready && state != kDying) {
    const PathPoint3& p = path[index];
    DrawMultiplier(dx + p.x, dy + p.y, p.angle, hscale, vscale);
  }
  return false;
}

void NumberTarget::DrawMultiplier(float x, float y, float angle, float hscale, float vscale) {
  if (!digitAnim) return;
  const int n = DecimalDigits(multiplier);
  const float s = digitAnim->GetWidth() * hscale;
  const float h = (liveAnim ? liveAnim->GetHeight() : 0.0f) * 0.5f * vscale;
  const float c = std::cos(angle);
  const float sn = std::sin(angle);
  // The digit row is centred half the body height off the path point, across the heading. For
  // example, at angle 0 with a height of 40 and vscale 1, h is 20 and the centre is (x, y - 20).
  const float cx = x + sn * h;
  const float cy = y - c * h;
  // Digits go from the least significant one, starting at +(n-1)s/2 and stepping back by s each
  // time. For multiplier 25 with s = 10, the 5 lands at +5 and the 2 at -5, so the number reads
  // along the heading.
  float offset = static_cast<float>(n - 1) * s / 2;
  // The magnitude, so that a negative multiplier draws its digits.
  uint64_t v = multiplier < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(multiplier))
                              : static_cast<uint64_t>(multiplier);
  for (int i = 0; i < n; ++i, v /= 10, offset -= s) {
    digitAnim->SetFrame(static_cast<int>(v % 10));
    digitAnim->RenderEx(cx + c * offset, cy + sn * offset, angle, hscale, vscale);
  }
}
