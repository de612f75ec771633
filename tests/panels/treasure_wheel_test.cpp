// Treasure wheels on the recording fake engine over a room with a recording hall: the timing at 30
// frames per second (the award reported and the wheel removed at their updates), refused starts, a wheel
// that ends without a frame-rate setting or pictures, the leave rule, and where and how a wheel is drawn.

#include "panels/treasure_wheel_list.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/room/game_commands.h"
#include "game/seats/cannon_panel.h"
#include "tests/game_room/room_fixture.h"
#include "tests/seats/seat_test_support.h"

namespace {

constexpr float kDt = 1.0f / 30;
constexpr uint16_t kOwnChair = 4;

std::vector<PictureSpec> WheelPictures(bool withPictures = true) {
  if (!withPictures) return {};
  return {{"rotaryTable", false, 120, 120, 60, 60, 1},
          {"points", false, 40, 80, 20, 50, 1},
          {"pointscenter", false, 30, 30, 15, 15, 1},
          {"awardTips", true, 60, 20, 30, 10, 5},
          {"fish_unknown", false, 10, 10, 5, 5, 1}};
}

class TreasureWheelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    fake.System_SetState(HGE_FPS, 30);
    auto channel = std::make_unique<SeatHall>();
    hall = channel.get();
    room = std::make_unique<TestRoom>(std::move(channel));
    UsePictures(true);
  }

  void UsePictures(bool withPictures) {
    pictures = std::make_unique<SeatPictureSet>(WheelPictures(withPictures), "wheels.res");
    wheels = std::make_unique<TreasureWheelList>(room.get());
    wheels->LoadResources(pictures->Resources());
  }

  // Updates until the list is empty (at most `limit` updates); the update that sent the award and the
  // update that removed the wheel (0: none).
  struct Timing {
    int resultAt = 0;
    int removedAt = 0;
  };
  Timing RunToEnd(int limit = 2000) {
    Timing t;
    for (int n = 1; n <= limit && wheels->Count() > 0; ++n) {
      const size_t sentBefore = hall->sent.size();
      wheels->Update(kDt);
      if (hall->sent.size() > sentBefore) t.resultAt = n;
      if (wheels->Count() == 0) t.removedAt = n;
    }
    return t;
  }

  std::vector<Drawn> Draw(float sx, float sy) {
    fake.ClearDrawing();
    wheels->Render(0, 0, sx, sy);
    return pictures->DrawnPictures();
  }

  FakeEngine& fake = FakeEngine::Get();
  SeatHall* hall = nullptr;
  std::unique_ptr<TestRoom> room;
  std::unique_ptr<SeatPictureSet> pictures;
  std::unique_ptr<TreasureWheelList> wheels;
};

TEST_F(TreasureWheelTest, OwnWheelReportsItsAwardAndEndsAtItsUpdates) {
  // Grow-in 10 updates, spin-up 61, full speed to the award after ten turns, slow-down 60, tip 10; the
  // award a second after the tip has opened, the end a second after that.
  ASSERT_TRUE(wheels->Add(kOwnChair, 2));
  const Timing t = RunToEnd();
  EXPECT_EQ(t.resultAt, 223);
  EXPECT_EQ(t.removedAt, 254);
  ASSERT_EQ(hall->sent.size(), 1u);
  EXPECT_EQ(hall->sent[0].main, gamecmd::kMainGame);
  EXPECT_EQ(hall->sent[0].sub, gamecmd::kSubWheelResult);
  const auto r = RecordOf<gamecmd::WheelResultCommand>(hall->sent[0]);
  const uint16_t chair = r.Chair;  // copied out of the packed record
  const uint32_t award = r.AwardIndex;
  EXPECT_EQ(chair, kOwnChair);
  EXPECT_EQ(award, 2u);
}

TEST_F(TreasureWheelTest, SpinUpAndSlowDownEachTurnTwentyFourPointFourRadians) {
  ASSERT_TRUE(wheels->Add(kOwnChair, 0));
  const RotaryWheel& w = wheels->At(0);
  for (int n = 1; n <= 10; ++n) wheels->Update(kDt);
  EXPECT_FLOAT_EQ(w.GrowScale(), 1.0f);
  EXPECT_EQ(w.SpinAngle(), 0);
  for (int n = 11; n <= 70; ++n) wheels->Update(kDt);
  EXPECT_EQ(w.State(), 0);
  wheels->Update(kDt);  // 71
  EXPECT_EQ(w.State(), 1);
  EXPECT_NEAR(w.SpinAngle(), 24.4f, 1e-4);
  // Award 0: the slow-down starts with the first full-speed update past ten turns (49 x 0.8 more).
  for (int n = 72; n <= 119; ++n) wheels->Update(kDt);
  EXPECT_EQ(w.State(), 1);
  wheels->Update(kDt);  // 120
  EXPECT_EQ(w.State(), 2);
  const float slowFrom = w.SpinAngle();
  for (int n = 121; n <= 180; ++n) wheels->Update(kDt);
  EXPECT_EQ(w.State(), 3);
  EXPECT_NEAR(w.SpinAngle() - slowFrom, 24.4f, 1e-3);
}

TEST_F(TreasureWheelTest, AnotherChairsWheelEndsWithoutAReport) {
  ASSERT_TRUE(wheels->Add(1, 2));
  const Timing t = RunToEnd();
  EXPECT_EQ(t.resultAt, 0);
  EXPECT_EQ(t.removedAt, 254);
  EXPECT_TRUE(hall->sent.empty());
}

TEST_F(TreasureWheelTest, EveryAwardEndsItsWheel) {
  for (uint32_t award = 0; award < 5; ++award) {
    hall->sent.clear();
    ASSERT_TRUE(wheels->Add(kOwnChair, award));
    const Timing t = RunToEnd();
    EXPECT_GT(t.removedAt, 0) << award;
    ASSERT_EQ(hall->sent.size(), 1u) << award;
    const uint32_t reported = RecordOf<gamecmd::WheelResultCommand>(hall->sent[0]).AwardIndex;
    EXPECT_EQ(reported, award);
  }
}

// Without a frame-rate setting (0, unlimited; -1, vsync) the wheel spins as at 30 frames per second; the
// largest setting cannot make the spin-up endless.
TEST_F(TreasureWheelTest, AnyFrameRateSettingStillEnds) {
  for (int fps : {0, -1}) {
    fake.System_SetState(HGE_FPS, fps);
    ASSERT_TRUE(wheels->Add(kOwnChair, 2));
    const Timing t = RunToEnd();
    EXPECT_EQ(t.resultAt, 223) << fps;
    EXPECT_EQ(t.removedAt, 254) << fps;
  }
  fake.System_SetState(HGE_FPS, INT32_MAX);
  ASSERT_TRUE(wheels->Add(kOwnChair, 2));
  EXPECT_GT(RunToEnd(20000).removedAt, 0);
}

TEST_F(TreasureWheelTest, WheelWithoutPicturesStillReportsAndEnds) {
  UsePictures(false);
  ASSERT_TRUE(wheels->Add(kOwnChair, 4));
  EXPECT_TRUE(Draw(1, 1).empty());
  const Timing t = RunToEnd();
  EXPECT_GT(t.resultAt, 0);
  EXPECT_GT(t.removedAt, t.resultAt);
}

TEST_F(TreasureWheelTest, ChairsAndAwardsOutsideTheTableAreRefused) {
  EXPECT_FALSE(wheels->Add(6, 0));
  EXPECT_FALSE(wheels->Add(gamecmd::kNoChair, 0));
  EXPECT_FALSE(wheels->Add(0, 5));
  EXPECT_FALSE(wheels->Add(0, 0xFFFFFFFF));
  EXPECT_EQ(wheels->Count(), 0u);
  EXPECT_TRUE(wheels->Add(5, 4));
  EXPECT_EQ(wheels->Count(), 1u);
}

TEST_F(TreasureWheelTest, LeaveRemovesOnlyTheChairsOldestWheel) {
  ASSERT_TRUE(wheels->Add(2, 1));
  wheels->Update(kDt);
  ASSERT_TRUE(wheels->Add(3, 0));
  ASSERT_TRUE(wheels->Add(2, 3));
  wheels->onFreedTreasureBoxByChairID(2);
  ASSERT_EQ(wheels->Count(), 2u);
  EXPECT_EQ(wheels->At(0).Chair(), 3);
  EXPECT_EQ(wheels->At(1).Chair(), 2);
  EXPECT_EQ(wheels->At(1).Award(), 3);
  wheels->onFreedTreasureBoxByChairID(5);  // no wheel: nothing happens
  EXPECT_EQ(wheels->Count(), 2u);
  // The others run on: both grow in their next updates.
  wheels->Update(kDt);
  EXPECT_FLOAT_EQ(wheels->At(0).GrowScale(), 0.1f);
  EXPECT_FLOAT_EQ(wheels->At(1).GrowScale(), 0.1f);
}

TEST_F(TreasureWheelTest, WheelStandsBesideItsCannonTurnedWithItsRow) {
  ASSERT_TRUE(wheels->Add(kOwnChair, 3));  // view seat 4, bottom row
  ASSERT_TRUE(wheels->Add(1, 2));          // view seat 1, top row
  for (int n = 0; n < 10; ++n) wheels->Update(kDt);
  PathPoint2 bottom{}, top{};
  room->GetCannonPanel()->SeatPosition(&bottom, 4);
  room->GetCannonPanel()->SeatPosition(&top, 1);
  const std::vector<Drawn> drawn = Draw(1, 1);
  ASSERT_EQ(Names(drawn), (std::vector<std::string>{"rotaryTable", "points", "pointscenter", "awardTips",
                                                    "rotaryTable", "points", "pointscenter", "awardTips"}));
  // 40 pixels beyond the pointer's hot spot (50) from the cannon, towards the field (the award tip has
  // no width yet).
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(drawn[i].x, bottom.x, 1e-3);
    EXPECT_NEAR(drawn[i].y, bottom.y - 90, 1e-3);
    EXPECT_NEAR(drawn[4 + i].x, top.x, 1e-3);
    EXPECT_NEAR(drawn[4 + i].y, top.y + 90, 1e-3);
  }
  EXPECT_NEAR(drawn[0].rotation, 0, 1e-5);
  EXPECT_NEAR(std::fabs(drawn[4].rotation), 3.1415927f, 1e-5);
  EXPECT_NEAR(drawn[0].hscale, 1, 1e-5);
  EXPECT_NEAR(drawn[0].vscale, 1, 1e-5);
  EXPECT_EQ(drawn[3].frame, 3);  // the award tip shows the award
  EXPECT_EQ(drawn[7].frame, 2);
}

TEST_F(TreasureWheelTest, OnAHalfWidthWindowTheWheelAndTipAreHalfSize) {
  fake.SetScreenSize(683, 384);
  ASSERT_TRUE(wheels->Add(kOwnChair, 1));
  const RotaryWheel& w = wheels->At(0);
  while (w.State() < 4) wheels->Update(kDt);
  EXPECT_FLOAT_EQ(w.GrowScale(), 0.5f);
  EXPECT_FLOAT_EQ(w.TipScale(), 0.5f);
  const std::vector<Drawn> drawn = Draw(0.5f, 0.5f);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_NEAR(drawn[0].hscale, 0.5f, 1e-5);
  EXPECT_NEAR(drawn[3].hscale, 0.5f, 1e-5);
  EXPECT_NEAR(drawn[3].vscale, 0.5f, 1e-5);
}

TEST_F(TreasureWheelTest, NoWheelIsDrawnWhileTheOwnChairIsUnknown) {
  ASSERT_TRUE(wheels->Add(2, 0));
  hall->myChair = gamecmd::kNoChair;
  EXPECT_TRUE(Draw(1, 1).empty());
  hall->myChair = kOwnChair;
  EXPECT_EQ(Draw(1, 1).size(), 4u);
}

}  // namespace
