/*
 * Draws the group kinds 24-29 as a turning back picture with inner fish. The constructors pick the
 * back by room type or by fixed name, load it with its dying variant and the kind's inner fish,
 * and then take the spin steps from the loaded back. SpinningTarget::Update turns that back and
 * steps the fish on each update. RingTarget::Render lines up three or four rings along the
 * heading, while TrioTarget and QuartetTarget draw one plate with fish set around it through
 * RenderPlate.
 */
#include "game/targets/ring_targets.h"

#include <cmath>
#include <string>

#include "kit/engine/engine_animation.h"

namespace {

// Room types 3 to 6 have their own ring picture; every other type, including 0 when there is no
// room, uses "dish".
const char* RingName(int32_t roomType) {
  switch (roomType) {
    case 3: return "yuqunquan";
    case 4: return "telkquan";
    case 5: return "pelodish";
    case 6: return "misqiquan";
    default: return "dish";
  }
}

// The fish inside the rings of kinds 24-29.
int32_t InnerFish(int32_t kind) {
  static const int32_t kFish[] = {4, 5, 7, 6, 8, 10};
  // Example: kind 26 gives kFish[2] = 7, so CopyFish loads "fish7" and "fish7_die"; kinds outside
  // the range give 0.
  return kind >= 24 && kind <= 29 ? kFish[kind - 24] : 0;
}

}  // namespace

// Delegates with the ring name of the current room type; TrioTarget and QuartetTarget pass a fixed
// name instead.
RingTarget::RingTarget(const TargetContext& context, int32_t kind_, uint32_t id_, int32_t multiplier_,
                       float speed_, float boxWidth_, float boxHeight_, float param_)
    : RingTarget(context, RingName(RoomTypeOf(context)), kind_, id_, multiplier_, speed_, boxWidth_,
                 boxHeight_, param_) {}

RingTarget::RingTarget(const TargetContext& context, const char* back, int32_t kind_, uint32_t id_,
                       int32_t multiplier_, float speed_, float boxWidth_, float boxHeight_, float param_)
    : SpinningTarget(context, kind_, id_, multiplier_, speed_, boxWidth_, boxHeight_, param_) {
  // For kinds 24-29, Target's constructor loads no body, so these assignments set it for the first
  // time.
  liveAnim = CopyAnimation(back);
  dyingAnim = CopyAnimation((std::string(back) + "_die").c_str());
  extraLive = CopyFish(InnerFish(kind), false);
  extraDying = CopyFish(InnerFish(kind), true);
  if (extraLive) extraLive->Play();
  // This runs here rather than in SpinningTarget's constructor because the steps are read through
  // Spinner from the animations loaded just above.
  TakeSpinSteps();
  if (liveAnim) liveAnim->Play();
}

RingTarget::~RingTarget() = default;

EngineAnimation* RingTarget::Spinner(bool dying) const { return dying ? dyingAnim.get() : liveAnim.get(); }

EngineAnimation* RingTarget::Swimmer(bool dying) const { return dying ? extraDying.get() : extraLive.get(); }

float RingTarget::BackWidth() const {
  // While the target is dying, the dying back is measured, so the spacing follows the picture
  // actually drawn. Without a back the width is 0, and every fish lands on the centre.
  const EngineAnimation* back = Spinner(state == kDying);
  return back ? back->GetWidth() : 0.0f;
}

void RingTarget::DrawFish(float x, float y, float angle, float hscale, float vscale) {
  if (EngineAnimation* fish = Swimmer(state == kDying)) fish->RenderEx(x, y, angle, hscale, vscale);
}

void RingTarget::Kill(uint16_t seat, int64_t score) {
  // Target::Kill restarts the dying back; the inner dying fish is restarted here in the same way.
  Target::Kill(seat, score);
  if (extraDying) {
    extraDying->SetFrame(0);
    extraDying->Play();
  }
}

// The plate without the shake offsets, turned by the heading; then the fish at their places, given along
// and across the heading in quarters of the plate's width times spread.
bool RingTarget::RenderPlate(float dx, float dy, float hscale, float vscale, const PathPoint2* fish, int count,
                             float spread) {
  if (!ready) return false;
  if (PastPathEnd()) return true;
  const PathPoint3& p = path[index];
  if (EngineAnimation* plate = Spinner(state == kDying)) plate->RenderEx(p.x, p.y, p.angle, hscale, hscale);
  // d is a quarter of the scaled back width times spread. Example: width 200, hscale 1 and spread
  // 1 give d = 50, so a fish at (1, 0) sits 50 pixels ahead along the heading.
  const float d = BackWidth() * hscale / 4 * spread;
  const float c = std::cos(p.angle) * d;
  const float s = std::sin(p.angle) * d;
  for (int i = 0; i < count; ++i) {
    const PathPoint2& f = fish[i];
    // (f.x, f.y) is rotated by the heading, with f.x running along it and f.y across it, both
    // scaled by d.
    DrawFish(dx + p.x + c * f.x - s * f.y, dy + p.y + s * f.x + c * f.y, p.angle, hscale, vscale);
  }
  if (state == kDying) popup->Render(dx, dy, hscale, vscale);
  return false;
}

bool RingTarget::Render(float dx, float dy, float hscale, float vscale) {
  if (!ready) return false;
  if (PastPathEnd()) return true;
  const PathPoint3& p = path[index];
  const float x = dx + p.x;
  const float y = dy + p.y;
  // Kinds 27 and up show four rings; the lower kinds show three.
  const int n = kind >= 27 ? 4 : 3;
  const float step = BackWidth() * hscale;
  const float c = std::cos(p.angle);
  const float s = std::sin(p.angle);
  EngineAnimation* ring = Spinner(state == kDying);
  for (int i = 0; i < n; ++i) {
    // The offsets are centred on the path point. Example: n = 3 and step 100 give 100, 0 and -100,
    // while n = 4 gives 150, 50, -50 and -150.
    const float o = static_cast<float>(n - 1) * step / 2 - static_cast<float>(i) * step;
    // The ring's angle is its accumulated spin taken negatively, not the path heading; the fish
    // inside follow the heading.
    if (ring) ring->RenderEx(x + c * o, y + s * o, -ring->GetSpeed(), hscale, hscale);
    DrawFish(x + c * o, y + s * o, p.angle, hscale, vscale);
  }
  if (state == kDying) popup->Render(dx, dy, hscale, vscale);
  return false;
}

TrioTarget::TrioTarget(const TargetContext& context, int32_t kind_, uint32_t id_, int32_t multiplier_,
                       float speed_, float boxWidth_, float boxHeight_, float param_)
    : RingTarget(context, "TeamBack_San", kind_, id_, multiplier_, speed_, boxWidth_, boxHeight_, param_) {}

bool TrioTarget::Render(float dx, float dy, float hscale, float vscale) {
  // Three fish lie in a line along the heading, a quarter of the plate width apart.
  static const PathPoint2 kFish[] = {{1, 0}, {0, 0}, {-1, 0}};
  return RenderPlate(dx, dy, hscale, vscale, kFish, 3, 1.0f);
}

QuartetTarget::QuartetTarget(const TargetContext& context, int32_t kind_, uint32_t id_, int32_t multiplier_,
                             float speed_, float boxWidth_, float boxHeight_, float param_)
    : RingTarget(context, "TeamBack_Si", kind_, id_, multiplier_, speed_, boxWidth_, boxHeight_, param_) {}

// Behind, ahead, then to either side of the heading.
bool QuartetTarget::Render(float dx, float dy, float hscale, float vscale) {
  static const PathPoint2 kFish[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  // Spread 2/3 sets each of the four fish a sixth of the plate width from the centre.
  return RenderPlate(dx, dy, hscale, vscale, kFish, 4, 2.0f / 3);
}
