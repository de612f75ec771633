// GuiTextFont: Guichan's code page 936 strings measured and drawn with a 12-pixel TextFont over the
// recording fake engine.

#include <gtest/gtest.h>

#include <guichan/color.hpp>
#include <guichan/rectangle.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>

#include <string>

#include "kit/gui/gui_text_font.h"
#include "kit/gui/hge_graphics.h"
#include "platform/win/win_file.h"
#include "tests/support/fake_engine.h"

namespace {

// Tests GuiTextFont, which puts a 12-pixel TextFont built from the system's SIMSUN.TTC behind
// Guichan's font interface. Widths are the ink size plus one pixel, and the height is the font
// size. getStringIndexAt moves over code page 936 text one character at a time, so a double-byte
// character is never split. Drawing goes through HGEGraphics, which adds the clip-area offset and
// passes on the colour, and with an unreadable font file the object measures as empty and draws
// nothing. Every quad is read back from the fake engine.
std::string SystemFontFile() {
  char windows[260] = {};
  UINT length = GetWindowsDirectoryA(windows, sizeof(windows));
  // When the directory does not fit the buffer, or the call fails and returns 0, only the relative
  // font path is left.
  return std::string(windows, length < sizeof(windows) ? length : 0) + "\\fonts\\SIMSUN.TTC";
}

class GuiTextFontTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeEngine::Get().Reset(); }
  GuiTextFont font_{SystemFontFile(), 12.0f};
};

TEST_F(GuiTextFontTest, WidthIsTheTextSizePlusOneAndHeightTheFontSize) {
  ASSERT_NE(font_.GetTextFont(), nullptr);
  EXPECT_EQ(font_.getHeight(), 12);
  // Even the empty string measures 1, which is the extra pixel added to every width.
  EXPECT_EQ(font_.getWidth(""), 1);
  EXPECT_EQ(font_.getWidth("资源"), 25);  // two ideographs of 12 pixels of ink
  // 'H' and 'A' are 6 pixels each: 12 + 1.
  EXPECT_EQ(font_.getWidth("HA"), 13);
  EXPECT_EQ(font_.getWidth("H 资"), 6 + 6 + 12 + 1);
}

TEST_F(GuiTextFontTest, StringIndexNeverSplitsADoubleByteCharacter) {
  struct Case {
    const char* text;
    int x;
    int index;
  } cases[] = {
      {"资源", -1, 0}, {"资源", 0, 0}, {"资源", 11, 0}, {"资源", 12, 2}, {"资源", 23, 2},
      {"资源", 24, 4}, {"资源", 500, 4}, {"HA资", 5, 0}, {"HA资", 6, 1}, {"HA资", 12, 2},
      {"HA资", 23, 2}, {"HA资", 24, 4}, {"", 5, 0}, {"", -1, 0},
      {"A\xB0", 100, 2},  // a lead byte without its trail byte stands alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font_.getStringIndexAt(c.text, c.x), c.index) << c.text << " at " << c.x;
  }
  // Every x gives an even index in the two-ideograph string, that is, never a position between a
  // lead byte and its trail byte.
  for (int x = -1; x < 30; ++x) EXPECT_EQ(font_.getStringIndexAt("资源", x) % 2, 0) << x;
}

TEST_F(GuiTextFontTest, DrawsInsideTheClipAreaInTheGraphicsColour) {
  gcn::HGEGraphics graphics;
  graphics._beginDraw();
  // The clip area's origin (100, 50) is added to the text position, so "H" at (3, 4) is drawn at
  // (103, 54).
  graphics.pushClipArea(gcn::Rectangle(100, 50, 200, 100));
  // Alpha 128 over pure red packs to the ARGB value 0x80FF0000 checked below.
  graphics.setColor(gcn::Color(255, 0, 0, 128));
  font_.drawString(&graphics, "H", 3, 4);
  graphics.popClipArea();
  graphics._endDraw();

  std::vector<hgeQuad> quads = FakeEngine::Get().Quads();
  ASSERT_EQ(quads.size(), 1u);
  // H at 12 pixels: left bearing 0, top 9 above the baseline at y + 12.
  EXPECT_FLOAT_EQ(quads[0].v[0].x, 103);
  EXPECT_FLOAT_EQ(quads[0].v[0].y, 54 + 12 - 9);
  EXPECT_EQ(quads[0].v[0].col, 0x80FF0000u);
  // After drawing, the underlying TextFont also holds the graphics colour.
  EXPECT_EQ(font_.GetTextFont()->GetColor(2), 0x80FF0000u);
}

TEST_F(GuiTextFontTest, ALabelDrawsItsCaptionThroughTheFont) {
  gcn::HGEGraphics graphics;
  gcn::Container top;
  top.setDimension(gcn::Rectangle(0, 0, 400, 300));
  top.setOpaque(false);
  gcn::Label label("资源加载失败");
  label.setFont(&font_);
  label.adjustSize();
  // 6 ideographs x 12 pixels + 1 = 73.
  EXPECT_EQ(label.getWidth(), 6 * 12 + 1);
  label.setPosition(40, 30);
  top.add(&label);
  graphics._beginDraw();
  top.draw(&graphics);
  graphics._endDraw();
  std::vector<hgeQuad> quads = FakeEngine::Get().Quads();
  ASSERT_EQ(quads.size(), 6u);
  EXPECT_GE(quads[0].v[0].x, 40);
  // The first glyph starts less than 2 pixels to the right of the label's x.
  EXPECT_LT(quads[0].v[0].x, 42);
  EXPECT_GE(quads[0].v[0].y, 30);
  // The sixth glyph's right edge stays inside the label's 73-pixel width.
  EXPECT_LT(quads[5].v[2].x, 40 + 6 * 12 + 1);
  top.remove(&label);
}

TEST(GuiTextFontWithoutFont, MeasuresAsEmptyAndDrawsNothing) {
  FakeEngine::Get().Reset();
  GuiTextFont font("C:\\nowhere\\fonts\\SIMSUN.TTC", 12.0f);
  EXPECT_EQ(font.GetTextFont(), nullptr);
  // With no TextFont every character measures 0, so the width is just the extra pixel and x 5 lies
  // past the whole text, giving the byte length 4.
  EXPECT_EQ(font.getWidth("资源"), 1);
  EXPECT_EQ(font.getHeight(), 0);
  EXPECT_EQ(font.getStringIndexAt("资源", 5), 4);
  gcn::HGEGraphics graphics;
  graphics._beginDraw();
  font.drawString(&graphics, "资源", 0, 0);
  graphics._endDraw();
  EXPECT_TRUE(FakeEngine::Get().Quads().empty());
}

}  // namespace
