/*
 * Each bullet plays its own copies of the flight and net animations. Advance moves index along
 * path: the first call only switches kNew to kFlying, and in kNet it runs the net animation until
 * that stops. Render and Reading both read path[index], so once index passes the end they draw
 * nothing or read (0, 0).
 */
#include "game/seats/bullet.h"

#include "kit/engine/engine_animation.h"

namespace {

// Copy-constructs the animation, so this bullet's frame and play state are its own and do not
// follow the shared picture held by the manager.
std::unique_ptr<EngineAnimation> CopyOf(const EngineAnimation* animation) {
  return animation ? std::make_unique<EngineAnimation>(*animation) : nullptr;
}

}  // namespace

Bullet::Bullet(int32_t kind_, uint32_t bulletNo_, int32_t bet_, int32_t barrels_, uint16_t seat_, float netParam_,
               const EngineAnimation* bulletAnimation, const EngineAnimation* netAnimation)
    : kind(kind_),
      bulletNo(bulletNo_),
      bet(bet_),
      barrels(barrels_),
      seat(seat_),
      netParam(netParam_),
      bulletAnim_(CopyOf(bulletAnimation)),
      netAnim_(CopyOf(netAnimation)) {
  if (bulletAnim_) bulletAnim_->Play();
}

Bullet::~Bullet() = default;

bool Bullet::Advance(float dt) {
  // An empty path, or one already walked past its end, asks the manager to act at once in every
  // state, including kNet.
  if (index >= path.size()) return true;
  switch (state) {
    case kNew:
      // The first call stays on point 0, so the muzzle point is shown for one frame before the
      // bullet moves.
      index = 0;
      state = kFlying;
      if (bulletAnim_) bulletAnim_->Update(dt);
      return false;
    case kFlying:
      // Pre-increment: on a 5-point path, the flying steps after kNew reach points 1 to 4, and the
      // fifth step makes index 5 and reports the segment used up.
      if (++index >= path.size()) return true;
      if (bulletAnim_) bulletAnim_->Update(dt);
      return false;
    default:
      // Without a net picture the net ends on its first step.
      if (!netAnim_ || !netAnim_->IsPlaying()) return true;
      netAnim_->Update(dt);
      return false;
  }
}

void Bullet::GetPosition(PathPoint2* out) const { *out = index < path.size() ? path[index] : PathPoint2{0, 0}; }

BulletReading Bullet::Reading() const {
  BulletReading reading;
  GetPosition(&reading.position);
  reading.lockId = lockId;
  reading.seat = seat;
  reading.reporterChair = reporterChair;
  reading.kind = kind;
  reading.bulletNo = bulletNo;
  reading.bet = bet;
  reading.barrels = barrels;
  return reading;
}

void Bullet::OpenNet() {
  state = kNet;
  if (!netAnim_) return;
  // Rewinds before playing, so every net starts from its first frame.
  netAnim_->SetFrame(0);
  netAnim_->Play();
}

void Bullet::Render(float dx, float dy, float hs, float vs) {
  if (index >= path.size()) return;
  EngineAnimation* picture = state == kNet ? netAnim_.get() : bulletAnim_.get();
  if (picture) picture->RenderEx(path[index].x + dx, path[index].y + dy, angle, hs, vs);
}
