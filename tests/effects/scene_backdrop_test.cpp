// The scene backdrop on the recording fake engine: the cycle of each room type, the switch's steps and
// its end, and the strip uncovered from either side.

#include "game/effects/scene_backdrop.h"

#include <gtest/gtest.h>

#include "kit/engine/engine_animation.h"
#include "tests/effects/effects_test_support.h"

namespace {

class SceneBackdropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    pictures = std::make_unique<SeatPictureSet>(EffectPictures(), "effects.res");
    // Both lambdas read the fixture's fields on every call, so a test may change topRow or
    // randomValue after construction.
    scene = std::make_unique<SceneBackdrop>([this] { return topRow; }, [this] { return randomValue; });
    scene->LoadResources(pictures->Resources());
  }

  // Runs the switch to its end; the number of Updates that returned true.
  int FinishSwitch() {
    int ended = 0;
    // At most 400 frames, so a switch that never ends stops the loop; a correct switch reports its
    // end exactly once.
    for (int frame = 0; frame < 400 && scene->IsSwitching(); ++frame) ended += scene->Update(1.0f / 30) ? 1 : 0;
    return ended;
  }

  FakeEngine& fake = FakeEngine::Get();
  bool topRow = false;
  int randomValue = 0;
  std::unique_ptr<SeatPictureSet> pictures;
  std::unique_ptr<SceneBackdrop> scene;
};

TEST_F(SceneBackdropTest, EachRoomTypeHasItsCycle) {
  const struct {
    int32_t roomType;
    int random;
    SceneBackdrop::Cycle cycle;
  } cases[] = {
      {1, 0, {3, 4, 5, 15, 16, 17}},      {2, 1, {0, 1, 2, 16, 17, 18}},    {3, 3, {0, 1, 2, 18, 19, 20}},
      {4, 4, {6, 7, 8, 19, 20, 15}},      {5, 5, {12, 13, 14, 20, 15, 16}}, {6, 11, {9, 10, 11, 20, 15, 16}},
      {0, 0, {0, 1, 2, 15, 16, 17}},      {7, 0, {7, 8, 9, 15, 16, 17}},    {18, 0, {18, 19, 20, 15, 16, 17}},
      // Room types without three scenes of their own fall back to the first scenes.
      {19, 0, {0, 1, 2, 15, 16, 17}},     {-3, 2, {0, 1, 2, 17, 18, 19}},   {1000, 0, {0, 1, 2, 15, 16, 17}},
  };
  for (const auto& c : cases) {
    randomValue = c.random;
    scene->SetCycle(c.roomType);
    EXPECT_EQ(scene->GetCycle(), c.cycle) << c.roomType;
    EXPECT_EQ(scene->Current(), c.cycle[0]) << c.roomType;
  }
}

TEST_F(SceneBackdropTest, TheSwitchWalksTheCycleAndWrapsToItsStart) {
  randomValue = 5;
  scene->SetCycle(5);  // 12, 13, 14, 20, 15, 16
  // After the last scene of the cycle (16) the switch wraps back to its first (12).
  const int32_t order[] = {13, 14, 20, 15, 16, 12, 13};
  for (int32_t expected : order) {
    scene->BeginSwitch();
    EXPECT_EQ(scene->Next(), expected);
    EXPECT_EQ(FinishSwitch(), 1);
    EXPECT_EQ(scene->Current(), expected);
    EXPECT_FALSE(scene->IsSwitching());
  }
}

TEST_F(SceneBackdropTest, BeforeAnyCycleTheSceneStaysOnTheFirstPicture) {
  // Without SetCycle, the next scene is 0 and the current scene stays 0.
  scene->BeginSwitch();
  EXPECT_EQ(scene->Next(), 0);
  EXPECT_EQ(FinishSwitch(), 1);
  EXPECT_EQ(scene->Current(), 0);
}

TEST_F(SceneBackdropTest, StepsFollowTimeNotFramesAndTheFirstFramesTimeIsDropped) {
  scene->BeginSwitch();
  // The first Update after BeginSwitch moves nothing, whatever its time.
  EXPECT_FALSE(scene->Update(0.1f));
  EXPECT_EQ(scene->Slide(), 0.0f);
  EXPECT_FALSE(scene->Update(0.1f));
  // The second 0.1 s moves the slide 3 × 1366 / 180: the window is crossed in 180 frames of 1/30
  // s.
  EXPECT_NEAR(scene->Slide(), 3 * 1366 / 180.0f, 1e-3);
}

TEST_F(SceneBackdropTest, TheSwitchTakesSixSeconds) {
  scene->BeginSwitch();
  // Update(0) takes the dropped first frame, so only the timed steps are counted.
  scene->Update(0);
  int steps = 0;
  while (!scene->Update(1.0f / 30)) ++steps;
  // About 179 frames of 1/30 s before the end (6 seconds), after which the slide is back to 0.
  EXPECT_NEAR(steps, 179, 1);
  EXPECT_FALSE(scene->IsSwitching());
  EXPECT_EQ(scene->Slide(), 0.0f);
}

TEST_F(SceneBackdropTest, TheNewSceneIsUncoveredFromTheRightOrMirroredFromTheLeft) {
  scene->BeginSwitch();
  scene->Update(0);
  // After 30 frames the slide is about 1366 × 30 / 180, roughly 228 pixels.
  for (int i = 0; i < 30; ++i) scene->Update(1.0f / 30);
  const float slide = scene->Slide();
  for (bool mirrored : {false, true}) {
    topRow = mirrored;
    fake.ClearDrawing();
    scene->Render(0, 0, 1, 1, true);
    const std::vector<Drawn> drawn = pictures->DrawnPictures();
    ASSERT_EQ(Names(drawn), (std::vector<std::string>{"scene_bg1", "scene_water", "scene_wave"}));
    // Normally the new scene shows from the right edge, at 1366 - slide; for the top row it is
    // mirrored and starts at 0.
    EXPECT_NEAR(drawn[0].x, mirrored ? 0 : 1366 - slide, 1e-2);
    EXPECT_NEAR(drawn[0].hscale * 1366, slide, 0.5);  // the strip is as wide as the slide
  }
  fake.ClearDrawing();
  scene->Render(0, 0, 1, 1, false);
  // The lower layer draws the current scene and water only; the wave belongs to the upper layer.
  EXPECT_EQ(Names(pictures->DrawnPictures()), (std::vector<std::string>{"scene_bg1", "scene_water"}));
}

TEST_F(SceneBackdropTest, NoSwitchDrawsNothingOnTheUpperLayer) {
  fake.ClearDrawing();
  // With no switch running, the upper layer draws nothing at all.
  scene->Render(0, 0, 1, 1, true);
  EXPECT_TRUE(fake.Quads().empty());
}

}  // namespace
