// The panels drawn by the real engine from the generated content, headless: the mission panel with the
// task tip, the match state panel with prize wheels beside the cannons, and the challenge panel with the
// match-over overlay. Each frame is also written to a PNG in the temporary folder for a look by eye.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "game/seats/cannon_panel.h"
#include "kit/resources/resource_manager.h"
#include "panels/match_panels.h"
#include "panels/mission_panel.h"
#include "panels/treasure_wheel_list.h"
#include "tests/game_room/room_picture_fixture.h"

namespace {

class PanelsPictureTest : public RoomPictureTest {
 protected:
  PanelsPictureTest() : RoomPictureTest("panels") {}
  void SetUp() override { StartRoom(std::make_unique<RecordingHall>()); }
};

TEST_F(PanelsPictureTest, MissionPanelAndTaskTip) {
  MissionPanel shown(room.get());
  TaskFinishTip finished(room.get());
  ASSERT_TRUE(shown.LoadResources(resources.get()) && finished.LoadResources(resources.get()));
  gamecmd::MissionRecord& r = room->missionRecord;
  r.Row1Need = 9;
  r.Row1Hit = 4;
  r.Row1Reward = 150;
  r.Row2Need = 25;
  r.Row2Hit = 12;
  r.Row2Reward = 3000;
  room->missionSeconds = 3725;
  room->voucherCount = 123;
  Capture("panels-mission.png", [&] {
    shown.Render(1, 1);
    finished.Render(1, 1);
  });
  EXPECT_GT(InkIn(kW - 300, 0, kW, 400), 20000) << "the mission panel at the top right";
  EXPECT_GT(InkIn(kW / 2 - 150, kH * 2 / 3 - 30, kW / 2 + 150, kH * 2 / 3 + 30), 10000) << "the task tip";
  EXPECT_EQ(InkIn(0, 0, 300, 300), 0);
}

TEST_F(PanelsPictureTest, MatchStatePanelAndPrizeWheels) {
  MatchStatePanel shown(room.get());
  ASSERT_TRUE(shown.LoadResources(resources.get()));
  room->matchCount = 3;
  room->matchRank = 12;
  room->matchScore2 = 4500;
  room->matchScore = 98765;
  room->matchSecondsLeft = 754;
  TreasureWheelList wheels(room.get());
  wheels.LoadResources(resources.get());
  ASSERT_TRUE(wheels.Add(4, 2));  // the own chair, bottom row: stopped with its award shown
  ASSERT_TRUE(wheels.Add(1, 3));  // top row, still spinning
  for (int n = 0; n < 200; ++n) wheels.Update(1.0f / 30);
  ASSERT_TRUE(wheels.Add(5, 1));
  for (int n = 0; n < 40; ++n) wheels.Update(1.0f / 30);
  Capture("panels-match-state.png", [&] {
    shown.Render(1, 1);
    wheels.Render(0, 0, 1, 1);
  });
  EXPECT_GT(InkIn(kW - 250, 0, kW, 130), 10000) << "the match state panel";
  PathPoint2 bottom{}, top{};
  room->GetCannonPanel()->SeatPosition(&bottom, 4);
  room->GetCannonPanel()->SeatPosition(&top, 1);
  EXPECT_GT(InkIn(static_cast<int>(bottom.x) - 40, static_cast<int>(bottom.y) - 200, static_cast<int>(bottom.x) + 40,
                static_cast<int>(bottom.y) - 100),
            2000)
      << "the own wheel above its cannon";
  EXPECT_GT(InkIn(static_cast<int>(top.x) - 40, static_cast<int>(top.y) + 100, static_cast<int>(top.x) + 40,
                static_cast<int>(top.y) + 200),
            2000)
      << "a top-row wheel below its cannon";
}

TEST_F(PanelsPictureTest, ChallengePanelAndMatchOver) {
  ChallengeMatchPanel shown(room.get());
  MatchOverOverlay ending(room.get());
  ASSERT_TRUE(shown.LoadResources(resources.get()) && ending.LoadResources(resources.get()));
  room->matchCount = 1;
  room->matchRank = 4;
  room->challengeScoreB = 6000;
  room->matchScore = 7500;
  room->challengeAttemptsUsed = 2;
  room->challengeAttempts = 3;
  room->matchSecondsLeft = 8;
  Capture("panels-challenge.png", [&] {
    shown.Render(1, 1);
    ending.Render(1, 1);
  });
  EXPECT_GT(InkIn(kW - 250, 0, kW, 140), 10000) << "the challenge panel";
  EXPECT_GT(InkIn(kW / 2 - 100, kH / 2 - 50, kW / 2 + 100, kH / 2 + 50), 10000) << "the match-over overlay";
}

}  // namespace
