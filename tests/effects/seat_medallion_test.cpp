// Seat medallions and the black water on the recording fake engine: the amount's digits, the rocking,
// the fade, and the ink's growth, fade and end on a set clock.

#include "game/effects/seat_medallion.h"

#include <gtest/gtest.h>

#include "game/seats/cannon_panel.h"
#include "kit/engine/engine_animation.h"
#include "tests/effects/effects_test_support.h"

namespace {

// FakeEngine is reached through a static Get, so whatever an earlier test recorded on it is
// cleared by Reset before this fixture draws anything.
class SeatMedallionTest : public ::testing::Test {
 protected:
  // Order matters: the pictures exist before either medallion loads from them, and the panel is
  // built over hall before both medallions take it.
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    pictures = std::make_unique<SeatPictureSet>(EffectPictures(), "effects.res");
    panel = std::make_unique<CannonPanel>(&hall);
    a = std::make_unique<SeatMedallion>(SeatMedallion::Kind::A, panel.get());
    b = std::make_unique<SeatMedallion>(SeatMedallion::Kind::B, panel.get());
    a->LoadResources(pictures->Resources());
    b->LoadResources(pictures->Resources());
  }

  // What the fake engine recorded is cleared first, so the returned list holds only the pictures
  // of this one Render.
  std::vector<Drawn> Draw(SeatMedallion& m) {
    fake.ClearDrawing();
    m.Render(0, 0, 1, 1);
    return pictures->DrawnPictures();
  }

  // Members are destroyed in reverse order, so the medallions go before the panel they were given,
  // and the panel before hall.
  FakeEngine& fake = FakeEngine::Get();
  SeatHall hall;
  std::unique_ptr<SeatPictureSet> pictures;
  std::unique_ptr<CannonPanel> panel;
  std::unique_ptr<SeatMedallion> a, b;
};

TEST_F(SeatMedallionTest, DigitsShowTheWholeAmountAroundThe32BitLimits) {
  const struct {
    int64_t amount;
    // For example, 4294967306 gives 6, 0, 3, 7, …: every digit past the 32-bit range must still be
    // drawn.
    std::vector<int> frames;  // least significant first
  } cases[] = {
      {2147483647, {7, 4, 6, 3, 8, 4, 7, 4, 1, 2}},
      {2147483648, {8, 4, 6, 3, 8, 4, 7, 4, 1, 2}},
      {4294967295, {5, 9, 2, 7, 6, 9, 4, 9, 2, 4}},
      {4294967296, {6, 9, 2, 7, 6, 9, 4, 9, 2, 4}},
      {4294967306, {6, 0, 3, 7, 6, 9, 4, 9, 2, 4}},
  };
  // Each Show replaces seat 3's amount on the same medallion, so each case draws only its own
  // digits.
  for (const auto& c : cases) {
    a->Show(3, c.amount);
    std::vector<int> frames;
    for (const Drawn& d : Draw(*a))
      if (d.name == "bingo_num") frames.push_back(d.frame);
    EXPECT_EQ(frames, c.frames) << c.amount;
  }
}

// Each digit's scale falls from 0.75 to 0.75 × 6 / 7 ≈ 0.643. The first and last of seven digits
// then lie 6 steps of 20 × 0.643 ≈ 77.1 px apart, with digits[0] to the right.
TEST_F(SeatMedallionTest, SevenDigitsAreSqueezedIntoTheWidthOfSix) {
  a->Show(4, 1234567);
  std::vector<Drawn> digits;
  for (const Drawn& d : Draw(*a))
    if (d.name == "bingo_num") digits.push_back(d);
  ASSERT_EQ(digits.size(), 7u);
  EXPECT_NEAR(digits[0].hscale, 0.75f * 6 / 7, 1e-4);
  EXPECT_NEAR(digits[0].x - digits[6].x, 6 * 20 * 0.75f * 6 / 7, 1e-2);
}

// Zero, a negative amount and seat 6 are all refused: the loop checks that seats 0 to 5 stay
// empty, and nothing is drawn.
TEST_F(SeatMedallionTest, NoAmountOrABadSeatShowsNothing) {
  a->Show(2, 0);
  a->Show(2, -7);
  a->Show(6, 100);
  for (uint16_t seat = 0; seat < 6; ++seat) EXPECT_EQ(a->Amount(seat), 0);
  EXPECT_TRUE(Draw(*a).empty());
}

// Each update of 1/30 s moves the swing by 0.1, up to 0.8 on the eighth update, then back down to
// 0.7 and 0.6.
TEST_F(SeatMedallionTest, DigitsRockBetweenAQuarterTurnEachWay) {
  a->Show(0, 500);
  const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.7f, 0.6f};
  for (float e : expected) {
    a->Update(1.0f / 30);
    EXPECT_NEAR(a->Swing(0), e, 1e-4);
  }
}

// The 5-second update plus 24 updates of 1/30 s make 25. The amount stays 900 until the last of
// them, then reads 0, and nothing draws.
TEST_F(SeatMedallionTest, AfterFiveSecondsItFadesOutIn25Frames) {
  b->Show(5, 900);
  b->Update(5.0f);
  for (int frame = 1; frame < 25; ++frame) {
    ASSERT_EQ(b->Amount(5), 900) << frame;
    b->Update(1.0f / 30);
  }
  EXPECT_EQ(b->Amount(5), 0);
  EXPECT_TRUE(Draw(*b).empty());
}

// Two shown seats drawn in one Render raise Spin by 2, one for each medallion drawn.
TEST_F(SeatMedallionTest, EveryBMedallionDrawnTurnsTheSharedSpin) {
  b->Show(1, 10);
  b->Show(4, 10);
  const float before = b->Spin();
  Draw(*b);
  EXPECT_NEAR(b->Spin(), before + 2, 1e-4);
}

// The ink's end is measured on clock, which moves only when a test adds to clock.now. The time
// passed to Update drives the fade but never ends it: 200 updates of 1/30 s leave the ink active.
class BlackWaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    pictures = std::make_unique<SeatPictureSet>(EffectPictures(), "effects.res");
    ASSERT_TRUE(ink.LoadResources(pictures->Resources()));
  }

  FakeEngine& fake = FakeEngine::Get();
  ManualClock clock;
  std::unique_ptr<SeatPictureSet> pictures;
  // Declared after clock, so clock is built first and its Reader exists when ink is initialised.
  BlackWaterOverlay ink{clock.Reader()};
};

// Scale grows by 0.2 per Render, not per Update: 0.2, 0.4 and so on up to 1.0 on the fifth Render.
// A sixth Render keeps exactly 1.0.
TEST_F(BlackWaterTest, GrowsToFullSizeOnTheFifthRender) {
  ink.Show(400, 300);
  for (int render = 1; render <= 5; ++render) {
    ink.Render(0, 0, 1, 1);
    EXPECT_NEAR(ink.Scale(), 0.2f * render, 1e-5);
  }
  ink.Render(0, 0, 1, 1);
  EXPECT_EQ(ink.Scale(), 1.0f);
}

// Five renders first bring the ink to full size. Over 200 updates the alpha in the top byte may
// only fall, and the ink stays active while the clock stands still.
TEST_F(BlackWaterTest, OnceFadedItStaysClearUntilItEnds) {
  ink.Show(400, 300);
  for (int render = 0; render < 5; ++render) ink.Render(0, 0, 1, 1);
  uint32_t previous = ink.Colour();
  for (int frame = 0; frame < 200; ++frame) {
    ink.Update(1.0f / 30);
    const uint32_t colour = ink.Colour();
    EXPECT_LE(colour >> 24, previous >> 24) << frame;  // the alpha never comes back
    previous = colour;
  }
  EXPECT_EQ(ink.Colour(), 0x00FFFFFFu);
  EXPECT_TRUE(ink.Active());
  clock.now += 5001;
  ink.Update(1.0f / 30);
  EXPECT_FALSE(ink.Active());
}

// At 5000 ms after Show the ink is still active and at 5001 ms it is not, so the end is strictly
// later than 5000 ms. Once it has ended, Render issues no quads.
TEST_F(BlackWaterTest, EndsFiveSecondsAfterShowEvenUnfaded) {
  ink.Show(10, 10);
  clock.now += 5000;
  ink.Update(1.0f / 30);
  EXPECT_TRUE(ink.Active());
  clock.now += 1;
  ink.Update(1.0f / 30);
  EXPECT_FALSE(ink.Active());
  fake.ClearDrawing();
  ink.Render(0, 0, 1, 1);
  EXPECT_TRUE(fake.Quads().empty());
}

// Without the picture, LoadResources returns false, yet Show, Update and Render can still be
// called afterwards without drawing a quad.
TEST(BlackWaterMissing, LoadingFailsWithoutThePicture) {
  FakeEngine::Get().Reset();
  SeatPictureSet nothing(std::vector<PictureSpec>{}, "empty.res");
  ManualClock clock;
  BlackWaterOverlay ink(clock.Reader());
  EXPECT_FALSE(ink.LoadResources(nothing.Resources()));
  ink.Show(1, 1);
  ink.Update(0.1f);
  ink.Render(0, 0, 1, 1);
  EXPECT_TRUE(FakeEngine::Get().Quads().empty());
}

}  // namespace
