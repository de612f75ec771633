// The lock display on the recording fake engine: the dotted line from the seat to the target and its
// end flag, the kind flag's frame by room type, the cannon turned towards the lock, and clearing.

#include "game/seats/lock_display.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/seats/cannon_panel.h"
#include "tests/seats/seat_test_support.h"

namespace {

constexpr float kPi = 3.1415927f;

class LockDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    pictures = std::make_unique<SeatPictureSet>();
    panel = std::make_unique<CannonPanel>(&hall);
    panel->LoadResources(pictures->Resources());
    locks = std::make_unique<LockDisplay>(panel.get(), &roomType);
    locks->LoadResources(pictures->Resources());
  }

  std::vector<Drawn> RenderOnce(float dx = 0, float dy = 0, float hs = 1, float vs = 1) {
    fake.ClearDrawing();
    EXPECT_FALSE(locks->Render(dx, dy, hs, vs));
    return pictures->DrawnPictures();
  }

  PathPoint2 Muzzle(uint16_t seat) {
    PathPoint2 p;
    panel->MuzzlePosition(seat, &p);
    return p;
  }

  FakeEngine& fake = FakeEngine::Get();
  SeatHall hall;
  int32_t roomType = 0;
  std::unique_ptr<SeatPictureSet> pictures;
  std::unique_ptr<CannonPanel> panel;
  std::unique_ptr<LockDisplay> locks;
};

TEST_F(LockDisplayTest, LineRunsFromTheSeatInStepsOf64AndEndsOnTheTargetWithTheSeatFlag) {
  locks->lockId[3] = 17;
  locks->lockKind[3] = 5;
  locks->SetLine(3, 1137, 481);  // 200 pixels straight above the seat
  PathPoint2 end;
  locks->GetLockPoint(&end, 3);
  EXPECT_EQ(end.x, 1137.0f);
  EXPECT_EQ(end.y, 481.0f);

  const std::vector<Drawn> drawn = RenderOnce(3, -2, 0.5f, 0.25f);
  ASSERT_EQ(Names(drawn), (std::vector<std::string>{"lock_flag", "lock_line", "lock_line", "lock_line", "lock_line",
                                                    "lock_flag_4"}));
  const float ys[] = {681, 617, 553, 489, 481};
  for (int i = 0; i < 5; ++i) {
    const Drawn& d = drawn[i + 1];
    EXPECT_NEAR(d.x, 1137 + 3, 1e-3);  // moved by the shake, not scaled
    EXPECT_NEAR(d.y, ys[i] - 2, 1e-3);
    EXPECT_NEAR(d.hscale, 0.5f, 1e-5);
    EXPECT_NEAR(d.vscale, 0.5f, 1e-5);  // both scales horizontal
  }
  // The kind flag circles its anchor in the design space, scaled, and does not shake.
  EXPECT_EQ(drawn[0].frame, 5);
  EXPECT_NEAR(drawn[0].x, (1085 + 10) * 0.5f, 1e-3);
  EXPECT_NEAR(drawn[0].y, 566 * 0.25f, 1e-3);
}

TEST_F(LockDisplayTest, TopRowLinesAndFlagsAreTurned) {
  locks->lockId[1] = 3;
  locks->lockKind[1] = 0;
  locks->SetLine(1, 700, 300);
  for (const Drawn& d : RenderOnce()) EXPECT_NEAR(std::fabs(d.rotation), kPi, 1e-4) << d.name;
}

TEST_F(LockDisplayTest, KindFlagFrameUsesTheSecondSetInRoomsOfTypeOne) {
  struct Case {
    int32_t roomType, kind, frame;
  } cases[] = {{1, 30, 78}, {2, 30, 30}, {0, 30, 30}, {1, 23, 23}, {1, 24, 72}, {1, 39, 87}, {1, 40, 40}};
  locks->lockId[4] = 9;
  locks->SetLine(4, 600, 300);
  for (const Case& c : cases) {
    roomType = c.roomType;
    locks->lockKind[4] = c.kind;
    const std::vector<Drawn> drawn = RenderOnce();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].frame, c.frame) << c.roomType << " " << c.kind;
  }
}

TEST_F(LockDisplayTest, UpdateTurnsLockingCannonsTowardsTheirLineEnd) {
  locks->lockId[3] = 8;
  locks->SetLine(3, 1237, 681);  // to the right of the seat
  locks->lockId[5] = 2;           // locked, no line yet: aims at (0, 0)
  const PathPoint2 before = Muzzle(4);
  locks->Update(0);
  const PathPoint2 right = Muzzle(3);
  EXPECT_NEAR(right.x, 1137 + 40, 1e-3);
  EXPECT_NEAR(right.y, 689, 1e-3);
  const PathPoint2 corner = Muzzle(5);
  EXPECT_LT(corner.x, 215);
  EXPECT_LT(corner.y, 689);
  EXPECT_EQ(Muzzle(4).x, before.x);  // not locked: left alone
  // Without a line nothing of the lock is drawn.
  for (const Drawn& d : RenderOnce()) EXPECT_NE(d.name, "lock_flag_6");
}

TEST_F(LockDisplayTest, ClearLockDropsTheLineAndKeepsTheCannonAngle) {
  locks->lockId[3] = 8;
  locks->lockKind[3] = 20;
  locks->SetLine(3, 1237, 681);
  locks->Update(0);
  locks->ClearLock(3);
  EXPECT_EQ(locks->lockId[3], 0);
  EXPECT_EQ(locks->lockKind[3], LockDisplay::kNoKind);
  PathPoint2 end{1, 1};
  locks->GetLockPoint(&end, 3);
  EXPECT_EQ(end.x, 0.0f);
  EXPECT_EQ(end.y, 0.0f);
  locks->Update(0);
  EXPECT_NEAR(Muzzle(3).x, 1137 + 40, 1e-3);
  EXPECT_TRUE(RenderOnce().empty());
}

TEST_F(LockDisplayTest, BadSeatsAndMissingPicturesAreHarmless) {
  locks->SetLine(6, 10, 10);
  locks->ClearLock(0xFFFF);
  PathPoint2 end{1, 1};
  locks->GetLockPoint(&end, 7);
  EXPECT_EQ(end.x, 0.0f);
  locks->GetLockPoint(nullptr, 0);

  SeatPictureSet bare({"lock_flag", "lock_line", "lock_flag_1"});
  LockDisplay empty(panel.get(), nullptr);
  empty.LoadResources(bare.Resources());
  empty.lockId[0] = 1;
  empty.lockKind[0] = 999;
  empty.SetLine(0, 300, 400);
  fake.ClearDrawing();
  empty.Update(0);
  EXPECT_FALSE(empty.Render(0, 0, 1, 1));
  EXPECT_TRUE(bare.DrawnPictures().empty());
}

}  // namespace
