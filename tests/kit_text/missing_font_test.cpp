// Without the system font: the Windows folder of this program has no fonts\SIMSUN.TTC.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "kit/text/gdi_glyph_font.h"
#include "kit/text/text_font.h"
#include "tests/kit_text/text_test_support.h"

namespace {

// Set before anything asks for the Windows folder, which the layer reads once.
struct EmptyWindowsFolder {
  // Builds a fresh directory under TMPDIR, or under /tmp when TMPDIR is unset or empty. mkdtemp
  // fills in the XXXXXX in place, and the variable is set only if that succeeds, overwriting any
  // earlier value; as a namespace-scope object it runs before any test.
  EmptyWindowsFolder() {
    const char* base = getenv("TMPDIR");
    path = std::string(base && *base ? base : "/tmp") + "/missing-font-XXXXXX";
    if (mkdtemp(&path[0])) setenv("WINPORT_WINDOWS_DIR", path.c_str(), 1);
  }
  // rmdir removes the directory only if it is empty.
  ~EmptyWindowsFolder() { rmdir(path.c_str()); }
  std::string path;
} emptyWindowsFolder;

class MissingFont : public ::testing::Test {
 protected:
  void SetUp() override { FakeEngine::Get().Reset(); }
};

TEST_F(MissingFont, TheTrueTypeFontIsNotMade) {
  EXPECT_EQ(TextFont::Create(text_test::SystemFontFile().c_str(), 18), nullptr);
  // Zero outstanding resources shows that the failed creation left nothing allocated in the fake
  // engine.
  EXPECT_EQ(FakeEngine::Get().OutstandingResources(), 0u);
}

TEST_F(MissingFont, TheGdiFontIsNotMade) {
  EXPECT_EQ(CreateFontA(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体"), nullptr);
}

TEST_F(MissingFont, AGlyphFontWithoutItsGdiFontAnswersEveryOperation) {
  int references = FakeEngine::Get().RefCount();
  {
    GdiGlyphFont font("宋体", 16, true, false, true, true, 144, 50);
    font.SetColor(0xFFFFFFFF);
    font.SetText("资源加载失败\n资源加载失败");
    EXPECT_EQ(font.lineCount, 1);
    font.Render(10, 10);
    font.RenderText(10, 10, u"资源加载失败");
    font.CacheGlyph(u'资');
    EXPECT_TRUE(FakeEngine::Get().Quads().empty());
    EXPECT_TRUE(FakeEngine::Get().TextureCreates().empty());
    // 24 is 16 for the ideograph plus 8 for A, so x = 20 below lies past the ideograph's 16 pixels
    // and inside A.
    SIZE size = font.GetTextSize(u"资A");
    EXPECT_EQ(size.cx, 24);
    EXPECT_EQ(size.cy, 16);
    EXPECT_EQ(font.GetCharacterFromPos(u"资A", 20, 5), u'A');
    EXPECT_EQ(font.GetCharacterAdvance(u'资'), 16);
  }
  // Destroying the font brings the engine's reference count back to where it was.
  EXPECT_EQ(FakeEngine::Get().RefCount(), references);
}

}  // namespace
