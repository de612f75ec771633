// The mission panel, task tip and match panels on the recording fake engine: where each picture and
// each digit stands on two window sizes, what negative values draw, and the mission's end in Render.

#include <gtest/gtest.h>

#include <cmath>

#include "panels/match_panels.h"
#include "panels/mission_panel.h"
#include "tests/game_room/room_fixture.h"
#include "tests/panels/panel_test_support.h"
#include "tests/support/case_name.h"

namespace {

// A window size and its scale against 1366 × 768.
struct Window {
  int w, h;
  float sx, sy;
};
// The full window and half of it in each direction.
const Window kWindows[] = {{1366, 768, 1, 1}, {683, 384, 0.5f, 0.5f}};

// A digit row: the frames from the units leftwards, the units digit's point and the step between them.
struct Row {
  std::vector<int> frames;
  float x, y, step;
};

// Combines RoomFixture's room with one window size per instantiation.
class PanelLayoutTest : public RoomFixture, public ::testing::WithParamInterface<Window> {
 protected:
  // The fake is reset after the room is set up and before the screen size and pictures are
  // registered. Each panel loads from the same resource manager, and && stops at the first failed
  // load.
  void SetUp() override {
    RoomFixture::SetUp();
    fake.Reset();
    window = GetParam();
    fake.SetScreenSize(window.w, window.h);
    pictures = std::make_unique<SeatPictureSet>(PanelPictures(), "panels.res");
    mission = std::make_unique<MissionPanel>(room.get());
    tip = std::make_unique<TaskFinishTip>(room.get());
    matchState = std::make_unique<MatchStatePanel>(room.get());
    challenge = std::make_unique<ChallengeMatchPanel>(room.get());
    over = std::make_unique<MatchOverOverlay>(room.get());
    ResourceManager* rm = pictures->Resources();
    ASSERT_TRUE(mission->LoadResources(rm) && tip->LoadResources(rm) && matchState->LoadResources(rm) &&
                challenge->LoadResources(rm) && over->LoadResources(rm));
  }

  template <typename P>
  std::vector<Drawn> Draw(P& panel) {
    // Clears the recording so only this Render's pictures come back.
    fake.ClearDrawing();
    panel.Render(window.sx, window.sy);
    return pictures->DrawnPictures();
  }

  // The next `count` pictures of that name, checked as one row of digits.
  void ExpectRow(const std::vector<Drawn>& drawn, const std::string& name, size_t* next, const Row& row) {
    // next is a cursor into the pictures of that name, so several rows sharing a name are checked
    // in draw order. Every digit must stand at x − i × step on the same y and at the window's
    // scale.
    const std::vector<Drawn> named = Named(drawn, name);
    // Stops the test before indexing past the pictures drawn.
    ASSERT_GE(named.size(), *next + row.frames.size()) << name;
    for (size_t i = 0; i < row.frames.size(); ++i) {
      const Drawn& d = named[*next + i];
      EXPECT_EQ(d.frame, row.frames[i]) << name << " position " << i;
      EXPECT_NEAR(d.x, row.x - row.step * static_cast<float>(i), 1e-3) << name << " position " << i;
      EXPECT_NEAR(d.y, row.y, 1e-3) << name << " position " << i;
      EXPECT_NEAR(d.hscale, window.sx, 1e-5);
      EXPECT_NEAR(d.vscale, window.sy, 1e-5);
    }
    *next += row.frames.size();
  }

  static void ExpectAt(const Drawn& d, float x, float y) {
    EXPECT_NEAR(d.x, x, 1e-3) << d.name;
    EXPECT_NEAR(d.y, y, 1e-3) << d.name;
  }

  FakeEngine& fake = FakeEngine::Get();
  Window window{};
  std::unique_ptr<SeatPictureSet> pictures;
  std::unique_ptr<MissionPanel> mission;
  std::unique_ptr<TaskFinishTip> tip;
  std::unique_ptr<MatchStatePanel> matchState;
  std::unique_ptr<ChallengeMatchPanel> challenge;
  std::unique_ptr<MatchOverOverlay> over;
};

TEST_P(PanelLayoutTest, MissionPanelRowsAndTimer) {
  gamecmd::MissionRecord& r = room->missionRecord;
  // The Reel picture is 40 wide, so 2.7 widths is 108 and 1.8 widths is 72. These match the two
  // need rows' units points.
  r.Row1Need = 9;  // below 10: 2.7 reel widths from the right edge
  r.Row1Hit = 3;
  r.Row1Reward = 150;
  r.Row2Need = 10;  // 1.8 reel widths
  r.Row2Hit = 12;
  r.Row2Reward = 7;
  room->missionSeconds = 3725;
  const float W = static_cast<float>(window.w), sx = window.sx, sy = window.sy;
  const std::vector<Drawn> drawn = Draw(*mission);

  ASSERT_EQ(Named(drawn, "Mission_bg").size(), 1u);
  ExpectAt(Named(drawn, "Mission_bg")[0], W - 150 * sx, 200 * sy);
  const std::vector<Drawn> reels = Named(drawn, "Reel");
  ASSERT_EQ(reels.size(), 2u);
  ExpectAt(reels[0], W - 48 * sx, 160 * sy);
  ExpectAt(reels[1], W - 48 * sx, 270 * sy);
  size_t reward = 0, need = 0, hit = 0, time = 0;
  // 150 from the units: 0, 5, 1.
  ExpectRow(drawn, "jiangquannum", &reward, {{0, 5, 1}, W - 70 * sx, 160 * sy, 9 * sx});
  ExpectRow(drawn, "needfishnum", &need, {{9}, W - 108 * sx, 215 * sy, 11 * sx});
  ExpectRow(drawn, "hitfishnum", &hit, {{3}, W - 160 * sx, 215 * sy, 10 * sx});
  ExpectRow(drawn, "jiangquannum", &reward, {{7}, W - 70 * sx, 270 * sy, 9 * sx});
  ExpectRow(drawn, "needfishnum", &need, {{0, 1}, W - 72 * sx, 325 * sy, 11 * sx});
  ExpectRow(drawn, "hitfishnum", &hit, {{2, 1}, W - 160 * sx, 325 * sy, 10 * sx});
  // 01:02:05, each step 0.8 of a digit's width.
  ExpectRow(drawn, "Mission_Time", &time, {{5, 0, 10, 2, 0, 10, 1, 0}, W - 10.8f * sx, 292 * sy, 9.6f * sx});
  // Board and two reels, then row 1's reward, need and hit (3 + 1 + 1), row 2's need, reward and
  // hit (2 + 1 + 2), and the timer's 8 frames. Nothing else may be drawn.
  EXPECT_EQ(drawn.size(), 3u + 3 + 1 + 1 + 2 + 1 + 2 + 8);
}

TEST_P(PanelLayoutTest, NegativeMissionValuesDrawNoDigits) {
  gamecmd::MissionRecord& r = room->missionRecord;
  // The test expects these bit patterns to count as negative, so no digit row is drawn for either
  // mission row.
  r.Row1Need = r.Row1Hit = r.Row1Reward = 0xFFFFFFFF;
  r.Row2Need = r.Row2Hit = r.Row2Reward = 0x80000000;
  room->missionSeconds = -1;
  // The timer at −1 draws nothing either; only the board and its reels remain.
  EXPECT_EQ(Names(Draw(*mission)), (std::vector<std::string>{"Mission_bg", "Reel", "Reel"}));
}

TEST_P(PanelLayoutTest, TaskTipKeepsItsVouchersCentredOnTheUnitsPoint) {
  // The units point sits 235 scaled pixels right of the middle and 5 below the tip's centre.
  const float x = static_cast<float>(window.w) / 2 + 235 * window.sx;
  const float y = static_cast<float>(window.h) * 2 / 3 + 5 * window.sy;
  const struct {
    int32_t vouchers;
    Row row;
  } cases[] = {{7, {{7}, x, y, 20 * window.sx}},
               {25, {{5, 2}, x, y, 20 * window.sx}},
               {123, {{3, 2, 1}, x + 10, y, 20 * window.sx}},  // half an (unscaled) digit further right
               {-5, {{}, x, y, 0}}};
  for (const auto& c : cases) {
    room->voucherCount = c.vouchers;
    const std::vector<Drawn> drawn = Draw(*tip);
    // The tip itself is drawn for every count, the negative one included.
    ASSERT_EQ(Named(drawn, "TaskFinshTip").size(), 1u);
    ExpectAt(Named(drawn, "TaskFinshTip")[0], static_cast<float>(window.w) / 2, static_cast<float>(window.h) * 2 / 3);
    size_t next = 0;
    ExpectRow(drawn, "finishjiangquan", &next, c.row);
    EXPECT_EQ(Named(drawn, "finishjiangquan").size(), c.row.frames.size()) << c.vouchers;
  }
}

TEST_P(PanelLayoutTest, MatchStatePanel) {
  room->matchCount = 3;
  room->matchRank = 12;
  room->matchScore2 = 450;
  room->matchScore = 98;
  // 3725 s is 1:02:05 → 02:05.
  room->matchSecondsLeft = 3725;  // 02:05, the hour dropped
  const float W = static_cast<float>(window.w), sx = window.sx, sy = window.sy;
  const std::vector<Drawn> drawn = Draw(*matchState);
  ASSERT_EQ(Named(drawn, "MatchState").size(), 1u);
  ExpectAt(Named(drawn, "MatchState")[0], W - 100 * sx, 60 * sy);
  size_t count = 0, rank = 0, score = 0, time = 0;
  ExpectRow(drawn, "MatchStateCount", &count, {{3}, W - 42 * sx, 24 * sy, 8 * sx});
  ExpectRow(drawn, "MatchStateMyRank", &rank, {{2, 1}, W - 75 * sx, 24 * sy, 10 * sx});
  ExpectRow(drawn, "MatchStateScore", &score, {{0, 5, 4}, W - 80 * sx, 44 * sy, 10 * sx});
  ExpectRow(drawn, "MatchStateScore", &score, {{8, 9}, W - 100 * sx, 65 * sy, 10 * sx});
  ExpectRow(drawn, "MatchStateTime", &time, {{5, 0, 10, 2, 0}, W - 50 * sx, 87 * sy, 12 * sx});
  // Board 1, count 1, rank 2, 450 in 3, 98 in 2 and the five clock frames.
  EXPECT_EQ(drawn.size(), 1u + 1 + 2 + 3 + 2 + 5);
}

TEST_P(PanelLayoutTest, ChallengePanelShowsAttemptsSideBySide) {
  room->matchCount = 1;
  room->matchRank = 4;
  room->challengeScoreB = 60;
  room->matchScore = 75;
  room->challengeAttemptsUsed = 2;
  room->challengeAttempts = 3;
  room->matchSecondsLeft = 3725;
  const float W = static_cast<float>(window.w), sx = window.sx, sy = window.sy;
  const std::vector<Drawn> drawn = Draw(*challenge);
  ASSERT_EQ(Named(drawn, "ChallengeMatchkuang").size(), 1u);
  ExpectAt(Named(drawn, "ChallengeMatchkuang")[0], W - 110 * sx, 65 * sy);
  // All four number rows below share MatchStateScore, so one cursor walks through them in draw
  // order.
  size_t count = 0, rank = 0, score = 0, time = 0;
  ExpectRow(drawn, "MatchStateCount", &count, {{1}, W - 47 * sx, 22 * sy, 8 * sx});
  ExpectRow(drawn, "MatchStateMyRank", &rank, {{4}, W - 70 * sx, 22 * sy, 10 * sx});
  ExpectRow(drawn, "MatchStateScore", &score, {{0, 6}, W - 75 * sx, 45 * sy, 10 * sx});
  ExpectRow(drawn, "MatchStateScore", &score, {{5, 7}, W - 75 * sx, 66 * sy, 10 * sx});
  // Used 2 just left of W - 55, allowed 3 from W - 50.
  ExpectRow(drawn, "MatchStateScore", &score, {{2}, W - 60 * sx, 88 * sy, 10 * sx});
  ExpectRow(drawn, "MatchStateScore", &score, {{3}, W - 40 * sx, 88 * sy, 10 * sx});
  // The challenge panel's timer keeps the hours: 01:02:05 in eight frames.
  ExpectRow(drawn, "MatchStateTime", &time, {{5, 0, 10, 2, 0, 10, 1, 0}, W - 15 * sx, 108 * sy, 12 * sx});
}

// Negative count and rank draw nothing.
TEST_P(PanelLayoutTest, MatchPanelsDrawNoNegativeValuesAndCapTheHours) {
  room->matchCount = -1;
  room->matchRank = INT32_MIN;
  room->matchScore2 = -7;
  room->matchScore = INT32_MAX;
  room->challengeScoreB = -1;
  room->challengeAttemptsUsed = -1;
  room->challengeAttempts = -1;
  room->matchSecondsLeft = INT32_MAX;
  const float W = static_cast<float>(window.w), sx = window.sx, sy = window.sy;
  std::vector<Drawn> drawn = Draw(*matchState);
  EXPECT_TRUE(Named(drawn, "MatchStateCount").empty());
  EXPECT_TRUE(Named(drawn, "MatchStateMyRank").empty());
  size_t score = 0, time = 0;
  // INT32_MAX is drawn in full. The row grows to the right: 98 had its units at W − 100 and its
  // leftmost digit at W − 110, and ten digits put the units at W − 20 with the leftmost still at W
  // − 110. The minute clock of INT32_MAX shows 14:07.
  ExpectRow(drawn, "MatchStateScore", &score, {{7, 4, 6, 3, 8, 4, 7, 4, 1, 2}, W - 20 * sx, 65 * sy, 10 * sx});
  ExpectRow(drawn, "MatchStateTime", &time, {{7, 0, 10, 4, 1}, W - 50 * sx, 87 * sy, 12 * sx});
  // A fresh drawing, so the cursors start over.
  drawn = Draw(*challenge);
  score = time = 0;
  // Here 75 had its units at W − 75 and its leftmost digit at W − 85, and ten digits reach W + 5
  // with the leftmost still at W − 85.
  ExpectRow(drawn, "MatchStateScore", &score, {{7, 4, 6, 3, 8, 4, 7, 4, 1, 2}, W + 5 * sx, 66 * sy, 10 * sx});
  // The −1 score and the −1 attempts add no MatchStateScore frames, so only INT32_MAX's ten digits
  // remain.
  EXPECT_EQ(Named(drawn, "MatchStateScore").size(), 10u);
  // INT32_MAX seconds is capped at 99:59:59.
  ExpectRow(drawn, "MatchStateTime", &time, {{9, 5, 10, 9, 5, 10, 9, 9}, W - 15 * sx, 108 * sy, 12 * sx});
}

TEST_P(PanelLayoutTest, MatchOverShowsTheSecondsCentred) {
  room->matchSecondsLeft = 10;
  const float W = static_cast<float>(window.w), H = static_cast<float>(window.h);
  const std::vector<Drawn> drawn = Draw(*over);
  ASSERT_EQ(Named(drawn, "MatchOver").size(), 1u);
  ExpectAt(Named(drawn, "MatchOver")[0], W / 2, H / 2);
  size_t next = 0;
  // Two digits: the units at W/2 + 2 x 30 / 2 - 30 = W/2.
  ExpectRow(drawn, "MatchOverTime", &next, {{0, 1}, W / 2, H / 2 + 20 * window.sy, 30 * window.sx});
}

INSTANTIATE_TEST_SUITE_P(Windows, PanelLayoutTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& window) {
                           // Names each instantiation after its width and height.
                           return CaseNameOf(window.param.w, "by", window.param.h);
                         });

// The task tip lives 8 s of game clock and takes its mission along; a mission whose time is up closes.
TEST_F(RoomFixture, TaskTipAndMissionEndInRender) {
  room->missionShown = true;
  room->missionPanelOpen = true;
  room->missionSeconds = 100;
  room->taskFinished = true;
  room->voucherCount = 20;
  room->taskFinishedAt = room->GameClockMs();
  // At exactly 8000 ms the tip and the mission are still shown.
  FakeNowMs() += 8000;
  room->Render(1, 1);
  EXPECT_TRUE(room->taskFinished);
  EXPECT_TRUE(room->missionShown);
  // One millisecond later the tip ends. It clears the vouchers and takes the mission, its panel
  // and its seconds with it.
  FakeNowMs() += 1;
  room->Render(1, 1);
  EXPECT_FALSE(room->taskFinished);
  EXPECT_FALSE(room->missionShown);
  EXPECT_FALSE(room->missionPanelOpen);
  EXPECT_EQ(room->voucherCount, 0);
  EXPECT_EQ(room->missionSeconds, 0);

  // No tip this time: a mission with 0 seconds left closes by itself on the next Render.
  room->missionShown = true;
  room->missionPanelOpen = true;
  room->missionSeconds = 0;
  room->Render(1, 1);
  EXPECT_FALSE(room->missionShown);
  EXPECT_FALSE(room->missionPanelOpen);
}

}  // namespace
