// The real engine, headless: "资源加载失败" drawn by the TrueType font, the GDI glyph font and a Guichan
// label through the GUI text font, read back from the screen.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <guichan/color.hpp>
#include <guichan/widgets/label.hpp>

#include <vector>

#include "kit/gui/gui_root.h"
#include "kit/text/gdi_glyph_font.h"
#include "kit/text/text_font.h"
#include "platform/win/win_file.h"
#include "tests/kit_gui/headless_screen.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 160;
const char16_t kText[] = u"资源加载失败";
const char kAnsiText[] = "资源加载失败";

struct Region {
  int x, y, w, h;
};

class TextCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(screen_.Start(&error)) << error;
  }

  std::string FontFile() {
    char windows[260] = {};
    UINT length = GetWindowsDirectoryA(windows, sizeof(windows));
    return std::string(windows, length < sizeof(windows) ? length : 0) + "\\fonts\\SIMSUN.TTC";
  }

  // Pixels of the region whose brightest channel passes 96: text ink on the black screen.
  int Ink(const Region& r) const {
    int count = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        uint32_t p = screen_.Pixel(x, y);
        int brightest = std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
        count += brightest > 96;
      }
    }
    return count;
  }
  // Every character cell of a line of six ideographs of the given size holds ink.
  void ExpectLine(const char* who, int x, int y, int size, int height) {
    for (int i = 0; i < 6; ++i) {
      EXPECT_GT(Ink({x + i * size, y, size, height}), size) << who << ", character " << i;
    }
    EXPECT_EQ(Ink({x + 6 * size + 3, y, 30, height}), 0) << who << ": nothing after the text";
  }

  HeadlessScreen screen_{kWidth, kHeight, "text capture"};
};

TEST_F(TextCaptureTest, EachFontDrawsTheLoadingFailureMessage) {
  TextFont* trueType = TextFont::Create(FontFile().c_str(), 18);
  ASSERT_NE(trueType, nullptr);
  GdiGlyphFont gdi("宋体", 16, true, false, true, false, 0, 0);
  ASSERT_TRUE(GuiRoot::Instance()->Init(kWidth, kHeight));
  gcn::Label label(kAnsiText);
  label.setForegroundColor(gcn::Color(255, 255, 255));
  label.adjustSize();
  label.setPosition(10, 110);
  {
    auto lock = GuiRoot::Lock();
    GuiRoot::Instance()->GetTop()->add(&label);
  }

  ASSERT_TRUE(screen_.Frame([&] {
    trueType->Render(10, 10, kText);
    gdi.RenderText(10, 60, kText);
    GuiRoot::Instance()->Draw();
  }));

  ExpectLine("TrueType font, 18 pixels", 10, 10, 18, 20);
  ExpectLine("GDI glyph font, 16 pixels bold", 10, 60, 16, 18);
  ExpectLine("Guichan label, 12 pixels", 10, 110, 12, 14);
  // Between the lines the screen stays black.
  EXPECT_EQ(Ink({0, 32, kWidth, 26}), 0);
  EXPECT_EQ(Ink({0, 80, kWidth, 28}), 0);
  EXPECT_EQ(Ink({0, 126, kWidth, kHeight - 126}), 0);

  {
    auto lock = GuiRoot::Lock();
    GuiRoot::Instance()->GetTop()->remove(&label);
  }
  GuiRoot::DestroyInstance();
  TextFont::Release(trueType);
}

}  // namespace
