// Chip stacks on the recording fake engine: heights relative to the seat's largest amount, the fourth
// stack pushing out the oldest, the 4-second life on a set clock, and the label once a stack has grown.

#include "game/effects/chip_stacks.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/effects/effects_test_support.h"

namespace {

class ChipStacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    pictures = std::make_unique<SeatPictureSet>(EffectPictures(), "effects.res");
    chips = std::make_unique<ChipStacks>(clock.Reader());
    chips->LoadResources(pictures->Resources());
  }

  std::vector<int32_t> Heights(uint16_t seat) {
    std::vector<int32_t> h;
    for (const ChipStack& s : chips->Stacks(seat)) h.push_back(s.height);
    return h;
  }
  std::vector<int32_t> Targets(uint16_t seat) {
    std::vector<int32_t> h;
    for (const ChipStack& s : chips->Stacks(seat)) h.push_back(s.targetHeight);
    return h;
  }

  FakeEngine& fake = FakeEngine::Get();
  ManualClock clock;
  std::unique_ptr<SeatPictureSet> pictures;
  std::unique_ptr<ChipStacks> chips;
};

constexpr int64_t kMaxScore = std::numeric_limits<int64_t>::max();

TEST_F(ChipStacksTest, HeightsFollowTheSeatsLargestAmount) {
  const struct {
    std::vector<int64_t> amounts;
    std::vector<int32_t> targets;
    std::vector<int32_t> heights;  // right after the last Add
  } cases[] = {
      {{5000}, {5}, {0}},
      {{80000}, {62}, {0}},
      {{500}, {1}, {0}},
      {{20000, 10000}, {20, 10}, {20, 0}},
      {{20000, 40000}, {20, 40}, {20, 0}},      // the first drops to half of 40 and grows back to 20
      {{2000, 1000000}, {2, 62}, {1, 0}},       // clamped to at least one chip
      {{3000, 3000, 6000}, {3, 3, 6}, {3, 3, 0}},
      // Scores whose product with a height passes 64 bits.
      {{149000000000000000, 149000000000000000}, {62, 62}, {62, 0}},
      {{200000000000000000, 150000000000000000}, {62, 46}, {62, 0}},
      {{kMaxScore, kMaxScore - 1}, {62, 61}, {62, 0}},
      {{kMaxScore, 149000000000000000, kMaxScore}, {62, 1, 62}, {62, 1, 0}},
  };
  for (const auto& c : cases) {
    SetUp();
    for (int64_t amount : c.amounts) chips->Add(4, amount);
    EXPECT_EQ(Targets(4), c.targets) << c.amounts.back();
    EXPECT_EQ(Heights(4), c.heights) << c.amounts.back();
  }
}

TEST_F(ChipStacksTest, BadSeatsAndAmountsAddNothing) {
  chips->Add(6, 1000);
  chips->Add(2, 0);
  chips->Add(2, -5);
  for (uint16_t seat = 0; seat < 6; ++seat) EXPECT_TRUE(chips->Stacks(seat).empty());
  PathPoint2 p{1, 1};
  chips->StackPosition(&p, 6, 0);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 0.0f);
}

TEST_F(ChipStacksTest, AFourthStackPushesOutTheOldestAndTheRestSlideTowardsTheAnchor) {
  for (int64_t amount : {1000, 2000, 3000}) chips->Add(3, amount);
  const float slot1 = chips->Stacks(3)[1].x;
  clock.now = 2000;
  chips->Add(3, 4000);
  ASSERT_EQ(chips->Stacks(3).size(), 3u);
  EXPECT_EQ(chips->Stacks(3).front().amount, 2000);
  EXPECT_EQ(chips->Stacks(3).front().bornMs, 2000);
  for (const ChipStack& s : chips->Stacks(3)) EXPECT_TRUE(s.sliding);
  // Seats 3-5 put later slots to the left: the stacks move right, 2.5 pixels a frame, and stop on the slot.
  PathPoint2 anchor;
  chips->StackPosition(&anchor, 3, 0);
  EXPECT_NEAR(anchor.x, 1012, 1e-3);
  EXPECT_NEAR(slot1, 1012 - 24, 1e-3);  // two hot-spot widths per slot
  for (int frame = 0; frame < 10; ++frame) chips->Update(1.0f / 30);
  EXPECT_NEAR(chips->Stacks(3)[0].x, 1012, 1e-3);
  for (const ChipStack& s : chips->Stacks(3)) EXPECT_FALSE(s.sliding);
}

TEST_F(ChipStacksTest, TheOldestLeavesAfterFourSecondsAndTheNextStartsItsOwn) {
  chips->Add(0, 1000);
  chips->Add(0, 2000);
  clock.now = 1000 + 4000;
  chips->Update(1.0f / 30);
  EXPECT_EQ(chips->Stacks(0).size(), 2u);  // exactly 4000 ms: still there
  clock.now = 1000 + 4001;
  chips->Update(1.0f / 30);
  ASSERT_EQ(chips->Stacks(0).size(), 1u);
  EXPECT_EQ(chips->Stacks(0).front().bornMs, 5001);
  clock.now = 5001 + 4001;
  chips->Update(1.0f / 30);
  EXPECT_TRUE(chips->Stacks(0).empty());
}

TEST_F(ChipStacksTest, TheLabelShowsOnceTheStackHasGrown) {
  chips->Add(1, 3000);  // 3 chips
  auto drawOnce = [&] {
    fake.ClearDrawing();
    chips->Render(0, 0, 1, 1);
    return Names(pictures->DrawnPictures());
  };
  chips->Update(1.0f / 30);
  EXPECT_EQ(drawOnce(), (std::vector<std::string>{"jetton"}));
  chips->Update(1.0f / 30);
  chips->Update(1.0f / 30);
  EXPECT_EQ(drawOnce(), (std::vector<std::string>{"jetton", "jetton_bgc1", "jetton_num", "jetton_num", "jetton_num",
                                                  "jetton_num"}));
  chips->Add(1, 3000);  // the second stack takes the other label
  EXPECT_EQ(chips->Stacks(1).back().colour, 1);
}

TEST(ChipStacksMissing, WithoutChipPicturesNothingIsDrawn) {
  FakeEngine& fake = FakeEngine::Get();
  fake.Reset();
  SeatPictureSet nothing(std::vector<PictureSpec>{}, "empty.res");
  ManualClock clock;
  ChipStacks chips(clock.Reader());
  chips.LoadResources(nothing.Resources());
  chips.Add(2, 9000);
  for (int frame = 0; frame < 20; ++frame) chips.Update(1.0f / 30);
  fake.ClearDrawing();
  chips.Render(0, 0, 1, 1);
  EXPECT_TRUE(fake.Quads().empty());
}

}  // namespace
