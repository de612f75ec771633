/*
 * Builds kinds 30-39 as the fish of kind - 30 over a back layer. The room type picks the back's
 * animation name, or the bomb subclass passes its own. Render draws the back first, at 1.2 times
 * the horizontal scale, then the fish on top of it. Neither layer gets the screen offset; only the
 * popup does, and only while the target is dying.
 */
#include "game/targets/halo_targets.h"

#include <string>

#include "kit/engine/engine_animation.h"

namespace {

constexpr int32_t kFirstHaloKind = 30;
constexpr float kBackScale = 1.2f;

// Room types 4 and 6 have their own back names; every other room type uses "halo".
const char* HaloName(int32_t roomType) {
  switch (roomType) {
    case 4: return "vornquan";
    case 6: return "zubquan";
    default: return "halo";
  }
}

}  // namespace

HaloTarget::HaloTarget(const TargetContext& context, int32_t kind_, uint32_t id_, int32_t multiplier_,
                       float speed_, float boxWidth_, float boxHeight_, float param_)
    : HaloTarget(context, HaloName(RoomTypeOf(context)), kind_, id_, multiplier_, speed_, boxWidth_, boxHeight_,
                 param_) {}

// Built as the fish of kind - 30 (its animations, and its popup by the multiplier), then given back its
// own kind.
HaloTarget::HaloTarget(const TargetContext& context, const char* back, int32_t kind_, uint32_t id_,
                       int32_t multiplier_, float speed_, float boxWidth_, float boxHeight_, float param_)
    : SpinningTarget(context, kind_ - kFirstHaloKind, id_, multiplier_, speed_, boxWidth_, boxHeight_, param_) {
  // The base was built with kind - 30 to get that fish, so the real kind is put back before
  // anything else reads it.
  kind = kind_;
  extraLive = CopyAnimation(back);
  // The dying back is the same name with "_die" appended, for example "halo_die".
  extraDying = CopyAnimation((std::string(back) + "_die").c_str());
  TakeSpinSteps();
}

HaloTarget::~HaloTarget() = default;

EngineAnimation* HaloTarget::Spinner(bool dying) const { return dying ? extraDying.get() : extraLive.get(); }

EngineAnimation* HaloTarget::Swimmer(bool dying) const { return dying ? dyingAnim.get() : liveAnim.get(); }

bool HaloTarget::Touches(const BulletReading& bullet) const { return TouchesCircle(bullet); }

bool HaloTarget::Render(float dx, float dy, float hscale, float vscale) {
  if (!ready) return false;
  // Before the target is ready it draws nothing and reports false. Past its path end it also draws
  // nothing, but reports true.
  if (PastPathEnd()) return true;
  const PathPoint3& p = path[index];
  const bool dying = state == kDying;
  if (EngineAnimation* back = Spinner(dying))
    back->RenderEx(p.x, p.y, back->GetSpeed(), kBackScale * hscale, kBackScale * hscale);
  if (EngineAnimation* fish = Swimmer(dying)) fish->RenderEx(p.x, p.y, p.angle, hscale, vscale);
  if (dying) popup->Render(dx, dy, hscale, vscale);
  return false;
}

BombTarget::BombTarget(const TargetContext& context, int32_t kind_, uint32_t id_, int32_t multiplier_,
                       float speed_, float boxWidth_, float boxHeight_, float param_)
    : HaloTarget(context, "TypeBombBack", kind_, id_, multiplier_, speed_, boxWidth_, boxHeight_, param_) {}
