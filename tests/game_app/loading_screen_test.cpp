/*
 * Tests LoadingScreen against the fake engine, which records drawn quads and log lines, a font
 * that records rendered text, and a test millisecond clock. SetUp adds the two images, sets the
 * clock to 100000 ms and only then builds and loads the screen, so its first tip choice depends on
 * that time. The tests check how many bar quads are drawn and where, the log lines for a picture
 * that is not an image, where the tip is drawn, and when the tip index may change.
 */
#include "game/app/loading_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/fake_engine.h"
#include "kit/text/text_font.h"
#include "platform/win/win_time.h"

namespace {

// A font that measures every text as 10 pixels a character and 20 high, and records what it draws.
class RecordingFont : public TextFont {
 public:
  struct Drawn {
    float x, y;
    std::u16string text;
  };
  void Release() override { delete this; }
  void Print(float, float, const char16_t*, ...) override {}
  void Render(float x, float y, const char16_t* text) override { drawn.push_back({x, y, text}); }
  void RenderEx(float, float, const char16_t*, float) override {}
  void SetColor(DWORD, int) override {}
  DWORD GetColor(int) override { return 0; }
  // Width is 10 per UTF-16 code unit and height is 20, so a 12-unit tip measures 120 x 20; the tip
  // test derives its expected position from this.
  SIZE GetTextSize(const char16_t* text) override {
    return SIZE{static_cast<LONG>(std::u16string(text).size() * 10), 20};
  }
  char16_t GetCharacterFromPos(const char16_t*, float, float) override { return 0; }
  void SetKerningWidth(float) override {}
  void SetKerningHeight(float) override {}
  float GetKerningWidth() override { return 0; }
  float GetKerningHeight() override { return 0; }
  float GetFontSize() override { return 18; }

  std::vector<Drawn> drawn;
};

uint64_t g_nowMs = 0;
uint64_t FakeNow() { return g_nowMs; }

class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.AddImage("Raviv\\images\\buyu_loading.packet", 600, 100);
    fake.AddImage("Raviv\\images\\loading_bar.packet", 500, 30, 512, 32);
    g_nowMs = 100000;
    SetMillisecondClockForTesting(&FakeNow);
    engine = hgeCreate(HGE_VERSION);
    screen = std::make_unique<LoadingScreen>(engine);
    screen->Load();
  }
  void TearDown() override {
    // The screen goes before the engine it was built on, and the clock is restored last.
    screen.reset();
    engine->Release();
    SetMillisecondClockForTesting(nullptr);
  }

  // The index the screen is expected to hold at `now`: the C generator seeded with that time, its
  // first value modulo the number of choices.
  static int ExpectedTip(uint32_t now) {
    std::srand(now);
    return std::rand() % kLoadingTipChoices;
  }

  // Get gives one shared fake for every test, which is why SetUp must Reset it before adding
  // images.
  FakeEngine& fake = FakeEngine::Get();
  HGE* engine = nullptr;
  std::unique_ptr<LoadingScreen> screen;
  RecordingFont font;
};

TEST_F(LoadingScreenTest, BarIsDrawnOncePerPercentEachTimeWider) {
  screen->Render(1366, 768, 100, &font);
  const std::vector<hgeQuad> quads = fake.Quads();
  ASSERT_EQ(101u, quads.size());  // the background and 100 bars
  EXPECT_FLOAT_EQ(683 - 300, quads[0].v[0].x);
  EXPECT_FLOAT_EQ(576, quads[0].v[0].y);
  // Bars from 0 x 512 / 100 + 4 = 4 to 99 x 512 / 100 + 4 = 510 texels wide, as high as the image.
  EXPECT_FLOAT_EQ(4, quads[1].v[1].x - quads[1].v[0].x);
  EXPECT_FLOAT_EQ(510, quads[100].v[1].x - quads[100].v[0].x);
  EXPECT_FLOAT_EQ(30, quads[100].v[2].y - quads[100].v[1].y);
  EXPECT_FLOAT_EQ(683 - 300 + 60, quads[100].v[0].x);
  EXPECT_FLOAT_EQ(576 + 32 - 16, quads[100].v[0].y);

  fake.Reset();
  fake.AddImage("x", 1, 1);
  screen->Render(1366, 768, 0, &font);
  EXPECT_EQ(1u, fake.Quads().size());  // nothing of the bar at 0 %
}

// The engine is given only the picture's bytes: the log line that names their file comes from here. A
// picture that is missing is named by the engine itself.
TEST_F(LoadingScreenTest, APictureThatIsNoImageIsNamedInTheLog) {
  // A new screen is built after Reset, so its Load finds only the text file and no bar image,
  // which yields the two expected log lines in that order.
  screen.reset();
  fake.Reset();
  fake.AddFile("Raviv\\images\\buyu_loading.packet", std::string("no picture at all"));
  screen = std::make_unique<LoadingScreen>(engine);
  screen->Load();
  EXPECT_EQ(fake.LogLines(),
            (std::vector<std::string>{
                "Loading screen picture Raviv\\images\\buyu_loading.packet is not an image that can be read",
                "Resource_Load: Raviv\\images\\loading_bar.packet cannot be read"}));
}

TEST_F(LoadingScreenTest, TipIsDrawnFromTwoPercentCentredBelowTheBar) {
  screen->Render(1366, 768, 1, &font);
  EXPECT_TRUE(font.drawn.empty());
  screen->Render(1366, 768, 2, &font);
  ASSERT_EQ(1u, font.drawn.size());
  const std::u16string tip = LoadingTips[screen->TipIndex()];
  EXPECT_EQ(tip, font.drawn[0].text);
  // For a 12-unit tip the expected x is (1366 - 120) / 2 = 623; the integer division happens
  // before the conversion to float.
  EXPECT_FLOAT_EQ(static_cast<float>((1366 - static_cast<int>(tip.size()) * 10) / 2), font.drawn[0].x);
  // The tip's y is 576 + 32 + 4 x 20 = 688, the font's height of 20 taken four times below 576 +
  // 32.
  EXPECT_FLOAT_EQ(576 + 32 + 4 * 20, font.drawn[0].y);
  screen->Render(1366, 768, 50, nullptr);  // no tip font yet: no tip
  EXPECT_EQ(1u, font.drawn.size());
}

TEST_F(LoadingScreenTest, TipChangesAtMostEverySixSecondsAndOnlyAmongTheSeventeen) {
  screen->Render(1366, 768, 10, &font);
  const int first = ExpectedTip(100000);
  EXPECT_EQ(first, screen->TipIndex());

  // 6000 ms after the first choice the tip is kept, so a change needs more than six seconds; the
  // loop then steps 6001 ms at a time, 40 times.
  g_nowMs = 106000;  // exactly six seconds: no change
  screen->Render(1366, 768, 10, &font);
  EXPECT_EQ(first, screen->TipIndex());

  for (uint32_t now = 106001; now < 106001 + 40 * 6001; now += 6001) {
    g_nowMs = now;
    screen->Render(1366, 768, 10, &font);
    EXPECT_EQ(ExpectedTip(now), screen->TipIndex());
    EXPECT_GE(screen->TipIndex(), 0);
    EXPECT_LT(screen->TipIndex(), 17);
  }
  // The table holds empty entries at 17 and 18, which the range check in the loop keeps the chosen
  // index away from.
  EXPECT_EQ(u"", std::u16string(LoadingTips[17]));
  EXPECT_EQ(u"", std::u16string(LoadingTips[18]));
}

}  // namespace
