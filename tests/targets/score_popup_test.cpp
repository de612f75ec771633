// The score popup: its float, its fade and its digits, over the recording fake engine.
#include "game/targets/score_popup.h"

#include <gtest/gtest.h>

#include "kit/engine/engine_animation.h"
#include "tests/support/fake_engine.h"

namespace {

// The digit strip is 200 pixels wide and 24 high, and the hotspot sits at the centre of a 20 by 24
// frame, so each drawn quad's centre is where the popup placed that digit.
class ScorePopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.AddImage("digits.png", 200, 24);
    digits = std::make_unique<EngineAnimation>(fake.Texture_Load("digits.png"), 10, 1, 0, 0, 20, 24);
    digits->SetHotSpot(10, 12);
  }

  // Centre x and y of each drawn digit.
  std::vector<std::pair<float, float>> Drawn() {
    std::vector<std::pair<float, float>> out;
    for (const hgeQuad& q : fake.Quads())
      out.push_back({(q.v[0].x + q.v[2].x) / 2, (q.v[0].y + q.v[2].y) / 2});
    return out;
  }

  FakeEngine& fake = FakeEngine::Get();
  std::unique_ptr<EngineAnimation> digits;
};

TEST_F(ScorePopupTest, StartsHiddenWithItsOwnCopy) {
  ScorePopup popup(digits.get());
  EXPECT_FALSE(popup.visible);
  EXPECT_EQ(popup.seat, 5);
  EXPECT_FLOAT_EQ(popup.offset, -1.0f);
  ASSERT_NE(popup.digits, nullptr);
  // The popup holds its own animation, so its colour and fade never touch the shared digits.
  EXPECT_NE(popup.digits.get(), digits.get());
}

TEST_F(ScorePopupTest, FloatsOutAndBackThenFadesOverSeventyUpdates) {
  for (uint16_t seat : {4, 1}) {
    ScorePopup popup(digits.get());
    popup.Start(100, 100, seat, 5);
    // Seats 1 and 2 float towards +offset and the other seats towards -offset, so multiplying by
    // away makes the distance positive for both rows.
    const float away = seat <= 2 ? 1.0f : -1.0f;
    float furthest = 0;
    int updates = 0;
    while (popup.visible) {
      popup.Update(0);
      ++updates;
      furthest = std::max(furthest, popup.offset * away);
      if (updates == 10) {
        EXPECT_TRUE(popup.returning);
      }
      if (updates == 20) {
        EXPECT_FLOAT_EQ(popup.offset, 0);
      }
      ASSERT_LT(updates, 100);
    }
    // For both directions the popup floats 10 pixels out, is returning by update 10, is back at 0
    // by update 20, then fades; it disappears after exactly 70 updates.
    EXPECT_EQ(updates, 70) << seat;
    EXPECT_FLOAT_EQ(furthest, 10) << seat;
    EXPECT_EQ(popup.digits->GetColor(), 0x00FFFFFFu);
  }
}

TEST_F(ScorePopupTest, FadeLosesFiveAlphaPerStep) {
  ScorePopup popup(digits.get());
  popup.Start(0, 0, 4, 1);
  for (int i = 0; i < 21; ++i) popup.Update(0);
  EXPECT_TRUE(popup.fading);
  // Update 21 is the first fade step: 255 less 5 gives 250, on the popup and its digits alike.
  EXPECT_EQ(popup.GetColor() >> 24, 250u);
  EXPECT_EQ(popup.digits->GetColor() >> 24, 250u);
}

TEST_F(ScorePopupTest, BottomRowReadsUprightTopRowTurned) {
  ScorePopup popup(digits.get());
  popup.Start(500, 300, 4, 123);
  popup.Update(0);
  popup.Render(2, 3, 1, 1);
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 3u);
  // Least significant digit first, at the right end; centred on the kill point.
  EXPECT_FLOAT_EQ(drawn[0].first, 522);
  EXPECT_FLOAT_EQ(drawn[2].first, 482);
  // 302 is 300, plus the shake 3, less the one pixel floated by the single update.
  EXPECT_FLOAT_EQ(drawn[0].second, 302);

  fake.ClearDrawing();
  popup.Start(500, 300, 1, 123);
  popup.Update(0);
  popup.Render(0, 0, 1, 1);
  drawn = Drawn();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_FLOAT_EQ(drawn[0].first, 480);  // turned by pi: the last digit at the left on the screen
  // Here the popup floats the other way: 300 plus one pixel.
  EXPECT_FLOAT_EQ(drawn[0].second, 301);
}

TEST_F(ScorePopupTest, ThirteenDigitsAreDrawnInFull) {
  ScorePopup popup(digits.get());
  popup.Start(500, 300, 4, 1234567890123LL);
  popup.Render(0, 0, 1, 1);
  // A thirteen-digit score is not clipped.
  EXPECT_EQ(fake.Quads().size(), 13u);
}

TEST_F(ScorePopupTest, ZeroScoreRunsButDrawsNothing) {
  ScorePopup popup(digits.get());
  popup.Start(500, 300, 4, 0);
  popup.Update(0);
  popup.Render(0, 0, 1, 1);
  // A score of zero draws no digits, yet the popup still runs.
  EXPECT_TRUE(fake.Quads().empty());
  EXPECT_TRUE(popup.visible);
}

TEST_F(ScorePopupTest, ASecondKillRestartsFromTheMarker) {
  ScorePopup popup(digits.get());
  popup.Start(0, 0, 4, 1);
  for (int i = 0; i < 30; ++i) popup.Update(0);
  popup.Start(10, 20, 3, 99);
  // A restart resets the float to the marker, stops the fade and restores full opacity, whatever
  // state the previous kill had reached.
  EXPECT_FLOAT_EQ(popup.offset, ScorePopup::kStartMarker);
  EXPECT_FALSE(popup.fading);
  EXPECT_EQ(popup.digits->GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(popup.score, 99);
}

TEST_F(ScorePopupTest, WithoutDigitsItStillEnds) {
  ScorePopup popup(nullptr);
  popup.Start(0, 0, 4, 1);
  int updates = 0;
  while (popup.visible && updates < 100) {
    popup.Update(0);
    ++updates;
  }
  // Without digits the timing is unchanged, and Render is still called.
  EXPECT_EQ(updates, 70);
  popup.Render(0, 0, 1, 1);
}

}  // namespace
