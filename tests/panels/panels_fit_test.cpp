// The generated pictures fit the places the game draws them at, at the design size, at the window the
// game opens on a 1366 x 768 screen and at half width: the rank icon leaves every digit of both match
// panels and the mission panel clear, the mission panel holds its widest rows and timer inside its board
// and clear of the reels, the broadcast bar ends left of it, and the prize wheels of the two middle seats
// stay apart. Each part is drawn alone by the real engine and its pixels are read back; the frames are
// also written to PNGs in the temporary folder for a look by eye.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "kit/resources/resource_manager.h"
#include "panels/match_panels.h"
#include "panels/mission_panel.h"
#include "panels/treasure_wheel_list.h"
#include "tests/game_room/room_picture_fixture.h"

namespace {

constexpr uint32_t kHidden = 0x00FFFFFF;

// The pixels a drawing covers.
struct Ink {
  int width = 0, height = 0;
  std::vector<bool> at;
  bool Has(int x, int y) const { return at[static_cast<size_t>(y) * width + x]; }
  int Count() const { return static_cast<int>(std::count(at.begin(), at.end(), true)); }
  // Pixels covered by both.
  int Shared(const Ink& other) const {
    int shared = 0;
    for (size_t i = 0; i < at.size(); ++i) shared += at[i] && other.at[i];
    return shared;
  }
  // The smallest rectangle around the ink: x0, y0, x1, y1 (inclusive).
  std::vector<int> Box() const {
    std::vector<int> box = {width, height, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (Has(x, y)) box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    return box;
  }
};

std::string SizeName(const std::pair<int, int>& size) {
  return std::to_string(size.first) + "x" + std::to_string(size.second);
}

class PanelsFitTest : public RoomPictureTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  PanelsFitTest() : RoomPictureTest("panels fit", GetParam().first, GetParam().second) {}
  void SetUp() override {
    StartRoom(std::make_unique<RecordingHall>());
    sx = static_cast<float>(screen.Width()) / kW;
    sy = static_cast<float>(screen.Height()) / kH;
  }

  // Draws one frame, writes it as fit-<name>_<size>.png in the temporary folder and gives its ink.
  Ink Draw(const std::string& name, const std::function<void()>& draw) {
    Capture("fit-" + name + "_" + SizeName(GetParam()) + ".png", draw);
    Ink ink;
    ink.width = screen.Width();
    ink.height = screen.Height();
    for (uint32_t pixel : screen.Pixels()) ink.at.push_back(pixel != kBackground);
    return ink;
  }
  // Shows or hides pictures of the resource script that the panels draw in place.
  void SetSpriteColour(const char* name, uint32_t colour) {
    EngineSprite* sprite = resources->GetSprite(name);
    ASSERT_NE(sprite, nullptr) << name;
    sprite->SetColor(colour);
  }
  void SetDigitsColour(uint32_t colour) {
    for (const char* name : {"Mission_Time", "needfishnum", "hitfishnum", "jiangquannum"}) {
      EngineAnimation* digits = resources->GetAnimation(name);
      ASSERT_NE(digits, nullptr) << name;
      digits->SetColor(colour);
    }
  }
  // The rank icon as the HUD draws it: its middle at (W - width / 2, 100), in design pixels.
  void DrawRankIcon(EngineSprite* icon) {
    icon->RenderEx(static_cast<float>(screen.Width()) - 0.5f * icon->GetWidth() * sx, 100 * sy, 0, sx, sy);
  }

  float sx = 1, sy = 1;
};

TEST_P(PanelsFitTest, TheRankIconLeavesEveryMatchDigitAndTheMissionPanelClear) {
  MatchStatePanel match(room.get());
  ChallengeMatchPanel challenge(room.get());
  MissionPanel mission(room.get());
  ASSERT_TRUE(match.LoadResources(resources.get()) && challenge.LoadResources(resources.get()) &&
              mission.LoadResources(resources.get()));
  room->matchCount = 99;
  room->matchRank = 999;
  room->matchScore2 = 999999;
  room->matchScore = 999999;
  room->matchSecondsLeft = 359999;
  room->challengeScoreB = 999999;
  room->challengeAttemptsUsed = 9;
  room->challengeAttempts = 99;
  room->missionSeconds = 3725;
  EngineSprite* iconSprite = resources->GetSprite("phbicon");
  ASSERT_NE(iconSprite, nullptr);
  // The top right corner as a whole, for a look by eye.
  Draw("top-right-match", [&] {
    match.Render(sx, sy);
    mission.Render(sx, sy);
    DrawRankIcon(iconSprite);
  });
  Draw("top-right-challenge", [&] {
    challenge.Render(sx, sy);
    mission.Render(sx, sy);
    DrawRankIcon(iconSprite);
  });
  const Ink icon = Draw("rank-icon", [&] { DrawRankIcon(iconSprite); });
  ASSERT_GT(icon.Count(), 0);

  // The digits alone: the boards are drawn clear.
  SetSpriteColour("MatchState", kHidden);
  SetSpriteColour("ChallengeMatchkuang", kHidden);
  const Ink matchDigits = Draw("match-digits", [&] { match.Render(sx, sy); });
  const Ink challengeDigits = Draw("challenge-digits", [&] { challenge.Render(sx, sy); });
  EXPECT_EQ(icon.Shared(matchDigits), 0) << "the match state panel's digits";
  EXPECT_EQ(icon.Shared(challengeDigits), 0) << "the challenge panel's digits";

  const Ink board = Draw("mission", [&] { mission.Render(sx, sy); });
  EXPECT_EQ(icon.Shared(board), 0) << "the mission panel";
}

TEST_P(PanelsFitTest, TheMissionPanelHoldsItsWidestRowsAndTimerOnItsBoard) {
  MissionPanel mission(room.get());
  ASSERT_TRUE(mission.LoadResources(resources.get()));
  gamecmd::MissionRecord& r = room->missionRecord;
  r.Row1Need = 9;  // below 10: drawn further left
  r.Row1Hit = 999;
  r.Row1Reward = 999999;
  r.Row2Need = 999;
  r.Row2Hit = 999;
  r.Row2Reward = 999999;
  room->missionSeconds = 359999;
  Draw("mission-whole", [&] { mission.Render(sx, sy); });

  SetSpriteColour("Reel", kHidden);
  SetDigitsColour(kHidden);
  const Ink board = Draw("mission-board", [&] { mission.Render(sx, sy); });
  SetSpriteColour("Mission_bg", kHidden);
  SetSpriteColour("Reel", 0xFFFFFFFF);
  const Ink reels = Draw("mission-reels", [&] { mission.Render(sx, sy); });
  SetSpriteColour("Reel", kHidden);
  SetDigitsColour(0xFFFFFFFF);
  const Ink digits = Draw("mission-digits", [&] { mission.Render(sx, sy); });

  ASSERT_GT(digits.Count(), 0);
  EXPECT_EQ(digits.Shared(reels), 0) << "a reward runs into its reel";
  // Inside the board's border (3 pixels, 2 from its edge) with a pixel to spare.
  const std::vector<int> b = board.Box(), d = digits.Box();
  const float border = 6;
  EXPECT_GE(d[0], b[0] + border * sx);
  EXPECT_GE(d[1], b[1] + border * sy);
  EXPECT_LE(d[2], b[2] - border * sx) << "a digit on the board's right border";
  EXPECT_LE(d[3], b[3] - border * sy) << "the timer on the board's bottom border";
  EXPECT_GE(reels.Box()[1], b[1] + border * sy) << "the first reel above the board";

  EngineSprite* bar = resources->GetSprite("message_bg");
  ASSERT_NE(bar, nullptr);
  const Ink shownBar = Draw("broadcast-bar", [&] {
    bar->RenderEx(screen.Width() * 0.5f, screen.Height() * 0.25f, 0, sx, sy);
  });
  EXPECT_EQ(shownBar.Shared(board), 0) << "the broadcast bar over the mission panel";
}

TEST_P(PanelsFitTest, TheWheelsOfTheMiddleSeatsStayApart) {
  TreasureWheelList top(room.get()), bottom(room.get());
  top.LoadResources(resources.get());
  bottom.LoadResources(resources.get());
  ASSERT_TRUE(top.Add(1, 2));
  ASSERT_TRUE(bottom.Add(4, 3));
  // Grown in, turned to the award and the award tip open (about 200 updates; the wheel is gone after
  // about 260): the wheel at its widest.
  for (int n = 0; n < 210; ++n) {
    top.Update(1.0f / 30);
    bottom.Update(1.0f / 30);
  }
  Draw("wheels", [&] {
    top.Render(0, 0, sx, sy);
    bottom.Render(0, 0, sx, sy);
  });
  const Ink topInk = Draw("wheel-top", [&] { top.Render(0, 0, sx, sy); });
  const Ink bottomInk = Draw("wheel-bottom", [&] { bottom.Render(0, 0, sx, sy); });
  ASSERT_GT(topInk.Count(), 0);
  ASSERT_GT(bottomInk.Count(), 0);
  EXPECT_EQ(topInk.Shared(bottomInk), 0);
  EXPECT_LT(topInk.Box()[3] + 4 * sy, bottomInk.Box()[1]) << "a gap between the two";
}

INSTANTIATE_TEST_SUITE_P(Windows, PanelsFitTest,
                         ::testing::Values(std::make_pair(1366, 768), std::make_pair(1314, 739),
                                           std::make_pair(683, 384)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& size) {
                           return SizeName(size.param);
                         });

}  // namespace
