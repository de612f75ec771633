// The broadcast bar with a set clock and a font that reports a chosen text width: the order of the
// messages, the 8 seconds, the fade, the tide warning, the marquee and the bound of the queue.

#include "game/effects/broadcast_bar.h"

#include <gtest/gtest.h>

#include "kit/text/text_font.h"
#include "tests/effects/effects_test_support.h"

namespace {

// Text as wide as the test says, drawn calls recorded.
class MeasuringFont : public TextFont {
 public:
  // One recorded RenderEx call: where it drew, what it drew and the colour set at that moment.
  struct Drawing {
    float x, y;
    std::u16string text;
    uint32_t colour;
  };
  // Release deletes the object itself, so the font made in SetUp is freed only through this call,
  // never by the fixture.
  void Release() override { delete this; }
  void Print(float, float, const char16_t*, ...) override {}
  void Render(float, float, const char16_t*) override {}
  // Appends to the fixture's vector; drawings must be set before the first render.
  void RenderEx(float x, float y, const char16_t* text, float) override { drawings->push_back({x, y, text, colour}); }
  // Keeps the last colour so each recorded drawing carries the colour in force when it was drawn.
  void SetColor(DWORD argb, int) override { colour = argb; }
  DWORD GetColor(int) override { return colour; }
  // Ignores the text and reports the fixture's textWidth by 30, so a test steers centring or
  // scrolling just by changing textWidth; 30 matches GetFontSize.
  SIZE GetTextSize(const char16_t*) override { return SIZE{*width, 30}; }
  char16_t GetCharacterFromPos(const char16_t*, float, float) override { return 0; }
  void SetKerningWidth(float) override {}
  void SetKerningHeight(float) override {}
  float GetKerningWidth() override { return 0; }
  float GetKerningHeight() override { return 0; }
  float GetFontSize() override { return 30; }

  std::vector<Drawing>* drawings = nullptr;
  const LONG* width = nullptr;
  uint32_t colour = 0xFFFFFFFF;
};

class BroadcastBarTest : public ::testing::Test {
 protected:
  // Wires the font to this fixture's drawings and textWidth before handing it to the bar.
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    pictures = std::make_unique<SeatPictureSet>(EffectPictures(), "effects.res");
    font = new MeasuringFont;
    font->drawings = &drawings;
    font->width = &textWidth;
    bar.LoadResources(pictures->Resources(), font);
  }

  // Frames until the front message has gone.
  int FramesUntilGone() {
    // Steps whole frames until the queue shrinks, with a cap of 1000 so a bar that never lets go
    // ends the loop; the clock is not moved here.
    const size_t before = bar.Queue().size();
    int frames = 0;
    while (bar.Queue().size() == before && frames < 1000) {
      bar.Update(1.0f / 30);
      ++frames;
    }
    return frames;
  }

  FakeEngine& fake = FakeEngine::Get();
  // Declared before bar because bar's initializer reads clock.Reader(), whose lambda captures this
  // clock; ManualClock starts at 1000.
  ManualClock clock;
  std::unique_ptr<SeatPictureSet> pictures;
  std::vector<MeasuringFont::Drawing> drawings;
  // Narrower than the 1366-pixel window, so text is centred unless a test widens it.
  LONG textWidth = 200;
  MeasuringFont* font = nullptr;
  BroadcastBar bar{clock.Reader()};
};

// Adding to an empty queue stamps startMs with the clock (1000), while the second stays at 0 until
// it reaches the front.
TEST_F(BroadcastBarTest, MessagesFollowOneAnotherAfterEightSecondsAndAFade) {
  bar.Add(u"first", true, false);
  bar.Add(u"second", false, false);
  EXPECT_EQ(bar.Queue()[0].startMs, 1000);
  EXPECT_EQ(bar.Queue()[1].startMs, 0);  // waits without a start
  // At exactly 8000 ms after the start the text is still fully opaque, so the 8-second span
  // includes its last millisecond.
  clock.now = 1000 + 8000;
  bar.Update(1.0f / 30);
  EXPECT_EQ(bar.TextAlpha(), 0xFFu);
  // One millisecond later the fade begins; the clock is then held still, so only the 1/30 s frame
  // times advance it, and it lasts 25 frames.
  clock.now = 1000 + 8001;
  EXPECT_EQ(FramesUntilGone(), 25);
  ASSERT_EQ(bar.Queue().size(), 1u);
  // The next message's start is the clock reading when the front one left (9001), not its own Add
  // time.
  EXPECT_EQ(bar.Queue()[0].startMs, 9001);
  EXPECT_EQ(bar.TextAlpha(), 0xFFu);
  bar.Render(1, 1);
  // The drawn text carries the prefix shown here before the queued message.
  EXPECT_EQ(drawings.back().text, u"喇叭:second");
  EXPECT_EQ(drawings.back().colour, 0xFFFFFFFFu);
}

TEST_F(BroadcastBarTest, ATideWarningIsShownAtOnceAndTheFadingMessageComesBackInFullColour) {
  bar.Add(u"notice", true, false);
  // 8500 ms after the start of 1000, so the notice is already fading; ten frames bring its alpha
  // below full.
  clock.now = 9500;
  for (int frame = 0; frame < 10; ++frame) bar.Update(1.0f / 30);
  EXPECT_LT(bar.TextAlpha(), 0xFFu);
  // The warning goes to the front, restores full alpha and takes the current time (9500) as its
  // start.
  bar.Add(u"潮水即将来袭", true, true);
  EXPECT_EQ(bar.TextAlpha(), 0xFFu);
  EXPECT_EQ(bar.Queue()[0].startMs, 9500);
  bar.Render(1, 1);
  EXPECT_EQ(drawings.back().text, u"潮水即将来袭");
  EXPECT_EQ(drawings.back().colour, 0xFFFFFFFFu);
  clock.now = 9500 + 8001;
  FramesUntilGone();
  // The notice's time was already over: it fades at once, from full colour.
  bar.Update(1.0f / 30);
  // The notice's 8 seconds ended long ago, so it fades at once: one 1/30 s frame takes alpha from
  // 0xFF to 0xF5.
  EXPECT_EQ(bar.TextAlpha(), 0xF5u);
  EXPECT_EQ(bar.Queue()[0].text, u"notice");
}

TEST_F(BroadcastBarTest, ATextAsWideAsTheWindowIsCentredAndOnePixelMoreScrolls) {
  bar.Add(u"wide", true, false);
  // Exactly the window width: centred at x 0 and the marquee does not move over two renders.
  textWidth = 1366;
  bar.Render(1, 1);
  bar.Render(1, 1);
  EXPECT_EQ(drawings.back().x, 0.0f);
  EXPECT_EQ(bar.Marquee(), 0);
  // One pixel wider: the centred x is (1366 - 1367) / 2 = -0.5, then each render shifts it 3 more
  // pixels to the left.
  textWidth = 1367;
  for (int render = 0; render < 3; ++render) {
    bar.Render(1, 1);
    EXPECT_EQ(drawings.back().x, -0.5f - 3.0f * render);  // the half pixel of the odd width stays
  }
  // A quarter of the 768-pixel height, less half of the 30-pixel text height.
  EXPECT_EQ(drawings.back().y, 768 * 0.25f - 15);
}

TEST_F(BroadcastBarTest, TheMarqueeStartsAgainForTheNextMessage) {
  textWidth = 3000;
  bar.Add(u"long", true, false);
  bar.Add(u"next", true, false);
  for (int render = 0; render < 5; ++render) bar.Render(1, 1);
  bar.Add(u"潮水即将来袭", true, true);
  bar.Render(1, 1);
  // The warning pushed to the front starts its own marquee at x 0 rather than continuing the five
  // renders' offset.
  EXPECT_EQ(drawings.back().x, 0.0f);
  clock.now += 8001;
  FramesUntilGone();
  EXPECT_EQ(bar.Marquee(), 0);
}

TEST_F(BroadcastBarTest, TheQueueIsBoundedButATideWarningAlwaysGetsIn) {
  // Ten more than the bound are added, yet the queue stays at kMaxQueued.
  for (size_t i = 0; i < BroadcastBar::kMaxQueued + 10; ++i) bar.Add(u"x", true, false);
  EXPECT_EQ(bar.Queue().size(), BroadcastBar::kMaxQueued);
  // Even with the queue full, the warning is accepted and Add is expected to return kMaxQueued.
  EXPECT_EQ(bar.Add(u"潮水即将来袭", true, true), BroadcastBar::kMaxQueued);
  EXPECT_EQ(bar.Queue().front().text, u"潮水即将来袭");
}

TEST_F(BroadcastBarTest, LongTextsAreCutAndNothingIsDrawnWhenEmpty) {
  bar.Render(1, 1);
  // Nothing queued: no text and no quads at all.
  EXPECT_TRUE(drawings.empty());
  EXPECT_TRUE(fake.Quads().empty());
  const std::u16string longText(5000, u'a');
  bar.Add(longText.c_str(), false, false);
  // A 5000-character text is cut to kMaxText, and the shown text for this call is no longer than
  // that.
  EXPECT_EQ(bar.Queue().front().text.size(), BroadcastBar::kMaxText);
  EXPECT_EQ(bar.ShownText().size(), BroadcastBar::kMaxText);
  // A null text is queued as an empty string rather than refused.
  bar.Add(nullptr, true, false);
  EXPECT_EQ(bar.Queue().back().text, u"");
}

TEST(BroadcastBarWithoutFont, DrawsItsBackgroundAndStillFades) {
  FakeEngine& fake = FakeEngine::Get();
  fake.Reset();
  fake.SetScreenSize(1366, 768);
  SeatPictureSet pictures(EffectPictures(), "effects.res");
  ManualClock clock;
  BroadcastBar bar(clock.Reader());
  // No font at all: the bar must still draw and time out.
  bar.LoadResources(pictures.Resources(), nullptr);
  bar.Add(u"text", true, false);
  fake.ClearDrawing();
  bar.Render(1, 1);
  // Only the background picture is drawn, since there is no font to draw text.
  EXPECT_EQ(Names(pictures.DrawnPictures()), (std::vector<std::string>{"message_bg"}));
  clock.now += 8001;
  for (int frame = 0; frame < 25; ++frame) bar.Update(1.0f / 30);
  EXPECT_TRUE(bar.Queue().empty());
}

}  // namespace
