// BulletManager: firing, the per-frame steps, the bounce and the drawing.
#include "game/seats/bullet_manager.h"

#include <cmath>
#include <cstdio>

#include "game/seats/lock_display.h"
#include "game/targets/target.h"
#include "game/targets/target_manager.h"
#include "hall/hall_channel.h"
#include "kit/engine/engine_animation.h"
#include "kit/resources/resource_manager.h"
#include "platform/engine/reefcore.h"

namespace {

// A bounce point counts as lying on an edge this close to it, in pixels.
constexpr float kEdgeTolerance = 0.01f;
// A missing animation is asked for this many more times when the pictures are first fetched.
constexpr int kFetchRetries = 3;

EngineAnimation* FetchAnimation(ResourceManager* rm, const char* format, int number, int variant, int retries) {
  char name[32];
  std::snprintf(name, sizeof name, format, number, variant);
  EngineAnimation* animation = rm->GetAnimation(name);
  for (int i = 0; !animation && i < retries; ++i) animation = rm->GetAnimation(name);
  return animation;
}

bool Near(float a, float b) { return std::fabs(a - b) <= kEdgeTolerance; }

}  // namespace

BulletManager::BulletManager(HallChannel* channel, LockDisplay* locks, TargetManager* targets, const bool* frozen)
    : engine_(hgeCreate(HGE_VERSION)), channel_(channel), locks_(locks), targets_(targets), frozen_(frozen) {}

BulletManager::~BulletManager() {
  bullets_.clear();
  if (engine_) engine_->Release();
}

// Bullets of a normal kind k are "bullet<k+1>_norm<v>", of an ion kind "bullet<k-3>_ion<v>", with v 1 for
// the own seat and 2 for the others; nets are "net<n>" and, for the own seat, "net<n>s". Kinds 0 and 4,
// which no cannon has, keep no bullet picture.
bool BulletManager::LoadResources(ResourceManager* rm) {
  for (int32_t kind = 1; kind < kKinds; ++kind) {
    if (kind == 4) continue;
    for (int own = 0; own < 2; ++own) {
      const int variant = own ? 1 : 2;
      bulletPictures_[kind][own] = kind < 4 ? FetchAnimation(rm, "bullet%d_norm%d", kind + 1, variant, kFetchRetries)
                                            : FetchAnimation(rm, "bullet%d_ion%d", kind - 3, variant, kFetchRetries);
    }
  }
  for (int n = 0; n < 4; ++n) {
    netPictures_[n][0] = FetchAnimation(rm, "net%d", n + 1, 0, 0);
    netPictures_[n][1] = FetchAnimation(rm, "net%ds", n + 1, 0, 0);
  }
  return true;
}

bool BulletManager::IsOwnSeat(uint16_t seat) const {
  return channel_ && seat == channel_->SwitchViewChair(channel_->GetMyChair());
}

uint32_t BulletManager::Fire(float x, float y, float angle, int32_t kind, uint32_t bulletNo, int32_t bet,
                             int32_t barrels, uint16_t seat, float step, float netParam, uint16_t reporterChair,
                             int32_t lockId) {
  if (seat >= 6 || kind < 0 || kind >= kKinds || !std::isfinite(angle)) return 0;
  const int own = IsOwnSeat(seat) ? 1 : 0;
  auto bullet = std::make_unique<Bullet>(kind, bulletNo, bet, barrels, seat, netParam, bulletPictures_[kind][own],
                                         netPictures_[kind % 4][own]);
  bullet->reporterChair = reporterChair;
  bullet->lockId = lockId;
  bullet->step = step;
  const bool homing = lockId > 0 && !(frozen_ && *frozen_) && HomingPath(bullet.get(), {x, y}, angle);
  if (!homing) {
    PathPoint2 end;
    BorderPoint(seat, x, y, angle, &end.x, &end.y);
    const float xs[2] = {x, end.x};
    const float ys[2] = {y, end.y};
    SampleLinePath(xs, ys, 2, bullet->path, step);
  }
  bullet->angle = angle;
  bullet->index = 0;
  bullets_.push_back(std::move(bullet));
  return bulletNo;
}

// The bullet first flies along the line to the lock point, bent towards the point the target will have
// reached when the bullet gets there, then straight on along its firing angle to the border.
bool BulletManager::HomingPath(Bullet* bullet, PathPoint2 muzzle, float angle) {
  if (!targets_ || !locks_) return false;
  PathPoint2 lock;
  locks_->GetLockPoint(&lock, bullet->seat);
  std::vector<PathPoint2> line;
  const float lineXs[2] = {muzzle.x, lock.x};
  const float lineYs[2] = {muzzle.y, lock.y};
  SampleLinePath(lineXs, lineYs, 2, line, bullet->step);
  PathPoint3 ahead;
  if (!targets_->LookAhead(static_cast<uint32_t>(bullet->lockId), static_cast<uint32_t>(line.size()), ahead))
    return false;
  const PathPoint2 bend = line.empty() ? muzzle : line.back();
  const float xs[3] = {muzzle.x, bend.x, ahead.x};
  const float ys[3] = {muzzle.y, bend.y, ahead.y};
  std::vector<PathPoint2>& path = bullet->path;
  SampleBezierPath(xs, ys, 3, path, bullet->step);
  PathPoint2 from{ahead.x, ahead.y};
  if (IsOnScreen(ahead)) {
    if (!path.empty()) path.pop_back();
  } else {
    // Back to the last point on the screen; with none, the run to the border starts at the muzzle.
    from = muzzle;
    for (size_t i = path.size(); i-- > 0;) {
      if (IsOnScreen(PathPoint3{path[i].x, path[i].y, 0})) {
        from = path[i];
        path.resize(i + 1);
        break;
      }
    }
  }
  PathPoint2 end;
  BorderPoint(bullet->seat, from.x, from.y, angle, &end.x, &end.y);
  std::vector<PathPoint2> run;
  const float runXs[2] = {from.x, end.x};
  const float runYs[2] = {from.y, end.y};
  SampleLinePath(runXs, runYs, 2, run, bullet->step);
  path.insert(path.end(), run.begin(), run.end());
  return true;
}

bool BulletManager::Update(float dt) {
  for (size_t i = 0; i < bullets_.size();) {
    Bullet* bullet = bullets_[i].get();
    const bool act = bullet->Advance(dt);
    if (act && bullet->state == Bullet::kFlying) {
      if (!Bounce(bullet)) {
        bullets_.erase(bullets_.begin() + static_cast<ptrdiff_t>(i));
        continue;
      }
    } else if (act) {
      bullets_.erase(bullets_.begin() + static_cast<ptrdiff_t>(i));
      continue;
    } else if (bullet->state == Bullet::kFlying && targets_ && targets_->HitTestBullet(bullet->Reading())) {
      bullet->OpenNet();
      targets_->HitTestNet(bullet->Reading());
    }
    ++i;
  }
  return false;
}

bool BulletManager::Render(float dx, float dy, float hs, float vs) {
  for (const std::unique_ptr<Bullet>& bullet : bullets_) bullet->Render(dx, dy, hs, vs);
  return false;
}

// The incoming chord F -> Z is mirrored at each edge Z lies on and runs into: in a corner, or a hair
// beside one, that is both edges, so the bullet turns back instead of leaving the screen at once.
bool BulletManager::Bounce(Bullet* bullet) {
  bullet->lockId = 0;
  if (bullet->path.empty()) return false;
  const PathPoint2 f = bullet->path.front();
  const PathPoint2 z = bullet->path.back();
  const float w = static_cast<float>(engine_->System_GetState(HGE_SCREENWIDTH));
  const float h = static_cast<float>(engine_->System_GetState(HGE_SCREENHEIGHT));
  const bool right = Near(z.x, w), bottom = Near(z.y, h), left = Near(z.x, 0), top = Near(z.y, 0);
  const bool mirrorX = (right && z.x > f.x) || (left && z.x < f.x);
  const bool mirrorY = (bottom && z.y > f.y) || (top && z.y < f.y);
  const PathPoint2 mirror{mirrorX ? f.x : 2 * z.x - f.x, mirrorY ? f.y : 2 * z.y - f.y};
  const bool between = z.y > 0 && z.y < h;
  uint16_t directionClass = 0;
  if (right && between) {
    directionClass = 6;
  } else if (bottom) {
    directionClass = 5;
  } else if (left && between) {
    directionClass = 7;
  }
  return NewSegment(bullet, directionClass, z, HeadingAngle(mirror.x, mirror.y, z.x, z.y));
}

bool BulletManager::NewSegment(Bullet* bullet, uint16_t directionClass, PathPoint2 from, float angle) {
  PathPoint2 end;
  BorderPoint(directionClass, from.x, from.y, angle, &end.x, &end.y);
  const float xs[2] = {from.x, end.x};
  const float ys[2] = {from.y, end.y};
  SampleLinePath(xs, ys, 2, bullet->path, bullet->step);
  bullet->angle = angle;
  bullet->index = 0;
  return bullet->path.size() >= 2;
}
