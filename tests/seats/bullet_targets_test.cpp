// Bullets against the real target manager: nets open where a bullet touches a target and report the
// catches this client reports, locked bullets touch only their target until their first bounce, and
// locked shots home on where the target will be, or fly straight when it cannot be found.

#include <gtest/gtest.h>

#include <cmath>

#include "game/seats/bullet_manager.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "tests/targets/target_fixture.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr uint16_t kOwnSeat = 4;  // chair 4 at a six-chair table

class BulletTargetsTest : public TargetFixture {
 protected:
  void SetUp() override {
    TargetFixture::SetUp();
    bullets = room->GetBulletManager();
    locks = room->GetLockDisplay();
    ASSERT_NE(bullets, nullptr);
  }

  // Fires from (x, y) at angle and updates until a net opens or the bullet ends; the net's bullet.
  const ::Bullet* FlyUntilNet(float x, float y, float angle, uint16_t seat, uint16_t reporter = 0xFFFF,
                              int32_t lockId = 0, int maxUpdates = 400) {
    bullets->Fire(x, y, angle, 1, 77, 100, 1, seat, 10, 0, reporter, lockId);
    for (int i = 0; i < maxUpdates && !bullets->Bullets().empty(); ++i) {
      bullets->Update(0.033f);
      const ::Bullet& b = *bullets->Bullets().front();
      if (b.state == ::Bullet::kNet) return &b;
    }
    return nullptr;
  }

  // A ready target standing still at (x, y) for a long time.
  Target* Standing(int32_t kind, uint32_t id, float x, float y) {
    return Spawn(kind, id, std::vector<PathPoint3>(3000, PathPoint3{x, y, 0}));
  }

  BulletManager* bullets = nullptr;
  LockDisplay* locks = nullptr;
};

TEST_F(BulletTargetsTest, ANetOpensOnTheTargetAndReportsTheCatch) {
  Standing(5, 31, 670, 300);
  const ::Bullet* net = FlyUntilNet(670, 640, 2 * kPi, kOwnSeat);
  ASSERT_NE(net, nullptr);
  PathPoint2 at;
  net->GetPosition(&at);
  EXPECT_NEAR(at.x, 670, 0.5);
  EXPECT_NEAR(at.y, 300, 30);  // inside the box's half height of 25 and one step of 10
  const auto sent = SentOf(gamecmd::kSubHit);
  ASSERT_EQ(sent.size(), 1u);
  const auto hit = RecordOf<gamecmd::HitCommand>(sent[0]);
  EXPECT_EQ(+hit.TargetId, 31u);
  EXPECT_EQ(+hit.BulletNo, 77u);
  // The net stays until it has played; the bullet is then gone.
  for (int i = 0; i < 30; ++i) bullets->Update(0.033f);
  EXPECT_TRUE(bullets->Bullets().empty());
  EXPECT_EQ(SentOf(gamecmd::kSubHit).size(), 1u);
}

TEST_F(BulletTargetsTest, ANetOverManyTargetsReportsTwo) {
  for (uint32_t id = 1; id <= 4; ++id) Standing(5, id, 670, 300);
  ASSERT_NE(FlyUntilNet(670, 640, 2 * kPi, kOwnSeat), nullptr);
  EXPECT_EQ(SentOf(gamecmd::kSubHit).size(), 2u);
}

TEST_F(BulletTargetsTest, OtherSeatsNetsReportOnlyWhenTheShotNamedThisClient) {
  Standing(5, 1, 670, 300);
  ASSERT_NE(FlyUntilNet(670, 100, kPi, 1), nullptr);
  EXPECT_TRUE(SentOf(gamecmd::kSubHit).empty());
  while (!bullets->Bullets().empty()) bullets->Update(0.033f);
  ASSERT_NE(FlyUntilNet(670, 100, kPi, 1, hall->myChair), nullptr);
  const auto sent = SentOf(gamecmd::kSubHit);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(+RecordOf<gamecmd::HitCommand>(sent[0]).Chair, hall->myChair);
}

TEST_F(BulletTargetsTest, ALockedBulletPassesOtherTargetsUntilItBounces) {
  Standing(5, 8, 670, 300);
  // Locked on 7, which is not there: no homing, straight up through 8, back down from the top.
  const ::Bullet* net = FlyUntilNet(670, 640, 2 * kPi, kOwnSeat, 0xFFFF, 7);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->lockId, 0);
  EXPECT_NEAR(net->angle, kPi, 1e-3);  // on its way down
  EXPECT_EQ(+RecordOf<gamecmd::HitCommand>(SentOf(gamecmd::kSubHit).at(0)).TargetId, 8u);
}

TEST_F(BulletTargetsTest, ALockedShotHomesOnWhereTheMovingTargetWillBe) {
  Target* target = Spawn(5, 9, Line(300, 300, 2000));
  PathPoint3 now = target->CurrentPoint();
  locks->lockId[kOwnSeat] = 9;
  locks->SetLine(kOwnSeat, now.x, now.y);
  const float angle = HeadingAngle(now.x, now.y, 670, 681);
  bullets->Fire(670, 641, angle, 1, 5, 100, 1, kOwnSeat, 10, 0, 0xFFFF, 9);
  const ::Bullet& b = *bullets->Bullets().front();
  // The look-ahead point: as many target steps as the line to the lock point has points.
  std::vector<PathPoint2> line;
  const float xs[2] = {670, now.x}, ys[2] = {641, now.y};
  SampleLinePath(xs, ys, 2, line, 10);
  PathPoint3 ahead;
  ASSERT_TRUE(manager->LookAhead(9, static_cast<uint32_t>(line.size()), ahead));
  EXPECT_GT(ahead.x, now.x + 10);
  bool passes = false;
  for (const PathPoint2& p : b.path) passes = passes || (p.x == ahead.x && p.y == ahead.y);
  EXPECT_TRUE(passes);
  EXPECT_EQ(b.path.front().x, 670.0f);
  EXPECT_EQ(b.path.front().y, 641.0f);
  const PathPoint2 end = b.path.back();
  EXPECT_TRUE(end.x == 0 || end.y == 0 || end.x == 1366 || end.y == 768);
  EXPECT_EQ(b.angle, angle);
  // In flight the bullet ignores nothing but other targets, and meets its own.
  Standing(6, 10, 670, 500);
  for (int i = 0; i < 300 && SentOf(gamecmd::kSubHit).empty(); ++i) {
    manager->Update(0.033f, false);
    bullets->Update(0.033f);
  }
  ASSERT_EQ(SentOf(gamecmd::kSubHit).size(), 1u);
  EXPECT_EQ(+RecordOf<gamecmd::HitCommand>(SentOf(gamecmd::kSubHit)[0]).TargetId, 9u);
}

TEST_F(BulletTargetsTest, ALockedShotFliesStraightWhenFrozenOrTheTargetIsGone) {
  Spawn(5, 9, Line(300, 300, 2000));
  locks->lockId[kOwnSeat] = 9;
  locks->SetLine(kOwnSeat, 300, 300);
  auto straight = [&](uint32_t lockId) {
    bullets->Fire(670, 641, 2 * kPi, 1, 5, 100, 1, kOwnSeat, 10, 0, 0xFFFF, static_cast<int32_t>(lockId));
    const ::Bullet& b = *bullets->Bullets().back();
    bool upright = true;
    for (const PathPoint2& p : b.path) upright = upright && std::fabs(p.x - 670) < 0.01f;
    return upright;
  };
  EXPECT_FALSE(straight(9));
  room->frozen = true;
  EXPECT_TRUE(straight(9));
  room->frozen = false;
  EXPECT_TRUE(straight(12));  // no such target
}

}  // namespace

