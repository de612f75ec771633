/*
 * Tests EngineAnimation: how a frame number picks a cell on the texture, how each play mode steps
 * the frame as Update adds time, and how bad frame counts, widths and speeds are kept from
 * dividing by zero or stepping without end. Each test loads a 256 x 256 image through the fake
 * engine. Shown reads the current frame back from the last quad drawn, so frame choice is checked
 * through Render rather than through a getter alone. Copies must keep the frame and take their own
 * engine reference.
 */
#include "kit/engine/engine_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/support/fake_engine.h"

namespace {

class EngineAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.AddImage("anim.png", 256, 256);
    texture = fake.Texture_Load("anim.png");
  }

  // The top-left pixel of the frame the animation shows.
  std::pair<float, float> Shown(EngineAnimation& anim) {
    anim.Render(0, 0);
    const hgeQuad q = fake.Quads().back();
    // Multiplying the texture coordinates by the 256-pixel size turns them back into pixels.
    return {q.v[0].tx * 256, q.v[0].ty * 256};
  }

  FakeEngine& fake = FakeEngine::Get();
  HTEXTURE texture = 0;
};

TEST_F(EngineAnimationTest, FramesFillTheFirstRowThenContinueFromTheLeftEdge) {
  // Frames are 64 x 32 and start at x 128 on a 256-wide texture: frames 0 and 1 sit at x 128 and
  // 192, then frame 2 starts again at x 0, 32 pixels lower.
  EngineAnimation anim(texture, 5, 10, 128, 0, 64, 32);
  const std::pair<float, float> expected[] = {{128, 0}, {192, 0}, {0, 32}, {64, 32}, {128, 32}};
  for (int n = 0; n < 5; ++n) {
    anim.SetFrame(n);
    EXPECT_EQ(anim.GetFrame(), n);
    EXPECT_EQ(Shown(anim), expected[n]) << "frame " << n;
  }
}

TEST_F(EngineAnimationTest, FrameNumbersWrapAround) {
  EngineAnimation anim(texture, 5, 10, 128, 0, 64, 32);
  // Frame numbers wrap modulo the five frames: -1 becomes 4 and 5 becomes 0.
  anim.SetFrame(-1);
  EXPECT_EQ(anim.GetFrame(), 4);
  EXPECT_EQ(Shown(anim), std::make_pair(128.0f, 32.0f));
  anim.SetFrame(5);
  EXPECT_EQ(anim.GetFrame(), 0);
  EXPECT_EQ(Shown(anim), std::make_pair(128.0f, 0.0f));
}

TEST_F(EngineAnimationTest, FramesKeepTheFlip) {
  EngineAnimation anim(texture, 5, 10, 0, 0, 64, 32);
  anim.SetFlip(true, false);
  anim.SetFrame(1);
  anim.Render(0, 0);
  const hgeQuad q = fake.Quads().back();
  EXPECT_FLOAT_EQ(q.v[0].tx * 256, 128);  // left corner shows the frame's right edge
  EXPECT_FLOAT_EQ(q.v[1].tx * 256, 64);
}

TEST_F(EngineAnimationTest, ModesStepStopTurnAndLoop) {
  struct Case {
    int mode;
    std::vector<int> frames;  // after Play, then after each Update of one frame time
    bool playingAtEnd;
  };
  // Each list begins with the frame after Play and after the first Update, which are equal because
  // the first update only starts the clock.
  const Case cases[] = {
      {0, {0, 0, 1, 2, 2, 2}, false},           // forward: stops on the last frame
      {4, {0, 0, 1, 2, 0, 1}, true},            // forward loop: wraps to 0
      {6, {0, 0, 1, 2, 1, 0, 1, 2, 1}, true},  // ping-pong loop: turns at both ends
      {2, {0, 0, 1, 2, 1, 0, 0}, false},        // ping-pong: back once, then stops
      {1, {2, 2, 1, 0, 0}, false},              // reverse
      {5, {2, 2, 1, 0, 2}, true},               // reverse loop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EngineAnimation anim(texture, 3, 4, 0, 0, 64, 32);  // 0.25 s a frame
    anim.SetMode(c.mode);
    anim.Play();
    std::vector<int> frames{anim.GetFrame()};
    for (size_t i = 1; i < c.frames.size(); ++i) {
      anim.Update(0.25f);
      frames.push_back(anim.GetFrame());
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(anim.IsPlaying(), c.playingAtEnd);
  }
}

TEST_F(EngineAnimationTest, OneLargeStepAdvancesSeveralFrames) {
  EngineAnimation anim(texture, 5, 4, 0, 0, 64, 32);
  anim.Play();
  anim.Update(10);  // the first update only starts the clock
  EXPECT_EQ(anim.GetFrame(), 0);
  // 0.75 s at 4 frames a second is three frame times, so one call moves the frame from 0 to 3.
  anim.Update(0.75f);
  EXPECT_EQ(anim.GetFrame(), 3);
  // 0.2 s is short of one 0.25 s frame time, so no step happens.
  anim.Update(0.2f);
  EXPECT_EQ(anim.GetFrame(), 3);
}

TEST_F(EngineAnimationTest, NotPlayingDoesNotStep) {
  EngineAnimation anim(texture, 5, 4, 0, 0, 64, 32);
  // Without Play, Update neither starts the clock nor moves the frame.
  anim.Update(1);
  anim.Update(1);
  EXPECT_EQ(anim.GetFrame(), 0);
  EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(EngineAnimationTest, DegenerateLayoutsDoNotDivideByZero) {
  struct Case {
    int frames;
    float width;
  };
  // Frame counts of zero or below, and widths of 0 and 0.4, must survive SetFrame, a reverse Play
  // and two updates with the frame still 0.
  const Case cases[] = {{0, 64}, {5, 0.4f}, {5, 0}, {-3, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " x " << c.width);
    EngineAnimation anim(texture, c.frames, 4, 0, 0, c.width, 32);
    anim.SetFrame(3);
    anim.SetMode(1);
    anim.Play();
    anim.Update(0);
    anim.Update(1);
    EXPECT_EQ(anim.GetFrame(), 0);
  }
  EngineAnimation onNoTexture(0, 5, 4, 0, 0, 64, 32);  // image width 0: no columns
  onNoTexture.SetFrame(2);
  EXPECT_EQ(onNoTexture.GetFrame(), 0);
}

TEST_F(EngineAnimationTest, UnusableFrameTimesNeverStepAndEnd) {
  // Zero, negative, infinite and NaN rates must stay on frame 0; 1e30 is positive and finite, so
  // for it the test only needs the three updates to return.
  const float speeds[] = {0.0f, -2.5f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), 1e30f};
  for (float speed : speeds) {
    SCOPED_TRACE(speed);
    EngineAnimation anim(texture, 5, 4, 0, 0, 64, 32);
    anim.SetSpeed(speed);
    anim.Play();
    anim.Update(0);
    anim.Update(1);
    anim.Update(1);
    if (!(speed > 0 && std::isfinite(speed))) {
      EXPECT_EQ(anim.GetFrame(), 0);
    }
  }
}

TEST_F(EngineAnimationTest, SpeedComesBackBitExact) {
  // Values that 1 / (1 / v) does not give back; owners keep angles here.
  const float values[] = {0.779310882f, 0.0141104572f, 1e-40f, -0.954986334f, 0.0f,
                          std::numeric_limits<float>::infinity()};
  // The speed passed to the constructor must come back unchanged too, not only the one from
  // SetSpeed.
  EngineAnimation anim(texture, 5, 0.779310882f, 0, 0, 64, 32);
  EXPECT_EQ(anim.GetSpeed(), 0.779310882f);
  for (float v : values) {
    anim.SetSpeed(v);
    const float back = anim.GetSpeed();
    // memcmp compares bit patterns, which is stricter than == and also covers the tiny 1e-40 and
    // infinity.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
  }
}

TEST_F(EngineAnimationTest, CopiesKeepTheFrameAndHoldTheirOwnReference) {
  // Taken after SetUp's texture load, so the counts below are only the animations' own references.
  const int base = fake.RefCount();
  EngineAnimation anim(texture, 5, 4, 128, 0, 64, 32);
  anim.SetFrame(3);
  {
    EngineAnimation copy(anim);
    // The original and the copy hold one reference each.
    EXPECT_EQ(fake.RefCount(), base + 2);
    EXPECT_EQ(copy.GetFrame(), 3);
    EXPECT_EQ(copy.GetFrames(), 5);
    // Frame 3, counting from x 128 in 64-pixel steps, passes the 256-pixel edge and lands in row
    // 1, column 1, which is pixel (64, 32).
    EXPECT_EQ(Shown(copy), std::make_pair(64.0f, 32.0f));
  }
  // Destroying the copy gives back only its own reference.
  EXPECT_EQ(fake.RefCount(), base + 1);
}

}  // namespace
