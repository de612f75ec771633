// TrueTypeFont against the recording fake engine and the real FreeType with the Debian CJK collection
// that stands for "\fonts\SIMSUN.TTC".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "kit/text/text_font.h"
#include "kit/text/truetype_font.h"
#include "platform/win/path_map.h"
#include "tests/kit_text/text_test_support.h"

namespace {

using text_test::DrawnGlyph;
using text_test::DrawnGlyphs;
using text_test::SystemFontFile;

// Lets unique_ptr hand fonts back through TextFont::Release instead of delete, so a font is
// released even when a test stops early. The RefCount checks further down depend on that.
struct FontDeleter {
  void operator()(TextFont* font) const { TextFont::Release(font); }
};
using FontPtr = std::unique_ptr<TextFont, FontDeleter>;

class TrueTypeFontTest : public ::testing::Test {
 protected:
  // The fake engine is one shared instance. Resetting it before each test keeps quad, texture,
  // load and state-set records from earlier tests out of counts such as TextureCreates and
  // ResourceLoads.
  void SetUp() override { FakeEngine::Get().Reset(); }
  FakeEngine& engine() { return FakeEngine::Get(); }
  // EXPECT_NE is used rather than ASSERT_NE because gtest's ASSERT macros need a function
  // returning void. A failed load is recorded, and the pointer is still returned.
  FontPtr Make(float size) {
    FontPtr font(TextFont::Create(SystemFontFile().c_str(), size));
    EXPECT_NE(font, nullptr);
    return font;
  }
};

// Ink edges of the Debian collection at 16 pixels: bitmap left + width.
TEST_F(TrueTypeFontTest, AdvancesRunToTheInkEdgeOrFallBackToTheGrid) {
  FontPtr font = Make(16);
  // GetCharacterAdvance is reached through TrueTypeFont, the type the cast takes Create to have
  // returned for this font file.
  auto* ttf = static_cast<TrueTypeFont*>(font.get());
  struct Case {
    char16_t unit;
    float advance;
  } cases[] = {
      {u'资', 16}, {u'加', 15}, {u'A', 8}, {u'l', 7}, {u'!', 5},
      {u' ', 8},        // no ink: half the size
      {u'\u3000', 16},  // ideographic space: the full size
      {u'\uE000', 16},  // no glyph at all, from U+2000 up: the full size
      {u'\u0378', 8},   // no glyph below U+2000: half the size
  };
  // An advance is the glyph bitmap's left bearing plus its width, so 资 gives 16 and A gives 8 at
  // size 16. The commented rows cover the fallbacks: half the size below U+2000 and the full size
  // from U+2000 up.
  for (const Case& c : cases) {
    EXPECT_EQ(ttf->GetCharacterAdvance(c.unit), c.advance) << std::hex << int(c.unit);
  }
}

// With no ink the advance is size / 2, rounded half to even. That gives 7.5 to 8 at size 15 and
// 6.5 to 6 at size 13.
TEST_F(TrueTypeFontTest, HalfSizeFallbackRoundsHalvesToEven) {
  FontPtr font15 = Make(15);
  FontPtr font13 = Make(13);
  EXPECT_EQ(static_cast<TrueTypeFont*>(font15.get())->GetCharacterAdvance(u' '), 8);  // 7.5
  EXPECT_EQ(static_cast<TrueTypeFont*>(font13.get())->GetCharacterAdvance(u' '), 6);  // 6.5
}

TEST_F(TrueTypeFontTest, TextSizeOfChineseAsciiAndBrokenLines) {
  FontPtr font = Make(16);
  struct Case {
    const char16_t* text;
    float kerningWidth, kerningHeight;
    LONG cx, cy;
  } cases[] = {
      {u"资源加载失败", 0, 0, 95, 16},
      {u"Hello, World!", 0, 0, 95, 16},
      {u"资源加载失败", 2, 0, 107, 16},  // the kerning width follows every character
      {u"", 0, 0, 0, 16},
      {u"资\r\n源", 0, 3, 16, 16 + 2 * 19},  // CR LF is two breaks
      {u"AAAA\n资", 0, 0.5f, 32, 32},     // (int)(0.5 + 16) per break
  };
  // The width sums the advances plus the kerning width per character: six ideographs are 95, or 95
  // + 6 × 2 = 107 with kerning 2. The height is one line of size 16 plus (int)(size + kerning
  // height) per break, so CR LF gives 16 + 2 × 19. For "AAAA\n资" the width is the widest line, 4 ×
  // 8 = 32, and the height is 16 + (int)16.5 = 32.
  for (const Case& c : cases) {
    font->SetKerningWidth(c.kerningWidth);
    font->SetKerningHeight(c.kerningHeight);
    SIZE size = font->GetTextSize(c.text);
    EXPECT_EQ(size.cx, c.cx) << std::u16string(c.text).size();
    EXPECT_EQ(size.cy, c.cy) << std::u16string(c.text).size();
  }
}

// Each quad sits at (pen + left, y + size - top), and the pen moves by the advance plus the
// kerning width. 资 lands at (101, 50 + 16 - 14 = 52), and A at x = 100 + 16 + 1 = 117, y = 50 + 16
// - 11 = 55. The space still moves the pen by 8 + 1 before 源.
TEST_F(TrueTypeFontTest, RenderPlacesEachGlyphByItsBearingsOnTheGrid) {
  FontPtr font = Make(16);
  font->SetKerningWidth(1);
  font->Render(100, 50, u"资A 源");
  std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
  ASSERT_EQ(glyphs.size(), 3u) << "the space has no ink and draws nothing";
  // 资: left 1, top 14, 15 x 16, at (x + left, y + size - top).
  EXPECT_FLOAT_EQ(glyphs[0].x, 101);
  EXPECT_FLOAT_EQ(glyphs[0].y, 52);
  EXPECT_FLOAT_EQ(glyphs[0].w, 15);
  EXPECT_FLOAT_EQ(glyphs[0].h, 16);
  // A: pen 100 + 16 + 1; left 0, top 11.
  EXPECT_FLOAT_EQ(glyphs[1].x, 117);
  EXPECT_FLOAT_EQ(glyphs[1].y, 55);
  // 源 after A (8 + 1) and the space (8 + 1): pen 135, left 0.
  EXPECT_FLOAT_EQ(glyphs[2].x, 135);
  EXPECT_FLOAT_EQ(glyphs[2].y, 52);
}

// A break sends x back to the Render start and moves y down by size + kerning height, 16 + 4 = 20
// per break. CR LF counts as two breaks (40) and LF alone as one (20).
TEST_F(TrueTypeFontTest, LineBreaksReturnToTheLeftEdge) {
  FontPtr font = Make(16);
  font->SetKerningHeight(4);
  font->Render(10, 20, u"源\r\n源\n源");
  std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_FLOAT_EQ(glyphs[0].x, glyphs[1].x);
  EXPECT_FLOAT_EQ(glyphs[1].y - glyphs[0].y, 40);  // two breaks of 16 + 4
  EXPECT_FLOAT_EQ(glyphs[2].y - glyphs[1].y, 20);
}

// With scale 1.5 the pen advance, the line step and the quad size are scaled, but the bearings are
// not. 资 starts at x = 1, not 1.5, and is 15 × 1.5 = 22.5 wide. The second 资 is at pen 24 + left 1
// = 25, and the next line is at y = 24 + 2 = 26.
TEST_F(TrueTypeFontTest, RenderExScalesThePenButNotTheBearings) {
  FontPtr font = Make(16);
  font->RenderEx(0, 0, u"资资\n资", 1.5f);
  std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_FLOAT_EQ(glyphs[0].x, 1);      // 0 + left
  EXPECT_FLOAT_EQ(glyphs[0].y, 2);      // 0 + 16 - 14
  EXPECT_FLOAT_EQ(glyphs[0].w, 22.5f);  // the quad itself is scaled
  EXPECT_FLOAT_EQ(glyphs[1].x, 25);     // pen 16 * 1.5 = 24
  EXPECT_FLOAT_EQ(glyphs[2].x, 1);
  EXPECT_FLOAT_EQ(glyphs[2].y, 26);     // 16 * 1.5 = 24 down
  engine().ClearDrawing();
  // The pen moves by round(8 x 1.5) = 12 per half-width unit.
  font->SetKerningHeight(0.5f);
  // Here the third glyph is A after "A " at pen 12 + 12 = 24 with left 0. The line step 16.5 × 1.5
  // = 24.75 rounds to 25.
  font->RenderEx(0, 0, u"A A\nA", 1.5f);
  glyphs = DrawnGlyphs();
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_FLOAT_EQ(glyphs[1].x, 24);
  EXPECT_FLOAT_EQ(glyphs[2].y - glyphs[0].y, 25);  // 16.5 x 1.5 = 24.75 -> 25
}

// Glyph textures are cached per character across Render and GetTextSize calls, so two draws and
// one measure create only three textures. The first is sized to 资's 15 × 16 bitmap, with white RGB
// and coverage in alpha. A lockCount of 0 shows each lock was released. The seven quads are four
// from the first call (the spaces draw none) and three from the second, and 资 is at 0, 2 and 5.
TEST_F(TrueTypeFontTest, GlyphTexturesAreMadeOnceWhiteWithCoverageAsAlpha) {
  FontPtr font = Make(16);
  font->Render(0, 0, u"资源资 A");
  font->Render(0, 30, u"源资A ");
  font->GetTextSize(u"资A");
  std::vector<FakeEngine::TextureCreate> creates = engine().TextureCreates();
  ASSERT_EQ(creates.size(), 3u) << "资, 源 and A once each; the space needs no texture";
  EXPECT_EQ(creates[0].width, 15);
  EXPECT_EQ(creates[0].height, 16);

  FakeEngine::TextureInfo info = engine().Texture(creates[0].tex);
  int inked = 0;
  for (uint32_t pixel : info.pixels) {
    if (pixel == 0) continue;
    ++inked;
    ASSERT_EQ(pixel & 0xFFFFFFu, 0xFFFFFFu);
    ASSERT_NE(pixel >> 24, 0u);
  }
  EXPECT_GT(inked, 30);
  EXPECT_LT(inked, 15 * 16);
  EXPECT_EQ(info.lockCount, 0);

  std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
  ASSERT_EQ(glyphs.size(), 7u);
  EXPECT_EQ(glyphs[0].tex, glyphs[2].tex);
  EXPECT_EQ(glyphs[0].tex, glyphs[5].tex);
}

// The default colour is opaque white. SetColor without an index sets every vertex, while index 2
// changes only vertex 2, as vertex 0 and vertex 2 of the drawn quad show.
TEST_F(TrueTypeFontTest, ColourTintsTheGlyphQuads) {
  FontPtr font = Make(16);
  EXPECT_EQ(font->GetColor(0), 0xFFFFFFFFu);
  font->SetColor(0x80FF0000);
  font->SetColor(0xFF00FF00, 2);
  EXPECT_EQ(font->GetColor(1), 0x80FF0000u);
  EXPECT_EQ(font->GetColor(2), 0xFF00FF00u);
  font->Render(0, 0, u"资");
  std::vector<hgeQuad> quads = engine().Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].v[0].col, 0x80FF0000u);
  EXPECT_EQ(quads[0].v[2].col, 0xFF00FF00u);
}

TEST_F(TrueTypeFontTest, CharacterFromPosAtTheEdges) {
  FontPtr font = Make(16);
  const char16_t* text = u"AB\n资";  // A 0..8, B 8..16 (ink edge 8), 资 on the second line 0..16
  struct Case {
    float x, y;
    char16_t expected;
  } cases[] = {
      {0, 8, 0},        // the left edge itself is outside
      {0.5f, 8, u'A'},
      {9, 8, u'A'},     // the right edge + 1 still belongs to A
      {9.5f, 8, u'B'},
      {17, 8, u'B'},
      {17.5f, 8, 0},
      {4, 0, 0},        // the top edge is outside
      {4, 17, u'A'},    // size + 1
      {4, 17.5f, u'资'},
      {17, 33, u'资'},
      {17.5f, 20, 0},
      {4, 33.5f, 0},
  };
  // A character's box excludes its left and top edges and reaches one pixel past its right and
  // bottom edges. For A, x = 0 misses, x = 9 hits and x = 9.5 falls to B. Line one covers y just
  // above 0 through 17, and line two starts above 17. A point outside every box yields 0.
  for (const Case& c : cases) {
    EXPECT_EQ(font->GetCharacterFromPos(text, c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  // Empty text has no box to hit and yields 0.
  EXPECT_EQ(font->GetCharacterFromPos(u"", 1, 1), 0);
  // After a CR the next unit is taken as a character even when it is LF (advance 8 on the grid).
  EXPECT_EQ(font->GetCharacterFromPos(u"A\r\nB", 4, 20), u'\n');
  EXPECT_EQ(font->GetCharacterFromPos(u"A\r\nB", 12, 20), u'B');
  EXPECT_EQ(font->GetCharacterFromPos(u"A\r", 4, 20), 0);
}

TEST_F(TrueTypeFontTest, PrintFormatsAndCutsAtTheBuffer) {
  FontPtr font = Make(16);
  // "%s%I64d" with 资 and 42 formats to 资42, three glyphs. The 12000 A's are cut to 10239 drawn
  // characters.
  font->Print(0, 0, u"%s%I64d", u"资", static_cast<long long>(42));
  EXPECT_EQ(DrawnGlyphs().size(), 3u);
  engine().ClearDrawing();
  std::u16string longText(12000, u'A');
  font->Print(0, 0, u"%s", longText.c_str());
  EXPECT_EQ(engine().Quads().size(), 10239u);
  engine().ClearDrawing();
  // Outside text goes through Render as it stands: no format reaches the formatter.
  font->Render(0, 0, u"%s%n%d");
  EXPECT_EQ(engine().Quads().size(), 6u);
}

TEST_F(TrueTypeFontTest, LoadTurnsPacketFilesOffAroundItsOneRead) {
  // Creating the font makes one resource load with packet files switched off, then switches them
  // back on. found is false because the fake engine holds no such file, so FreeType opens it by
  // path. A second Load on a loaded font fails and keeps size 16.
  FontPtr font = Make(16);
  std::vector<FakeEngine::ResourceLoad> loads = engine().ResourceLoads();
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_FALSE(loads[0].packetState);
  EXPECT_FALSE(loads[0].found) << "FreeType opened the file by its path";
  std::vector<FakeEngine::StateSet> sets = engine().StateSets();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].state, HGE_PACKETFILES);
  EXPECT_FALSE(sets[0].boolValue);
  EXPECT_EQ(sets[1].state, HGE_PACKETFILES);
  EXPECT_TRUE(sets[1].boolValue);
  EXPECT_FALSE(static_cast<TrueTypeFont*>(font.get())->Load(SystemFontFile().c_str(), 30))
      << "a font loads once";
  EXPECT_EQ(font->GetFontSize(), 16);
}

TEST_F(TrueTypeFontTest, FaceFromTheEnginesBytesKeepsTheBlockUntilTheFontGoes) {
  std::ifstream file(ResolveWindowsPath(SystemFontFile()), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1000000u);
  // bytes.clear() empties the test's own copy, so any later success rests on the engine's block,
  // not on this string.
  engine().AddFile("Raviv\\font.ttc", bytes);
  bytes.clear();
  FontPtr font(TextFont::Create("Raviv\\font.ttc", 16));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(engine().OutstandingResources(), 1u) << "the face reads the engine's block in place";
  EXPECT_EQ(static_cast<TrueTypeFont*>(font.get())->GetCharacterAdvance(u'资'), 16);
  font->Render(0, 0, u"资");
  EXPECT_EQ(engine().Quads().size(), 1u);
  font.reset();
  EXPECT_EQ(engine().OutstandingResources(), 0u) << "and gives it back with the last font";
  EXPECT_EQ(engine().BadResourceFrees(), 0);
}

// Two fonts of one file make one load. The large font keeps working after the small one, which
// read the file, is released. Once both are released, a new font reads the file again and one
// block stays outstanding.
TEST_F(TrueTypeFontTest, FontsOfOneFileShareOneCopyWhileAnyLives) {
  std::ifstream file(ResolveWindowsPath(SystemFontFile()), std::ios::binary);
  engine().AddFile("Raviv\\font.ttc",
                   std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
  FontPtr small(TextFont::Create("Raviv\\font.ttc", 16));
  FontPtr large(TextFont::Create("Raviv\\font.ttc", 30));
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(engine().ResourceLoads().size(), 1u) << "the second font reads no file";
  small.reset();
  EXPECT_GT(static_cast<TrueTypeFont*>(large.get())->GetCharacterAdvance(u'资'), 20)
      << "the copy outlives the font that read it";
  large->Render(0, 0, u"资");
  EXPECT_EQ(engine().Quads().size(), 1u);
  large.reset();
  FontPtr again(TextFont::Create("Raviv\\font.ttc", 16));
  EXPECT_EQ(engine().ResourceLoads().size(), 2u) << "once no font holds the file, it is read afresh";
  EXPECT_EQ(engine().OutstandingResources(), 1u) << "one block for the file, however many fonts";
}

// An empty file, junk bytes, a missing path and a null path each give nullptr. No engine block
// stays outstanding, no bad frees occur, and the engine reference count returns to where it
// started. Release(nullptr) must also be accepted.
TEST_F(TrueTypeFontTest, FailedLoadsGiveNoFontAndFreeTheEnginesBlock) {
  int references = engine().RefCount();
  engine().AddFile("empty.ttf", std::string());
  EXPECT_EQ(TextFont::Create("empty.ttf", 16), nullptr);
  engine().AddFile("junk.ttf", std::string(4096, 'x'));
  EXPECT_EQ(TextFont::Create("junk.ttf", 16), nullptr);
  EXPECT_EQ(TextFont::Create("C:\\nowhere\\fonts\\SIMSUN.TTC", 16), nullptr);
  EXPECT_EQ(TextFont::Create(nullptr, 16), nullptr);
  EXPECT_EQ(engine().OutstandingResources(), 0u);
  EXPECT_EQ(engine().BadResourceFrees(), 0);
  EXPECT_EQ(engine().RefCount(), references) << "each half-made font released the engine";
  TextFont::Release(nullptr);
}

// The owner that fails its loading on a font says which file it was and what was wrong with it.
TEST_F(TrueTypeFontTest, AFontThatDoesNotLoadNamesItsFileAndWhy) {
  // Create's third argument receives a message naming the file and the reason. Half a font
  // collection and random bytes both read as an unknown format. The fixed seed 7 makes the random
  // bytes the same on every run.
  const std::string path = ResolveWindowsPath(SystemFontFile());
  std::ifstream file(path, std::ios::binary);
  std::string half(std::filesystem::file_size(path) / 2, '\0');
  ASSERT_TRUE(file.read(&half[0], static_cast<std::streamsize>(half.size())));
  std::string random(100000, '\0');
  std::mt19937 generator(7);
  for (char& byte : random) byte = static_cast<char>(generator());
  engine().AddFile("fonts\\half.ttc", half);
  engine().AddFile("fonts\\empty.ttc", std::string());
  engine().AddFile("fonts\\random.ttc", random);
  const struct {
    const char* file;
    const char* failure;
  } cases[] = {
      {"fonts\\half.ttc", "font file 'fonts\\half.ttc' is not a font that can be read (unknown file format)"},
      {"fonts\\empty.ttc", "font file 'fonts\\empty.ttc' is empty"},
      {"fonts\\random.ttc", "font file 'fonts\\random.ttc' is not a font that can be read (unknown file format)"},
      {"C:\\nowhere\\fonts\\SIMSUN.TTC", "font file 'C:\\nowhere\\fonts\\SIMSUN.TTC' cannot be read"},
  };
  for (const auto& c : cases) {
    std::string failure;
    EXPECT_EQ(TextFont::Create(c.file, 16, &failure), nullptr) << c.file;
    EXPECT_EQ(failure, c.failure);
  }
  EXPECT_EQ(engine().OutstandingResources(), 0u);
}

// A font that was never loaded draws nothing, creates no textures and measures 0 × 0.
// GetCharacterFromPos still returns 资 at (0.5, 0.5). SetColor fills the indices up to 3, and index
// 7 reads as 0.
TEST_F(TrueTypeFontTest, AnUnloadedFontAnswersSafely) {
  TrueTypeFont font;
  font.Render(0, 0, u"资源 A");
  font.RenderEx(0, 0, u"资源", 2);
  font.Print(0, 0, u"%d", 5);
  EXPECT_TRUE(engine().Quads().empty());
  SIZE size = font.GetTextSize(u"资A");
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
  EXPECT_EQ(font.GetCharacterFromPos(u"资", 0.5f, 0.5f), u'资');
  font.SetColor(0xFF102030);
  EXPECT_EQ(font.GetColor(3), 0xFF102030u);
  EXPECT_EQ(font.GetColor(7), 0u);
  EXPECT_EQ(engine().TextureCreates().size(), 0u);
}

TEST_F(TrueTypeFontTest, DestructionFreesEveryGlyphTextureAndTheEngine) {
  size_t before = engine().LiveTextureCount();
  int references = engine().RefCount();
  {
    FontPtr font = Make(30);
    font->Render(0, 0, u"资源加载失败 Hello");
    // At size 30, "资源加载失败 Hello" creates ten textures: six ideographs plus H, e, l and o. Release
    // frees them all and drops the font's reference to the engine.
    EXPECT_EQ(engine().LiveTextureCount(), before + 10);  // H, e, l, o once each
  }
  EXPECT_EQ(engine().LiveTextureCount(), before);
  EXPECT_EQ(engine().RefCount(), references);
}

// One thread draws 300 ideographs from U+4E00 while this thread measures them. Every 14 + pixel
// width confirms measuring works mid-draw. Distinct handles, at most 300, show the shared glyph
// cache never built a glyph twice.
TEST_F(TrueTypeFontTest, MadeOnOneThreadMeasuredOnAnotherWhileDrawn) {
  FontPtr font = Make(18);
  std::u16string text;
  for (char16_t c = 0x4E00; c < 0x4E00 + 300; ++c) text += c;
  std::thread drawer([&] {
    for (int i = 0; i < 20; ++i) font->Render(0, 0, text.c_str());
  });
  LONG width = 0;
  for (int i = 0; i < 20; ++i) width = font->GetTextSize(text.c_str()).cx;
  drawer.join();
  EXPECT_GT(width, 300 * 14);
  std::set<HTEXTURE> textures;
  for (const FakeEngine::TextureCreate& c : engine().TextureCreates()) textures.insert(c.tex);
  EXPECT_EQ(textures.size(), engine().TextureCreates().size());
  EXPECT_LE(textures.size(), 300u) << "no glyph was made twice";
}

}  // namespace
