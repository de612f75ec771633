// GdiGlyphFont against the recording fake engine and the GDI layer over the Debian CJK collection.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/text/gdi_glyph_font.h"
#include "platform/gdi/gdi.h"
#include "tests/kit_text/text_test_support.h"
#include "tests/support/case_name.h"

namespace {

using text_test::DrawnGlyph;
using text_test::DrawnGlyphs;

// MAT2 entries are fixed-point pairs of a fraction part and an integer part, so {0, 1} is 1.0 and
// this matrix leaves glyphs unscaled and unsheared.
const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// What the GDI layer itself says of a glyph, through a DC of our own.
struct GdiView {
  // Builds reference metrics through a DC and font of its own, with the same face, size and weight
  // as the font under test, so the expectations come from the GDI layer and not from GdiGlyphFont.
  // The negative height asks for a character height in pixels.
  GdiView(int size, bool bold) {
    dc = CreateCompatibleDC(nullptr);
    font = CreateFontA(-size, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                       "宋体");
    SelectObject(dc, font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // The ascent turns a glyph origin, which is measured upward from the baseline, into a y offset
    // down from the top of the line.
    ascent = tm.tmAscent;
  }
  // The DC goes first, because a font still selected into a DC cannot be deleted; the GDI port
  // tests check this.
  ~GdiView() {
    DeleteDC(dc);
    DeleteObject(font);
  }
  // Uses two calls, as for any GetGlyphOutlineW bitmap. The first, with no buffer, returns the
  // size and fills gm; the second fills the bits. A blank glyph reports size 0, so the second call
  // is skipped and the vector stays empty.
  std::vector<uint8_t> Bits(char16_t unit, GLYPHMETRICS* gm) {
    DWORD size = GetGlyphOutlineW(dc, unit, GGO_GRAY8_BITMAP, gm, 0, nullptr, &kIdentity);
    std::vector<uint8_t> bits(size);
    if (size) GetGlyphOutlineW(dc, unit, GGO_GRAY8_BITMAP, gm, size, bits.data(), &kIdentity);
    return bits;
  }
  HDC dc;
  HFONT font;
  LONG ascent = 0;
};

class GdiGlyphFontTest : public ::testing::Test {
 protected:
  // Resets the shared fake engine so the texture, quad, clipping and reference counts of each test
  // start from the reset state.
  void SetUp() override { FakeEngine::Get().Reset(); }
  FakeEngine& engine() { return FakeEngine::Get(); }
  // Boxed makes a bold, antialiased font with the sixth flag set and a box of width by height
  // pixels; this is the form that wraps, clips and counts lines. Plain makes a regular, unboxed
  // font.
  std::unique_ptr<GdiGlyphFont> Boxed(int width = 250, int height = 30) {
    return std::make_unique<GdiGlyphFont>("宋体", 16, true, false, true, true, width, height);
  }
  std::unique_ptr<GdiGlyphFont> Plain(bool antialias = true) {
    return std::make_unique<GdiGlyphFont>("宋体", 16, false, false, antialias, false, 0, 0);
  }
};

// Advances depend only on the unit's value, not on the glyph. Below U+2000 a unit advances half
// the size, 8 at size 16; from U+2000 up it advances the full 16, and this includes the full-width
// comma and U+FFFF.
TEST_F(GdiGlyphFontTest, AdvancesFollowTheFixedGrid) {
  auto font = Plain();
  struct Case {
    char16_t unit;
    float advance;
  } cases[] = {{u'A', 8}, {u'i', 8}, {u' ', 8}, {u'\u1FFF', 8}, {u'\u2000', 16},
               {u'，', 16}, {u'资', 16}, {u'\uFFFF', 16}};
  for (const Case& c : cases) EXPECT_EQ(font->GetCharacterAdvance(c.unit), c.advance);
  auto odd = std::make_unique<GdiGlyphFont>("宋体", 13, false, false, true, false, 0, 0);
  EXPECT_EQ(odd->GetCharacterAdvance(u'A'), 6);  // 6.5 to the even neighbour
}

TEST_F(GdiGlyphFontTest, GlyphsStandAtTheCellOriginPlusTheBlackBoxOrigin) {
  auto font = Plain();
  // 资 is full width, so the cell of A starts 16 pixels after the pen's 100.
  font->RenderText(100, 40, u"资A");
  std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
  ASSERT_EQ(glyphs.size(), 2u);
  GdiView gdi(16, false);
  GLYPHMETRICS gm;
  gdi.Bits(u'资', &gm);
  // Expected position: in x, the cell origin plus the black box origin; in y, the line top plus
  // the ascent minus the origin's height above the baseline.
  EXPECT_FLOAT_EQ(glyphs[0].x, 100 + gm.gmptGlyphOrigin.x);
  EXPECT_FLOAT_EQ(glyphs[0].y, 40 + gdi.ascent - gm.gmptGlyphOrigin.y);
  EXPECT_FLOAT_EQ(glyphs[0].w, gm.gmBlackBoxX);
  EXPECT_FLOAT_EQ(glyphs[0].h, gm.gmBlackBoxY);
  gdi.Bits(u'A', &gm);
  EXPECT_FLOAT_EQ(glyphs[1].x, 116 + gm.gmptGlyphOrigin.x);
  EXPECT_TRUE(engine().Clippings().empty()) << "an unboxed font does not clip";
}

// A caret drawn one pixel left of the measured width of the text before it stands clear of the last
// character: every glyph ends left of the last column of its grid cell, a synthesized bold glyph (one
// pixel wider than the regular one, in a cell one pixel wider) included.
struct CaretCase {
  // name labels the instance; size, bold and text set up the font and the row that is drawn.
  const char* name;
  int size;
  bool bold;
  std::u16string text;
};

class GlyphCellTest : public GdiGlyphFontTest, public ::testing::WithParamInterface<CaretCase> {};

TEST_P(GlyphCellTest, EveryGlyphEndsLeftOfTheCaretAfterIt) {
  const CaretCase& c = GetParam();
  GdiGlyphFont font("宋体", c.size, c.bold, false, true, false, 0, 0);
  const float x = 40;
  font.RenderText(x, 10, c.text.c_str());
  std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
  ASSERT_EQ(glyphs.size(), c.text.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    // The width of the first i+1 units less one pixel is where a caret after glyph i is drawn, and
    // the glyph's right edge must not pass it.
    const float caretX = x + font.GetTextSize(c.text.substr(0, i + 1).c_str()).cx - 1;
    EXPECT_LE(glyphs[i].x + glyphs[i].w, caretX) << "glyph " << i;
    // The left edge must not lie before the caret drawn after the previous glyph, so no glyph
    // reaches back into the cell before it.
    EXPECT_GE(glyphs[i].x, x + font.GetTextSize(c.text.substr(0, i).c_str()).cx - 1) << "glyph " << i;
  }
}

// The bold cases at 14 and 16 cover the wider synthesized glyphs, and the mix of CJK and letters
// covers the switch between full and half advances.
INSTANTIATE_TEST_SUITE_P(
    Fonts, GlyphCellTest,
    ::testing::Values(CaretCase{"ChatInputBold14", 14, true, u"你好世界，大家"},
                      CaretCase{"ChatInputLettersAfterChinese", 14, true, u"三级ab"},
                      CaretCase{"Bold16", 16, true, u"甲板上的鱼"},
                      CaretCase{"Regular16", 16, false, u"资源加载"}),
    RowName());

TEST_F(GdiGlyphFontTest, TexturesHoldTheGreyLevelsAsAlpha) {
  for (int size : {16, 20}) {  // the face's crisp strike, and grey outlines
    // The engine is reset for each size so the texture created below is the only one.
    engine().Reset();
    GdiGlyphFont font("宋体", size, false, false, true, false, 0, 0);
    font.RenderText(0, 0, u"源");
    ASSERT_EQ(engine().TextureCreates().size(), 1u);
    FakeEngine::TextureInfo texture = engine().Texture(engine().TextureCreates()[0].tex);
    GdiView gdi(size, false);
    GLYPHMETRICS gm;
    std::vector<uint8_t> bits = gdi.Bits(u'源', &gm);
    ASSERT_EQ(texture.width, static_cast<int>(gm.gmBlackBoxX));
    ASSERT_EQ(texture.height, static_cast<int>(gm.gmBlackBoxY));
    // Grey rows hold one byte per pixel and are padded to a multiple of four bytes. A 15-pixel
    // black box has rows of 16 bytes, and the extra byte is skipped.
    UINT pitch = (gm.gmBlackBoxX + 3) / 4 * 4;
    for (UINT y = 0; y < gm.gmBlackBoxY; ++y) {
      for (UINT x = 0; x < gm.gmBlackBoxX; ++x) {
        uint8_t level = bits[y * pitch + x];
        // Grey levels run from 0 to 64. Multiplying by 4 maps 63 to 252, but 64 would give 256,
        // which does not fit a byte, so full ink becomes 255.
        uint32_t alpha = level == 64 ? 255 : level * 4u;
        // Every texel's colour bits are white, so the texture is a coverage mask and the quad's
        // vertex colour decides the glyph's colour.
        ASSERT_EQ(texture.pixels[y * texture.width + x], (alpha << 24) | 0xFFFFFF)
            << "size " << size << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(GdiGlyphFontTest, OneBitGlyphsAreOpaqueWhiteOrClear) {
  // With antialiasing off, every texel is either fully clear or opaque white; more than 30 opaque
  // texels show that a real glyph was drawn.
  auto font = Plain(false);
  font->RenderText(0, 0, u"资");
  FakeEngine::TextureInfo texture = engine().Texture(engine().TextureCreates().at(0).tex);
  int opaque = 0;
  for (uint32_t pixel : texture.pixels) {
    ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFFFF);
    opaque += pixel != 0;
  }
  EXPECT_GT(opaque, 30);
}

TEST_F(GdiGlyphFontTest, EachSlotIsFilledOnceAndABlankGlyphIsAClearPixel) {
  auto font = Plain();
  // Across two RenderText calls and a GetTextSize, the units 资, space and 源 each create one
  // texture, in the order they are first met, so the space's texture is the second.
  font->RenderText(0, 0, u"资资 源");
  font->RenderText(0, 20, u"源 资");
  font->GetTextSize(u"资 ");
  std::vector<FakeEngine::TextureCreate> creates = engine().TextureCreates();
  ASSERT_EQ(creates.size(), 3u);
  // A blank glyph has no bitmap, so its slot is a 1×1 texture holding one clear pixel.
  EXPECT_EQ(creates[1].width, 1);
  EXPECT_EQ(creates[1].height, 1);
  EXPECT_EQ(engine().Texture(creates[1].tex).pixels, std::vector<uint32_t>{0u});
  EXPECT_EQ(DrawnGlyphs().size(), 7u) << "the space's clear pixel is drawn like any glyph";
}

TEST_F(GdiGlyphFontTest, BoxWrapsAfterTheUnitThatCrossesTheEdge) {
  auto font = Boxed();
  std::u16string run(17, u'资');
  font->RenderText(10, 20, run.c_str());
  std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
  ASSERT_EQ(glyphs.size(), 17u);
  for (int i = 1; i < 16; ++i) {
    EXPECT_FLOAT_EQ(glyphs[i].x - glyphs[0].x, 16.0f * i);
    EXPECT_FLOAT_EQ(glyphs[i].y, glyphs[0].y);
  }
  EXPECT_FLOAT_EQ(glyphs[16].x, glyphs[0].x);
  EXPECT_FLOAT_EQ(glyphs[16].y, glyphs[0].y + 16);
  // lineCount counts breaks, so one wrap gives 1.
  EXPECT_EQ(font->lineCount, 1);
  std::vector<FakeEngine::Clipping> clips = engine().Clippings();
  // RenderText sets the box as the clipping and afterwards resets it with an all-zero clipping.
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].x, 10);
  EXPECT_EQ(clips[0].y, 20);
  EXPECT_EQ(clips[0].w, 250);
  EXPECT_EQ(clips[0].h, 30);
  EXPECT_EQ(clips[1].x | clips[1].y | clips[1].w | clips[1].h, 0);
  // CountLineBreaks follows the same rule. Sixteen units still give a break because the sixteenth
  // crosses the edge, and fifteen give none. The last text, with one CR LF and one LF, gives 3.
  EXPECT_EQ(font->CountLineBreaks(0, 0, run.c_str()), 1);
  EXPECT_EQ(font->CountLineBreaks(0, 0, std::u16string(16, u'资').c_str()), 1);
  EXPECT_EQ(font->CountLineBreaks(0, 0, std::u16string(15, u'资').c_str()), 0);
  EXPECT_EQ(font->CountLineBreaks(0, 0, u"A\r\nB\nC"), 3);
}

TEST_F(GdiGlyphFontTest, BoxedRenderTextShowsTheLastElevenLines) {
  // Twelve line feeds make 13 lines of 16 pixels. The eleven lines from the third to the last
  // start at the box top, and the two before them are still drawn above the box, where the
  // clipping hides them.
  auto font = Boxed(323, 175);
  std::u16string text = u"资";
  for (int i = 0; i < 12; ++i) text += u"\n资";
  font->RenderText(5.7f, 100, text.c_str());
  EXPECT_EQ(font->lineCount, 12);
  std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
  ASSERT_EQ(glyphs.size(), 13u);
  // Two lines above the box: the third line stands at its top.
  EXPECT_FLOAT_EQ(glyphs[2].y - glyphs[0].y, 32);
  // Lines stay 16 apart throughout, so the first glyph is 12 lines above the last.
  EXPECT_FLOAT_EQ(glyphs[0].y, glyphs.back().y - 12 * 16);
  GdiView gdi(16, true);
  GLYPHMETRICS gm;
  gdi.Bits(u'资', &gm);
  // The expected top uses bold metrics because Boxed fonts are bold.
  EXPECT_FLOAT_EQ(glyphs[2].y, 100 + gdi.ascent - gm.gmptGlyphOrigin.y);
  std::vector<FakeEngine::Clipping> clips = engine().Clippings();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].x, 5);  // truncated toward zero
  EXPECT_EQ(clips[0].w, 323);
  EXPECT_EQ(clips[0].h, 175);
}

TEST_F(GdiGlyphFontTest, StoredTextScrollsByWholeLinesFromFirstLine) {
  auto font = Boxed(323, 175);
  font->SetText("资源\n加载\r失败\n一");  // code page 936 bytes
  // The three breaks give lineCount 3: an LF, a lone CR and another LF.
  EXPECT_EQ(font->lineCount, 3);
  font->Render(0, 100);
  std::vector<DrawnGlyph> unscrolled = DrawnGlyphs();
  // Seven glyphs are drawn for seven characters; the breaks draw nothing.
  ASSERT_EQ(unscrolled.size(), 7u);
  engine().ClearDrawing();

  // firstLine is a public field. Setting it to 2 lifts every glyph by two 16-pixel lines, 32
  // pixels, while the clipping keeps the box at y 100.
  font->firstLine = 2;
  font->Render(0, 100);
  std::vector<DrawnGlyph> scrolled = DrawnGlyphs();
  ASSERT_EQ(scrolled.size(), 7u);
  EXPECT_FLOAT_EQ(unscrolled[0].y - scrolled[0].y, 32);
  std::vector<FakeEngine::Clipping> clips = engine().Clippings();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].y, 100) << "the box stays where it is";
}

// Text stored piece by piece, with the oldest pieces let go, counts and draws as the rest set at once: a
// wrapped line, CR LF, a text that goes on an open last line (it joins that line's piece) and an empty
// piece.
TEST_F(GdiGlyphFontTest, AppendedPiecesCountAndDrawAsTheTextSetAtOnce) {
  auto pieces = Boxed(100, 175);
  auto whole = Boxed(100, 175);
  // Sets the whole text on the second font, then checks that both fonts give the same lineCount
  // and draw their glyphs at the same positions in the same order.
  auto sameAsWhole = [&](const char* text) {
    whole->SetText(text);
    EXPECT_EQ(pieces->lineCount, whole->lineCount) << text;
    engine().ClearDrawing();
    pieces->Render(3, 40);
    const std::vector<DrawnGlyph> drawn = DrawnGlyphs();
    engine().ClearDrawing();
    whole->Render(3, 40);
    const std::vector<DrawnGlyph> expected = DrawnGlyphs();
    ASSERT_EQ(drawn.size(), expected.size()) << text;
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i].x, expected[i].x) << text << " " << i;
      EXPECT_EQ(drawn[i].y, expected[i].y) << text << " " << i;
    }
  };
  pieces->AppendText("资源加载失败资源\n");  // wider than the box: two lines
  pieces->AppendText("一\r\n二");
  pieces->AppendText("三\n");
  pieces->AppendText("");
  pieces->AppendText("四");
  // The expected text is the pieces joined: 二 and 三 share a line, and the empty piece adds
  // nothing.
  sameAsWhole("资源加载失败资源\n一\r\n二三\n四");
  // Five breaks: the wrap of the wide first line, its LF, the CR and the LF of CR LF, and the LF
  // after 三.
  EXPECT_EQ(pieces->lineCount, 5);
  // DropFirstPiece lets go of the oldest piece; the count and the drawing then match the text
  // without it.
  pieces->DropFirstPiece();
  sameAsWhole("一\r\n二三\n四");
  pieces->DropFirstPiece();
  pieces->DropFirstPiece();
  sameAsWhole("四");
  pieces->DropFirstPiece();
  pieces->DropFirstPiece();
  // Once every piece has been dropped, lineCount is 0 and Render draws no quads.
  EXPECT_EQ(pieces->lineCount, 0);
  engine().ClearDrawing();
  pieces->Render(3, 40);
  EXPECT_TRUE(engine().Quads().empty());
}

TEST_F(GdiGlyphFontTest, EmptyStoredTextDrawsNothingAndLeavesTheClipping) {
  // Neither a font that never had text nor one given "" sets a clipping, so Render leaves the
  // engine's clipping untouched.
  auto font = Boxed();
  font->Render(0, 0);
  font->SetText("");
  font->Render(0, 0);
  EXPECT_TRUE(engine().Quads().empty());
  EXPECT_TRUE(engine().Clippings().empty());
}

TEST_F(GdiGlyphFontTest, SetTextOnAnUnboxedFontLeavesLineCount) {
  // Only the boxed form is checked to keep lineCount current. On a plain font SetText leaves the
  // value written here, yet Render still draws one glyph for each of the three lines.
  auto font = Plain();
  font->lineCount = 5;
  font->SetText("一\n二\n三");
  EXPECT_EQ(font->lineCount, 5);
  font->Render(0, 0);
  EXPECT_EQ(engine().Quads().size(), 3u);
}

TEST_F(GdiGlyphFontTest, TextSizeAndCharacterFromPos) {
  auto font = Plain();
  // 16 + 16 for the two full-width units and 8 for A give 40; a single line is 16 high.
  SIZE size = font->GetTextSize(u"资源A");
  EXPECT_EQ(size.cx, 40);
  EXPECT_EQ(size.cy, 16);
  font->SetKerningWidth(1.5f);
  font->SetKerningHeight(2);
  // Kerning width is added after each unit, so 资资 gives 16 + 1.5 + 16 + 1.5 = 35, wider than A's
  // 9.5. Each extra line adds 16 + 2 = 18, and the CR and the LF each start one, so two are added.
  size = font->GetTextSize(u"A\r\n资资");
  EXPECT_EQ(size.cx, 35);
  EXPECT_EQ(size.cy, 16 + 2 * 18);
  font->SetKerningWidth(0);
  font->SetKerningHeight(0);

  // The text "A资\n源" puts A over x 0..8 and 资 over 8..24 on the line from y 0 to 16, and 源 over
  // 0..16 on the line below. The ranges are open on the left and closed on the right: x 0 or y 0
  // gives 0, x 8 still gives A, y 16 still gives the first line, and 24.5 and (20, 20) lie past
  // the text.
  struct Case {
    float x, y;
    char16_t expected;
  } cases[] = {{0, 5, 0}, {0.5f, 5, u'A'}, {8, 5, u'A'}, {8.5f, 5, u'资'}, {24, 16, u'资'},
               {24.5f, 5, 0}, {4, 0, 0}, {4, 16.5f, u'源'}, {20, 20, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(font->GetCharacterFromPos(u"A资\n源", c.x, c.y), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(GdiGlyphFontTest, ColourIsTheSpritesVertexColour) {
  auto font = Boxed();
  // The one-argument call reaches corner 0 and the indexed call corner 3; GetColor(4) lies outside
  // the four corners and gives 0.
  font->SetColor(0xFFC7C349);
  font->SetColor(0x80000000, 3);
  EXPECT_EQ(font->GetColor(0), 0xFFC7C349u);
  EXPECT_EQ(font->GetColor(3), 0x80000000u);
  EXPECT_EQ(font->GetColor(4), 0u);
  font->RenderText(0, 0, u"资");
  ASSERT_EQ(engine().Quads().size(), 1u);
  // The glyph texture is white, so these vertex colours are the colours the glyph shows.
  EXPECT_EQ(engine().Quads()[0].v[0].col, 0xFFC7C349u);
  EXPECT_EQ(engine().Quads()[0].v[3].col, 0x80000000u);
}

TEST_F(GdiGlyphFontTest, UnitFFFFHasNoSlotAndDrawsNothing) {
  auto font = Plain();
  // U+FFFF creates no texture and draws no quad, yet it moves the pen by the full 16 before 资.
  font->RenderText(0, 0, u"\uFFFF资");
  std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_GE(glyphs[0].x, 16) << "U+FFFF still advances by the full size";
  // Asking for its slot directly still creates nothing, so the only texture is the one for 资.
  font->CacheGlyph(u'\uFFFF');
  EXPECT_EQ(engine().TextureCreates().size(), 1u);
}

TEST_F(GdiGlyphFontTest, DestructionFreesEverySlotAndTheEngine) {
  // Counts are taken before the font exists, so anything left over from earlier tests does not
  // matter.
  size_t live = engine().LiveTextureCount();
  int references = engine().RefCount();
  {
    auto font = Boxed();
    font->SetText("资源加载失败 Hello");
    font->Render(0, 0);
    EXPECT_EQ(engine().LiveTextureCount(), live + 11);  // 6 + space + H, e, l, o
  }
  // Leaving the scope destroys the font, which frees all eleven glyph textures and gives back the
  // engine reference it held.
  EXPECT_EQ(engine().LiveTextureCount(), live);
  EXPECT_EQ(engine().RefCount(), references);
}

}  // namespace
