// The coin spray on the recording fake engine: how many coins an amount throws, where each row stands
// and how the coins fly to the seat.

#include "game/effects/coin_spray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/effects/effects_test_support.h"

namespace {

class CoinSprayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    pictures = std::make_unique<SeatPictureSet>(EffectPictures(), "effects.res");
    // Loads from the picture set registered with the fake engine in the line above.
    coins.LoadResources(pictures->Resources());
  }

  FakeEngine& fake = FakeEngine::Get();
  std::unique_ptr<SeatPictureSet> pictures;
  CoinSpray coins;
};

// One coin per decade up to 5 at 100000, then one more per 10000: 150000 gives 5 + 5 = 10, 160000
// gives 11, 249999 gives 19, and the count is held at 20 from 250000; a negative amount gives
// none.
TEST(CoinCount, GrowsWithTheAmount) {
  const struct {
    int64_t amount;
    int32_t coins;
  } cases[] = {{-1, 0},        {0, 1},         {99, 1},        {100, 2},        {999, 2},
               {1000, 3},      {9999, 3},      {10000, 4},     {99999, 4},      {100000, 5},
               {150000, 10},   {160000, 11},   {249999, 19},   {250000, 20},    {INT64_MAX, 20}};
  for (const auto& c : cases) EXPECT_EQ(CoinSpray::CoinCount(c.amount), c.coins) << c.amount;
}

TEST_F(CoinSprayTest, OneRowStandsAlongTheHeadingCentredOnTheTarget) {
  const PathPoint3 from{500, 300, 0};
  const PathPoint2 to{500, 700};
  // 5000 gives 3 coins; the row is centred on the start with "coin2" width 30 between coins, so x
  // is 530, 500 and 470, and each path moves 18 pixels per point to the target.
  coins.Spawn(&from, &to, 4, 5000);  // 3 coins, 30 pixels apart ("coin2" width)
  ASSERT_EQ(coins.Size(), 3u);
  const float xs[] = {530, 500, 470};
  for (size_t i = 0; i < 3; ++i) {
    const Coin& coin = coins.At(i);
    ASSERT_FALSE(coin.path.empty());
    EXPECT_NEAR(coin.path.front().x, xs[i], 1e-3);
    EXPECT_NEAR(coin.path.front().y, 300, 1e-3);
    EXPECT_NEAR(coin.path.back().x, 500, 1e-3);
    EXPECT_NEAR(coin.path.back().y, 700, 1e-3);
    EXPECT_NEAR(PointDistance(coin.path[0].x, coin.path[0].y, coin.path[1].x, coin.path[1].y), 18, 1e-2);
  }
}

// 160000 gives 11 coins: the first row of ten starts 4.5 spacings (135) out and steps back 30
// each, one spacing below at y 430; the eleventh stands alone on the start, one spacing above at y
// 370.
TEST_F(CoinSprayTest, ElevenCoinsMakeTwoRowsOfTenAndOne) {
  const PathPoint3 from{600, 400, 0};  // heading +x: the rows lie one spacing below and above
  const PathPoint2 to{100, 700};
  coins.Spawn(&from, &to, 5, 160000);
  ASSERT_EQ(coins.Size(), 11u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(coins.At(i).path.front().x, 600 + 135 - 30.0f * i, 1e-3) << i;
    EXPECT_NEAR(coins.At(i).path.front().y, 430, 1e-3) << i;
  }
  EXPECT_NEAR(coins.At(10).path.front().x, 600, 1e-3);
  EXPECT_NEAR(coins.At(10).path.front().y, 370, 1e-3);
}

TEST_F(CoinSprayTest, SmallAmountsThrowSmallCoinsAndCoinsLeaveAtTheSeat) {
  const PathPoint3 from{100, 100, 0};
  const PathPoint2 to{100, 154};  // three steps of 18
  // 499 is thrown with the small "coins" picture and 500 with "coin2"; each amount gives 2 coins,
  // 4 in all.
  coins.Spawn(&from, &to, 0, 499);
  coins.Spawn(&from, &to, 0, 500);
  ASSERT_EQ(coins.Size(), 4u);
  fake.ClearDrawing();
  // The shake offsets of 2 and 3 move each drawn coin, so the first is drawn at y 103 instead of
  // 100.
  coins.Render(2, 3, 1, 1);
  const std::vector<Drawn> drawn = pictures->DrawnPictures();
  EXPECT_EQ(Names(drawn), (std::vector<std::string>{"coins", "coins", "coin2", "coin2"}));
  EXPECT_NEAR(drawn[0].y, 103, 1e-3);  // moved by the shake
  size_t longest = 0;
  for (size_t i = 0; i < coins.Size(); ++i) longest = std::max(longest, coins.At(i).path.size());
  // Each Update moves every coin one path point, so after longest - 1 frames the farthest coin
  // sits on its last point.
  for (size_t frame = 1; frame < longest; ++frame) coins.Update(1.0f / 30);
  ASSERT_GT(coins.Size(), 0u);  // the farthest coin on its last point
  EXPECT_EQ(coins.At(coins.Size() - 1).path.back().y, 154.0f);
  // One more frame and every coin has reached its seat and is removed.
  coins.Update(1.0f / 30);
  EXPECT_EQ(coins.Size(), 0u);
}

TEST(CoinSprayMissing, WithoutCoinPicturesNothingIsDrawnOrRead) {
  FakeEngine& fake = FakeEngine::Get();
  fake.Reset();
  fake.SetScreenSize(1366, 768);
  SeatPictureSet nothing(std::vector<PictureSpec>{}, "empty.res");
  CoinSpray coins;
  coins.LoadResources(nothing.Resources());
  const PathPoint3 from{100, 100, 0};
  const PathPoint2 to{100, 300};
  // The largest amount (20 coins) with no pictures loaded must still draw nothing and update
  // without touching a picture.
  coins.Spawn(&from, &to, 0, 250000);
  fake.ClearDrawing();
  coins.Render(0, 0, 1, 1);
  coins.Update(0.1f);
  EXPECT_TRUE(fake.Quads().empty());
}

}  // namespace
