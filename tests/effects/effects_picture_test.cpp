// The play field's effects drawn by the real engine from the generated content, headless, one frame each:
// the scene backdrop in a switch with its wave and the water, a coin spray in flight, chip stacks with
// their labels, both seat medallions, the black water and the broadcast bar. Each frame is also written to
// a PNG in the temporary folder for a look by eye.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/effects/broadcast_bar.h"
#include "game/effects/chip_stacks.h"
#include "game/effects/coin_spray.h"
#include "game/effects/scene_backdrop.h"
#include "game/effects/seat_medallion.h"
#include "game/seats/cannon_panel.h"
#include "kit/resources/resource_manager.h"
#include "kit/text/text_font.h"
#include "platform/win/win_file.h"
#include "tests/game_room/room_picture_fixture.h"

namespace {

class EffectsPictureTest : public RoomPictureTest {
 protected:
  EffectsPictureTest() : RoomPictureTest("effects") {}
  void SetUp() override { StartRoom(std::make_unique<RecordingHall>()); }

  // Draws one frame, writes it next to the others and counts the pixels that are not background.
  int Capture(const char* name, const std::function<void()>& draw) {
    RoomPictureTest::Capture(std::string("effects-") + name + ".png", draw);
    return InkIn(0, 0, kW, kH);
  }

  int64_t clockMs = 0;
  GameClock clock = [this] { return clockMs; };
};

TEST_F(EffectsPictureTest, TheSceneBackdropSwitchesWithItsWaveUnderTheWater) {
  SceneBackdrop backdrop([] { return false; }, [] { return 0; });
  ASSERT_TRUE(backdrop.LoadResources(resources.get()));
  WaterOverlay water;
  ASSERT_TRUE(water.LoadResources(resources.get()));
  backdrop.SetCycle(0);
  backdrop.BeginSwitch();
  for (int i = 0; i < 40; ++i) {
    backdrop.Update(1.0f / 30);
    water.Update(1.0f / 30);
  }
  ASSERT_TRUE(backdrop.IsSwitching());
  const int ink = Capture("backdrop", [&] {
    backdrop.Render(0, 0, 1, 1, false);
    backdrop.Render(0, 0, 1, 1, true);
    water.Render(0, 0, 1, 1);
  });
  EXPECT_GT(ink, 1366 * 768 * 9 / 10) << "the scene covers the window";
}

TEST_F(EffectsPictureTest, ACoinSprayFliesFromTheCatchToTheSeat) {
  CoinSpray coins;
  ASSERT_TRUE(coins.LoadResources(resources.get()));
  const PathPoint3 catchAt{683, 300, 0};
  const PathPoint2 seatAt{670, 700};
  coins.Spawn(&catchAt, &seatAt, 4, 5000);
  const PathPoint3 otherCatch{300, 450, 0};
  const PathPoint2 topSeat{233, 47};
  coins.Spawn(&otherCatch, &topSeat, 0, 80);
  for (int i = 0; i < 12; ++i) coins.Update(1.0f / 30);
  ASSERT_GT(coins.Size(), 0u);
  EXPECT_GT(Capture("coins", [&] { coins.Render(0, 0, 1, 1); }), 500);
}

TEST_F(EffectsPictureTest, ChipStacksStandBesideTheSeatsWithTheirAmounts) {
  ChipStacks chips(clock);
  ASSERT_TRUE(chips.LoadResources(resources.get()));
  const int64_t amounts[6] = {120, 4500, 99999, 7, 2147483648LL, 600};
  for (uint16_t seat = 0; seat < 6; ++seat) {
    chips.Add(seat, amounts[seat]);
    if (seat == 4) chips.Add(seat, 350);
  }
  for (int i = 0; i < 60; ++i) {
    clockMs += 33;
    chips.Update(1.0f / 30);
  }
  EXPECT_GT(Capture("chips", [&] { chips.Render(0, 0, 1, 1); }), 2000);
}

TEST_F(EffectsPictureTest, BothMedallionsShowTheirAmountsAtTheSeats) {
  CannonPanel* panel = room->GetCannonPanel();
  SeatMedallion bingo(SeatMedallion::Kind::A, panel);
  SeatMedallion score(SeatMedallion::Kind::B, panel);
  ASSERT_TRUE(bingo.LoadResources(resources.get()));
  ASSERT_TRUE(score.LoadResources(resources.get()));
  bingo.Show(1, 4294967296LL);
  bingo.Show(4, 2500);
  score.Show(0, 2147483647);
  score.Show(5, 880);
  for (int i = 0; i < 10; ++i) {
    bingo.Update(1.0f / 30);
    score.Update(1.0f / 30);
  }
  EXPECT_GT(Capture("medallions", [&] {
    bingo.Render(0, 0, 1, 1);
    score.Render(0, 0, 1, 1);
  }), 4000);
}

TEST_F(EffectsPictureTest, TheBlackWaterSpreadsFromWhereTheTargetDied) {
  BlackWaterOverlay ink(clock);
  ASSERT_TRUE(ink.LoadResources(resources.get()));
  ASSERT_TRUE(ink.Show(500, 380));
  // The ink grows with every frame drawn.
  for (int i = 0; i < 30; ++i) {
    clockMs += 33;
    ink.Update(1.0f / 30);
    ASSERT_TRUE(screen.Frame([&] { ink.Render(0, 0, 1, 1); }));
  }
  Capture("blackwater", [&] { ink.Render(0, 0, 1, 1); });
  EXPECT_GT(InkIn(450, 330, 550, 430), 5000) << "the ink covers the place of the kill";
}

TEST_F(EffectsPictureTest, TheBroadcastBarShowsItsFrontMessage) {
  char folder[MAX_PATH] = {};
  GetWindowsDirectoryA(folder, sizeof folder);
  TextFont* font = TextFont::Create((std::string(folder) + "\\fonts\\SIMSUN.TTC").c_str(), 30);
  ASSERT_NE(font, nullptr);
  BroadcastBar bar(clock);
  ASSERT_TRUE(bar.LoadResources(resources.get(), font));
  bar.Add(u"恭喜玩家 海风 捕获黄金鲨, 获得 88888 金币!", false, false);
  bar.Add(u"潮水即将来袭", true, true);
  for (int i = 0; i < 30; ++i) {
    clockMs += 33;
    bar.Update(1.0f / 30);
  }
  EXPECT_GT(Capture("broadcast", [&] { bar.Render(1, 1); }), 3000);
}

}  // namespace
