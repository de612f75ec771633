/*
 * Implements the base target. StepAlongPath advances the index once per update, honouring the
 * start delay and a one-time pause, and DrawBody draws the live or dying body at path[index] with
 * the heading as its angle. Hit tests run Touchable first, which also keeps index within the path,
 * and then the box or circle test from Touches. Kill switches to dying and starts the popup,
 * sounds, black water and explosion. The free helpers classify kinds and read or advance the spin
 * angle that an animation keeps in its speed.
 */
#include "game/targets/target.h"

#include <cmath>
#include <cstdio>

#include "game/effects/seat_medallion.h"
#include "game/room/game_room.h"
#include "game/sound/sound_manager.h"
#include "kit/engine/engine_animation.h"
#include "kit/resources/resource_manager.h"
#include "platform/engine/reefcore.h"

namespace {

// This colour is applied with SetColor to same-kind targets after each drawing.
constexpr uint32_t kSameKindTint = 0xFFDC0000;
constexpr int kCatchEffect = 2;
constexpr int kSuperArmEffect = 4;
constexpr int32_t kBlackWaterKind = 48;  // its catch leaves black water where it was

HGE* ScreenEngine() {
  // The engine is created once, on the first call, and reused for every screen-size query.
  static HGE* const engine = hgeCreate(HGE_VERSION);
  return engine;
}

bool InRange(int32_t kind, int32_t low, int32_t high) { return kind >= low && kind <= high; }

// The base kinds that have a fish of their own: "fish%d" with kind + 1.
bool HasOwnFish(int32_t kind) { return InRange(kind, 0, 19) || kind == 23 || kind == 40 || kind == 57; }

}  // namespace

bool IsOnScreen(const PathPoint3& point) {
  HGE* engine = ScreenEngine();
  const float w = static_cast<float>(engine->System_GetState(HGE_SCREENWIDTH));
  const float h = static_cast<float>(engine->System_GetState(HGE_SCREENHEIGHT));
  // The strict comparisons count a point on an edge as off screen; the width and height are read
  // on every call.
  return point.x > 0 && point.x < w && point.y > 0 && point.y < h;
}

const char* ExplosionEffectName(int32_t kind, bool sameKind) {
  static const char kSweep[] = "一网打尽爆炸";
  // Same-kind kills always take kSweep, whatever the kind.
  if (sameKind) return kSweep;
  if (InRange(kind, 17, 22) || InRange(kind, 40, 47) || InRange(kind, 49, 50) || InRange(kind, 52, 59) ||
      InRange(kind, 61, 68))
    return kSweep;
  if (InRange(kind, 24, 39)) return "海啸来袭爆炸";
  if (kind == 60) return "定海";
  if (kind == 23 || kind == 51 || InRange(kind, 69, 71)) return "鱼雷爆炸";
  return nullptr;
}

bool IsNumberKind(int32_t kind) {
  return kind == 20 || kind == 44 || kind == 48 || kind == 54 || kind == 66 || kind == 68;
}

float SpinAngleOf(const EngineAnimation* animation) { return animation ? animation->GetSpeed() : 0.0f; }

void TurnBy(EngineAnimation* animation, float step) {
  // The turn accumulates in the speed field; a null animation is left alone.
  if (animation) animation->SetSpeed(animation->GetSpeed() + step);
}

bool RunsOut(const EngineAnimation* animation) {
  if (!animation || (animation->GetMode() & EngineAnimation::kLoop) != 0) return false;
  const float fps = animation->GetSpeed();
  // A NaN or infinite rate fails isfinite, so such an animation never counts as running out.
  return std::isfinite(fps) && fps > 0 && animation->GetFrames() > 0;
}

Target::Target(const TargetContext& context, int32_t kind_, uint32_t id_, int32_t multiplier_, float speed_,
               float boxWidth_, float boxHeight_, float param_)
    : kind(kind_),
      id(id_),
      multiplier(multiplier_),
      speed(speed_),
      boxWidth(boxWidth_),
      boxHeight(boxHeight_),
      param(param_),
      context_(context) {
  // Example: kind 5 loads "fish6" and "fish6_die"; other kinds leave the bodies to the subclasses.
  if (HasOwnFish(kind)) {
    liveAnim = CopyFish(kind + 1, false);
    dyingAnim = CopyFish(kind + 1, true);
  }
  if (liveAnim) liveAnim->Play();
  // Multipliers up to 5 use the small digits. Every target gets a popup, with or without digits,
  // so Kill and the dying updates can always use it.
  popup = std::make_unique<ScorePopup>(multiplier <= 5 ? context.smallScoreDigits : context.scoreDigits);
}

Target::~Target() = default;

std::unique_ptr<EngineAnimation> Target::CopyAnimation(const char* name) const {
  const EngineAnimation* source = context_.resources ? context_.resources->GetAnimation(name) : nullptr;
  // The animation is copied so that each target steps and tints its own.
  return source ? std::make_unique<EngineAnimation>(*source) : nullptr;
}

std::unique_ptr<EngineAnimation> Target::CopyFish(int32_t number, bool dying) const {
  char name[32];
  // Example: number 7 dying gives "fish7_die"; snprintf truncates any name to the 32-byte buffer.
  std::snprintf(name, sizeof name, dying ? "fish%d_die" : "fish%d", static_cast<int>(number));
  return CopyAnimation(name);
}

int32_t RoomTypeOf(const TargetContext& context) { return context.room ? context.room->roomType : 0; }

void Target::SetPause(uint32_t atIndex, uint32_t frames) {
  pauseIndex = atIndex;
  pauseFrames = frames;
  // Restarting the count makes a new pause last its full length.
  pauseCount = 0;
}

PathPoint3 Target::CurrentPoint() const {
  if (index < path.size()) return path[index];
  // Kill calls this, so a target past its path's end still gets a kill point.
  return path.empty() ? PathPoint3{0, 0, 0} : path.back();
}

bool Target::CurrentOnScreen() const { return index < path.size() && IsOnScreen(path[index]); }

void Target::UpdateOnScreen() { onScreen = CurrentOnScreen(); }

bool Target::DyingGoesOn() const {
  if (RunsOut(dyingAnim.get())) return dyingAnim->IsPlaying();
  return popup->visible;
}

bool Target::Update(float dt, bool frozen) { return StepAlongPath(dt, frozen, true); }

bool Target::StepAlongPath(float dt, bool frozen, bool withDelayAndPause) {
  if (!ready) return false;
  // The delay counts down first, one per update, and nothing moves until it reaches 0.
  if (withDelayAndPause && delay > 0) {
    --delay;
    return false;
  }
  if (PastPathEnd()) return true;
  if (state == kNew) {
    // The first step shows index 0 instead of advancing past it.
    index = 0;
    state = kMoving;
  } else if (state == kMoving) {
    if (withDelayAndPause && pauseFrames > 0 && index == pauseIndex && pauseCount < pauseFrames) {
      // Example: SetPause(10, 3) holds the target at index 10 for three updates. The third clears
      // the pause, and the next update moves on to 11.
      if (++pauseCount == pauseFrames) SetPause(0, 0);
    } else if (!frozen) {
      // Frozen holds the index, but the live animation below keeps playing.
      ++index;
    }
    if (PastPathEnd()) return true;
  } else {
    // A dying target no longer moves along the path; it ends when DyingGoesOn does.
    if (!DyingGoesOn()) return true;
    if (dyingAnim) dyingAnim->Update(dt);
    popup->Update(dt);
    UpdateOnScreen();
    return false;
  }
  if (liveAnim) liveAnim->Update(dt);
  UpdateOnScreen();
  return false;
}

bool Target::Render(float dx, float dy, float hscale, float vscale) {
  return DrawBody(dx, dy, hscale, vscale, false);
}

bool Target::DrawBody(float dx, float dy, float hscale, float vscale, bool plain) {
  if (!ready) return false;
  if (PastPathEnd()) return true;
  // Targets still in their delay are not drawn; plain drawing skips this check.
  if (!plain && delay > 0) return false;
  const PathPoint3& p = path[index];
  EngineAnimation* body = state == kDying ? dyingAnim.get() : liveAnim.get();
  if (body) {
    body->RenderEx(dx + p.x, dy + p.y, p.angle, hscale, vscale);
    // The tint is left on the animation; nothing here resets it.
    if (!plain && sameKind) body->SetColor(kSameKindTint);
  }
  if (state == kDying) popup->Render(dx, dy, hscale, vscale);
  return false;
}

bool Target::Touchable(const BulletReading& bullet) const {
  if (!ready || !onScreen || state != kMoving || PastPathEnd()) return false;
  // A lockId above 0 restricts the bullet to the target with that id. Example: lockId 7 touches
  // only id 7, while 0 or -1 touches any target.
  return bullet.lockId <= 0 || static_cast<uint32_t>(bullet.lockId) == id;
}

bool Target::Touches(const BulletReading& bullet) const {
  const PathPoint3& p = path[index];
  // Half the width plus half the height reaches past every corner of a turned box; the pixel of slack
  // covers the corners' rounding. Most bullets are far from most targets and stop here. (A box without
  // area takes in points beyond its corners, so it always gets the full test.)
  if (boxWidth > 0 && boxHeight > 0) {
    // Example: an 80 by 40 box gives a reach of 61.
    const float reach = (boxWidth + boxHeight) * 0.5f + 1.0f;
    if (std::fabs(bullet.position.x - p.x) > reach || std::fabs(bullet.position.y - p.y) > reach) return false;
  }
  RotatedQuad box;
  box.Build(boxWidth, boxHeight, p.x, p.y, p.angle);
  return box.PointInQuad(bullet.position.x, bullet.position.y);
}

bool Target::TouchesCircle(const BulletReading& bullet) const {
  const PathPoint3& p = path[index];
  // Only boxWidth is used, and the circle's radius is half of it.
  return PointDistance(bullet.position.x, bullet.position.y, p.x, p.y) <= boxWidth * 0.5f;
}

bool Target::HitTestBullet(const BulletReading& bullet) {
  // Touchable runs first, and its path-end check keeps path[index] within range for Touches.
  if (!Touchable(bullet) || !Touches(bullet)) return false;
  if (IsNumberKind(kind)) ReportNumberHit(bullet);
  return true;
}

// Nets are tested in the same way but never report a number hit.
bool Target::HitTestNet(const BulletReading& net) { return Touchable(net) && Touches(net); }

// A maximum-bet bullet of this client that touches a number target tells the server.
void Target::ReportNumberHit(const BulletReading& bullet) {
  GameRoom* room = context_.room;
  HallChannel* channel = room ? room->GetHallChannel() : nullptr;
  // Only bullets fired at the room's maximum bet report.
  if (!channel || bullet.bet != room->maxBet) return;
  const uint16_t ownChair = channel->GetMyChair();
  // The bullet's view seat is compared with this client's chair converted into a view seat.
  const bool ownSeat = bullet.seat == channel->SwitchViewChair(ownChair);
  // kNoChair marks a bullet without a reporting chair and never counts as a match.
  const bool reporter = bullet.reporterChair != HallChannel::kNoChair && bullet.reporterChair == ownChair;
  if (ownSeat || reporter) room->SendNumberTargetHit(bullet.seat, id);
}

void Target::Kill(uint16_t seat, int64_t score) {
  // The state changes first, so Touchable rejects the target from now on.
  state = kDying;
  if (dyingAnim) {
    dyingAnim->SetFrame(0);
    dyingAnim->Play();
  }
  const PathPoint3 p = CurrentPoint();
  popup->Start(p.x, p.y, seat, score);
  SoundManager* sound = SoundManager::Instance();
  sound->PlayEffect(kCatchEffect);
  sound->PlayFishVoice(kind);
  if (kind == kBlackWaterKind && context_.room) {
    if (BlackWaterOverlay* ink = context_.room->GetBlackWaterOverlay()) ink->Show(p.x, p.y);
  }
  const char* effect = ExplosionEffectName(kind, sameKind);
  // The shake and the second sound happen only when the effect actually started.
  if (effect && context_.explosions && context_.explosions->Start(effect, p.x, p.y)) {
    if (context_.room) context_.room->StartShake();
    sound->PlayEffect(kSuperArmEffect);
  }
}
