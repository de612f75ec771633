/*
 * Drives targets whose picture spins. On each update, a fixed step is added to the spinner's speed
 * field, which serves as its angle, and the swimmer is stepped with dt. Subclasses supply both
 * pictures through Spinner and Swimmer, and they call TakeSpinSteps once their animations are
 * loaded. SpinTarget is a single body that spins in place and is hit as a circle.
 */
#include "game/targets/spinning_target.h"

#include <cmath>

#include "kit/engine/engine_animation.h"

namespace {

constexpr int32_t kSpinKind = 46;

}  // namespace

SpinningTarget::SpinningTarget(const TargetContext& context, int32_t kind_, uint32_t id_, int32_t multiplier_,
                               float speed_, float boxWidth_, float boxHeight_, float param_)
    : Target(context, kind_, id_, multiplier_, speed_, boxWidth_, boxHeight_, param_) {}

SpinningTarget::~SpinningTarget() = default;

void SpinningTarget::TakeSpinSteps() {
  // Each step is the speed the picture was loaded with; a missing picture gives 0.
  spinStep = SpinAngleOf(Spinner(false));
  dyingSpinStep = SpinAngleOf(Spinner(true));
}

// A dying picture that cannot turn its way to the end (missing, or a step that is not positive) ends
// with the popup instead.
bool SpinningTarget::DyingSpinGoesOn() const {
  const EngineAnimation* spinner = Spinner(true);
  if (!spinner || !std::isfinite(dyingSpinStep) || dyingSpinStep <= 0) return popup->visible;
  // Dying continues while the angle stays within the frame count times the step. Example: a step
  // of 0.1 and 10 frames give a limit of 1.0, which is passed about ten turns after the starting
  // 0.1.
  return spinner->GetSpeed() <= static_cast<float>(spinner->GetFrames()) * dyingSpinStep;
}

bool SpinningTarget::Update(float dt, bool frozen) {
  if (!ready) return false;
  if (PastPathEnd()) return true;
  // The dying branch returns before the index is touched, so a dying target stays where it is.
  if (state == kDying) {
    if (!DyingSpinGoesOn()) return true;
    TurnBy(Spinner(true), dyingSpinStep);
    if (EngineAnimation* swimmer = Swimmer(true)) swimmer->Update(dt);
    popup->Update(dt);
    UpdateOnScreen();
    return false;
  }
  if (state == kNew) {
    index = 0;
    state = kMoving;
  } else {
    // Frozen holds the index, but the pictures below keep turning and swimming.
    if (!frozen) ++index;
    if (PastPathEnd()) return true;
  }
  TurnBy(Spinner(false), spinStep);
  if (EngineAnimation* swimmer = Swimmer(false)) swimmer->Update(dt);
  UpdateOnScreen();
  return false;
}

SpinTarget::SpinTarget(const TargetContext& context, uint32_t id_, int32_t multiplier_, float speed_,
                       float boxWidth_, float boxHeight_, float param_)
    : SpinningTarget(context, kSpinKind, id_, multiplier_, speed_, boxWidth_, boxHeight_, param_) {
  // The steps are taken from liveAnim and dyingAnim as they stand after Target's constructor.
  TakeSpinSteps();
}

EngineAnimation* SpinTarget::Spinner(bool dying) const { return dying ? dyingAnim.get() : liveAnim.get(); }

EngineAnimation* SpinTarget::Swimmer(bool) const { return nullptr; }

bool SpinTarget::Touches(const BulletReading& bullet) const { return TouchesCircle(bullet); }

bool SpinTarget::Render(float dx, float dy, float hscale, float vscale) {
  if (!ready) return false;
  if (PastPathEnd()) return true;
  const PathPoint3& p = path[index];
  const bool dying = state == kDying;
  // The body is turned by its accumulated spin, not by the path heading.
  if (EngineAnimation* body = Spinner(dying)) body->RenderEx(dx + p.x, dy + p.y, body->GetSpeed(), hscale, hscale);
  if (dying) popup->Render(dx, dy, hscale, vscale);
  return false;
}
