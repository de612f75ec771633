// Bullets on the recording fake engine: where rays leave the screen for each direction class, the
// flight one point per update, bounces per seat row (the angles that break the direction table among
// them), bullets that end, and the pictures by seat and kind.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/seats/bullet_manager.h"
#include "game/seats/lock_display.h"
#include "game/seats/cannon_panel.h"
#include "tests/seats/seat_test_support.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kW = 1366, kH = 768;

class BulletFlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    pictures = std::make_unique<SeatPictureSet>();
    panel = std::make_unique<CannonPanel>(&hall);
    locks = std::make_unique<LockDisplay>(panel.get(), nullptr);
    bullets = std::make_unique<BulletManager>(&hall, locks.get(), nullptr, &frozen);
    ASSERT_TRUE(bullets->LoadResources(pictures->Resources()));
  }

  Bullet& Only() {
    EXPECT_EQ(bullets->Bullets().size(), 1u);
    return *bullets->Bullets().front();
  }

  FakeEngine& fake = FakeEngine::Get();
  SeatHall hall;
  bool frozen = false;
  std::unique_ptr<SeatPictureSet> pictures;
  std::unique_ptr<CannonPanel> panel;
  std::unique_ptr<LockDisplay> locks;
  std::unique_ptr<BulletManager> bullets;
};

PathPoint2 Border(uint16_t directionClass, float x, float y, float angle) {
  PathPoint2 p;
  BulletManager::BorderPoint(directionClass, x, y, angle, &p.x, &p.y);
  return p;
}

struct BorderCase {
  const char* name;
  uint16_t directionClass;
  float x, y, angle;
  float ex, ey;
};

TEST_F(BulletFlightTest, BorderPointFollowsTheDirectionTable) {
  const BorderCase cases[] = {
      {"bottom row straight up", 3, 683, 600, 2 * kPi, 683, 0},
      {"bottom row exactly right", 4, 683, 600, kPi / 2, kW, 600},
      {"bottom row up-left to the top", 5, 683, 600, 7 * kPi / 4, 83, 0},
      {"bottom row up-left to the left", 5, 100, 600, 7 * kPi / 4, 0, 500},
      {"bottom row up-right to the right", 3, 1300, 600, 9 * kPi / 4, kW, 534},
      {"top row straight down", 0, 683, 100, kPi, 683, kH},
      {"top row down-right to the bottom", 1, 683, 100, 3 * kPi / 4, 1351, kH},
      {"top row down-right to the right", 1, 1300, 100, 3 * kPi / 4, kW, 166},
      {"top row down-left to the bottom", 2, 683, 100, 5 * kPi / 4, 15, kH},
      {"top row down-left to the left", 2, 100, 100, 5 * kPi / 4, 0, 200},
      {"leftwards from the right edge", 6, kW, 300, 3 * kPi / 2, 0, 300},
      {"leftwards and up", 6, kW, 300, 7 * kPi / 4, 1066, 0},
      {"rightwards from the left edge", 7, 0, 300, kPi / 2, kW, 300},
      {"rightwards straight up", 7, 10, 300, 2 * kPi, 10, 0},
      {"rightwards and down", 7, 0, 300, 3 * kPi / 4, 468, kH},
      {"leftwards class straight up the right edge", 6, kW, 400, 2 * kPi, kW, 0},
      // Angles outside [pi/2, 5pi/2) are brought into it.
      {"minus a quarter turn", 3, 683, 600, -kPi / 2, 0, 600},
      {"zero is straight up", 4, 683, 600, 0, 683, 0},
      {"two turns and a quarter", 3, 683, 600, 4 * kPi + kPi / 2, kW, 600},
      // Rays the table's two edges do not fit: the true exit instead of a point far off the screen.
      {"top row aiming up", 0, 683, 100, 2 * kPi + 0.1f, 693.0335f, 0},
      {"bottom row aiming down", 4, 683, 600, kPi, 683, kH},
      {"leftwards class aiming right", 6, 683, 300, kPi / 2, kW, 300},
      {"rightwards class aiming left", 7, 683, 300, 3 * kPi / 2, 0, 300},
      {"start outside the screen", 3, -50, 900, 2 * kPi, 0, 0},
  };
  for (const BorderCase& c : cases) {
    const PathPoint2 p = Border(c.directionClass, c.x, c.y, c.angle);
    EXPECT_NEAR(p.x, c.ex, 0.01) << c.name;
    EXPECT_NEAR(p.y, c.ey, 0.01) << c.name;
  }
}

// Over every class and a sweep of angles the point stays on the screen's border, ahead of the ray.
TEST_F(BulletFlightTest, BorderPointIsAlwaysOnTheBorderAhead) {
  const PathPoint2 starts[] = {{683, 649}, {233, 79}, {1, 1}, {1365, 400}, {700, 767}};
  for (uint16_t directionClass = 0; directionClass < 9; ++directionClass) {
    for (const PathPoint2& s : starts) {
      for (int i = -720; i <= 720; ++i) {
        const float a = static_cast<float>(i) * kPi / 180;
        const PathPoint2 p = Border(directionClass, s.x, s.y, a);
        SCOPED_TRACE(testing::Message() << directionClass << " (" << s.x << ", " << s.y << ") " << i);
        ASSERT_TRUE(p.x >= 0 && p.x <= kW && p.y >= 0 && p.y <= kH) << p.x << ", " << p.y;
        ASSERT_TRUE(p.x == 0 || p.x == kW || p.y == 0 || p.y == kH) << p.x << ", " << p.y;
        const float ahead = (p.x - s.x) * std::sin(a) - (p.y - s.y) * std::cos(a);
        ASSERT_GE(ahead, -0.01f);
      }
    }
  }
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
    const PathPoint2 p = Border(3, 683, 600, bad);
    EXPECT_TRUE(p.x >= 0 && p.x <= kW && p.y >= 0 && p.y <= kH);
  }
}

TEST_F(BulletFlightTest, ABulletWalksOnePointPerUpdateAndComesStraightBackFromTheTop) {
  ASSERT_EQ(bullets->Fire(683, 649, 2 * kPi, 1, 7, 100, 1, 4, 10, 0.5f, 0xFFFF, 0), 7u);
  Bullet& b = Only();
  EXPECT_EQ(b.state, Bullet::kNew);
  ASSERT_GE(b.path.size(), 2u);
  EXPECT_EQ(b.path.front().x, 683.0f);
  EXPECT_EQ(b.path.front().y, 649.0f);
  EXPECT_NEAR(b.path.back().x, 683, 0.01);
  EXPECT_EQ(b.path.back().y, 0.0f);
  const size_t points = b.path.size();
  bullets->Update(0.033f);  // starts flying at the muzzle
  EXPECT_EQ(b.state, Bullet::kFlying);
  EXPECT_EQ(b.index, 0u);
  for (size_t i = 1; i < points; ++i) {
    bullets->Update(0.033f);
    ASSERT_EQ(b.index, i);
  }
  bullets->Update(0.033f);  // past the end: the bounce
  EXPECT_EQ(b.index, 0u);
  EXPECT_NEAR(b.angle, kPi, 1e-3);
  EXPECT_NEAR(b.path.back().x, 683, 0.01);
  EXPECT_EQ(b.path.back().y, kH);
  EXPECT_EQ(b.step, 10.0f);
}

struct BounceCase {
  const char* name;
  uint16_t seat;
  float x, y, angle;
  std::vector<PathPoint2> ends;  // the ends of the first segments
};

TEST_F(BulletFlightTest, BulletsBounceOffEachEdgeFromBothRows) {
  const BounceCase cases[] = {
      {"bottom, up-right", 4, 683, 649, kPi / 4, {{1332, 0}, {kW, 34}, {632, kH}, {0, 136}}},
      {"bottom, exactly right", 3, 683, 649, kPi / 2, {{kW, 649}, {0, 649}, {kW, 649}}},
      {"bottom, up-left", 5, 300, 649, 7 * kPi / 4, {{0, 349}, {349, 0}, {1117, kH}}},
      {"top, straight down", 1, 683, 79, kPi, {{683, kH}, {683, 0}, {683, kH}}},
      {"top, down-left", 0, 233, 79, 5 * kPi / 4, {{0, 312}, {456, kH}, {1224, 0}}},
      {"top, down-right", 2, 1155, 79, 3 * kPi / 4, {{kW, 290}, {888, kH}, {120, 0}}},
  };
  for (const BounceCase& c : cases) {
    SCOPED_TRACE(c.name);
    fake.ClearDrawing();
    bullets = std::make_unique<BulletManager>(&hall, locks.get(), nullptr, &frozen);
    bullets->Fire(c.x, c.y, c.angle, 2, 1, 10, 1, c.seat, 5, 0, 0xFFFF, 0);
    Bullet& b = Only();
    for (const PathPoint2& end : c.ends) {
      ASSERT_GE(b.path.size(), 2u);
      EXPECT_NEAR(b.path.back().x, end.x, 0.05);
      EXPECT_NEAR(b.path.back().y, end.y, 0.05);
      // A new bullet first starts at the muzzle; the update after the last point bounces it.
      const size_t updates = b.path.size() + (b.state == Bullet::kNew ? 1 : 0);
      for (size_t i = 0; i < updates; ++i) bullets->Update(0.033f);
      ASSERT_EQ(bullets->Bullets().size(), 1u);
    }
  }
}

// Straight into a corner the chord is mirrored at both edges: the bullet turns back the way it came.
TEST_F(BulletFlightTest, ABulletIntoACornerTurnsBack) {
  Bullet b(1, 1, 10, 1, 4, 0, nullptr, nullptr);
  b.state = Bullet::kFlying;
  b.step = 5;
  b.path = {{683, 683}, {kW, 0}};
  ASSERT_TRUE(bullets->Bounce(&b));
  EXPECT_NEAR(b.angle, 5 * kPi / 4, 1e-4);
  EXPECT_EQ(b.path.front().x, kW);
  EXPECT_NEAR(b.path.back().x, 598, 0.01);
  EXPECT_EQ(b.path.back().y, kH);
}

// Walks a bullet through `bounces` segments; fails where its path runs out while it flies.
void FlyThroughBounces(BulletManager& manager, int bounces) {
  ASSERT_EQ(manager.Bullets().size(), 1u);
  Bullet& b = *manager.Bullets().front();
  manager.Update(0.033f);
  for (int i = 0; i < bounces; ++i) {
    ASSERT_GE(b.path.size(), 2u) << "segment " << i;
    b.index = static_cast<uint32_t>(b.path.size() - 1);
    const PathPoint2 end = b.path.back();
    manager.Update(0.033f);  // past the last point: the bounce
    ASSERT_EQ(manager.Bullets().size(), 1u) << "segment " << i << " ended at (" << end.x << ", " << end.y << ")";
  }
  ASSERT_GE(b.path.size(), 2u);
}

// A corner reflects both ways, however near to it a segment ends: shots from every muzzle into every
// corner, a few ulps either side, at window sizes off the design's shape, keep bouncing.
TEST_F(BulletFlightTest, ShotsIntoTheCornersKeepBouncing) {
  const PathPoint2 sizes[] = {{1366, 768}, {1920, 1079}, {1024, 600}, {1280, 1023}};
  for (const PathPoint2& size : sizes) {
    fake.SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    CannonPanel aiming(&hall);
    ASSERT_TRUE(aiming.LoadResources(pictures->Resources()));
    const PathPoint2 corners[] = {{0, 0}, {size.x, 0}, {0, size.y}, {size.x, size.y}};
    for (uint16_t seat = 0; seat < 6; ++seat) {
      for (const PathPoint2& corner : corners) {
        PathPoint2 anchor, muzzle;
        aiming.SeatPosition(&anchor, seat);
        aiming.SetAngle(seat, HeadingAngle(corner.x, corner.y, anchor.x, anchor.y));
        aiming.MuzzlePosition(seat, &muzzle);
        float angle = HeadingAngle(corner.x, corner.y, muzzle.x, muzzle.y);
        for (int i = 0; i < 6; ++i) angle = std::nextafter(angle, 0.0f);
        for (int ulps = -6; ulps <= 6; ++ulps, angle = std::nextafter(angle, 10.0f)) {
          for (float step : {5.0f, 9.84f, 13.0f}) {
            SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << " seat " << seat << " to (" << corner.x
                                            << ", " << corner.y << ") ulps " << ulps << " step " << step);
            BulletManager manager(&hall, locks.get(), nullptr, &frozen);
            manager.Fire(muzzle.x, muzzle.y, angle, 2, 1, 10, 1, seat, step, 0, 0xFFFF, 0);
            FlyThroughBounces(manager, 8);
            if (HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

// A segment seen in play that ends a fifth of a thousandth of a pixel beside the bottom-left corner: its
// reflection off the bottom alone would leave by the left edge at once, and that one's back out again.
TEST_F(BulletFlightTest, ASegmentThatEndsBesideACornerKeepsBouncing) {
  fake.SetScreenSize(1920, 1079);
  Bullet b(2, 1, 10, 1, 1, 0, nullptr, nullptr);
  b.state = Bullet::kFlying;
  b.step = 9.84f;
  b.path = {{694.6f, 359.6f}, {0.00018f, 1079}};
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(bullets->Bounce(&b)) << i;
    ASSERT_GE(b.path.size(), 2u) << i;
  }
}

TEST_F(BulletFlightTest, FirstBounceClearsTheLock) {
  bullets->Fire(683, 649, 2 * kPi, 1, 1, 10, 1, 4, 50, 0, 0xFFFF, 0);
  Bullet& b = Only();
  b.lockId = 12;
  for (size_t i = 0; i <= b.path.size(); ++i) bullets->Update(0.033f);
  EXPECT_EQ(b.lockId, 0);
}

TEST_F(BulletFlightTest, BulletsWithoutAPathEnd) {
  // From the border outwards: an empty path, gone on the first update.
  bullets->Fire(683, 0, 2 * kPi, 1, 1, 10, 1, 4, 10, 0, 0xFFFF, 0);
  // A zero step gives no path either.
  bullets->Fire(683, 400, 2 * kPi, 1, 2, 10, 1, 4, 0, 0, 0xFFFF, 0);
  EXPECT_EQ(bullets->Bullets().size(), 2u);
  bullets->Update(0.033f);
  EXPECT_TRUE(bullets->Bullets().empty());

  Bullet lost(1, 3, 10, 1, 4, 0, nullptr, nullptr);
  lost.state = Bullet::kFlying;
  EXPECT_FALSE(bullets->Bounce(&lost));
}

TEST_F(BulletFlightTest, FireRefusesBadSeatsKindsAndAngles) {
  EXPECT_EQ(bullets->Fire(683, 649, 0, 1, 5, 10, 1, 6, 10, 0, 0xFFFF, 0), 0u);
  EXPECT_EQ(bullets->Fire(683, 649, 0, 8, 5, 10, 1, 4, 10, 0, 0xFFFF, 0), 0u);
  EXPECT_EQ(bullets->Fire(683, 649, 0, -1, 5, 10, 1, 4, 10, 0, 0xFFFF, 0), 0u);
  EXPECT_EQ(bullets->Fire(683, 649, std::numeric_limits<float>::quiet_NaN(), 1, 5, 10, 1, 4, 10, 0, 0xFFFF, 0), 0u);
  EXPECT_EQ(bullets->Fire(683, 649, std::numeric_limits<float>::infinity(), 1, 5, 10, 1, 4, 10, 0, 0xFFFF, 0), 0u);
  EXPECT_TRUE(bullets->Bullets().empty());
  EXPECT_EQ(bullets->Fire(683, 649, 0, 7, 5, 10, 1, 4, 10, 0, 3, 9), 5u);
  EXPECT_EQ(Only().reporterChair, 3);
  EXPECT_EQ(Only().lockId, 9);
}

TEST_F(BulletFlightTest, PicturesFollowTheSeatAndTheKind) {
  struct Case {
    int32_t kind;
    uint16_t seat;  // 4 is the own seat
    const char* bullet;
    const char* net;
  } cases[] = {
      {1, 4, "bullet2_norm1", "net2s"}, {1, 3, "bullet2_norm2", "net2"}, {3, 0, "bullet4_norm2", "net4"},
      {5, 4, "bullet2_ion1", "net2s"},  {7, 1, "bullet4_ion2", "net4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bullet);
    bullets = std::make_unique<BulletManager>(&hall, locks.get(), nullptr, &frozen);
    bullets->LoadResources(pictures->Resources());
    bullets->Fire(600, 400, kPi / 2, c.kind, 1, 10, 1, c.seat, 10, 0, 0xFFFF, 0);
    bullets->Update(0.033f);
    bullets->Update(0.033f);
    fake.ClearDrawing();
    bullets->Render(2, 3, 0.5f, 0.25f);
    std::vector<Drawn> drawn = pictures->DrawnPictures();
    ASSERT_EQ(Names(drawn), std::vector<std::string>{c.bullet});
    EXPECT_NEAR(drawn[0].x, 612, 1e-3);  // the second point, moved by the shake
    EXPECT_NEAR(drawn[0].y, 403, 1e-3);
    EXPECT_NEAR(drawn[0].rotation, kPi / 2, 1e-4);
    EXPECT_NEAR(drawn[0].hscale, 0.5f, 1e-5);
    EXPECT_NEAR(drawn[0].vscale, 0.25f, 1e-5);

    Bullet& b = Only();
    b.OpenNet();
    fake.ClearDrawing();
    bullets->Render(0, 0, 1, 1);
    drawn = pictures->DrawnPictures();
    ASSERT_EQ(Names(drawn), std::vector<std::string>{c.net});
    EXPECT_EQ(drawn[0].frame, 0);
  }
}

TEST_F(BulletFlightTest, ANetStaysWhereItOpenedUntilItsAnimationEnds) {
  bullets->Fire(600, 400, kPi / 2, 1, 1, 10, 1, 4, 10, 0, 0xFFFF, 0);
  for (int i = 0; i < 4; ++i) bullets->Update(0.033f);
  Bullet& b = Only();
  b.OpenNet();
  PathPoint2 at;
  b.GetPosition(&at);
  int updates = 0;
  while (!bullets->Bullets().empty() && updates < 100) {
    PathPoint2 now;
    b.GetPosition(&now);
    ASSERT_EQ(now.x, at.x);
    bullets->Update(0.034f);
    ++updates;
  }
  // Six frames at 30 a second, then the update that finds it stopped.
  EXPECT_GE(updates, 6);
  EXPECT_LE(updates, 8);

  SeatPictureSet bare({"net2s"});
  bullets = std::make_unique<BulletManager>(&hall, locks.get(), nullptr, &frozen);
  bullets->LoadResources(bare.Resources());
  bullets->Fire(600, 400, kPi / 2, 1, 1, 10, 1, 4, 10, 0, 0xFFFF, 0);
  bullets->Update(0.033f);
  Only().OpenNet();
  bullets->Update(0.033f);  // a net without its animation finishes at once
  EXPECT_TRUE(bullets->Bullets().empty());
}

}  // namespace
