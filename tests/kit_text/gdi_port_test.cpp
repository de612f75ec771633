// The GDI layer over FreeType and the system's CJK collection: glyph bitmaps and their metrics, memory
// DCs, object selection and DIB sections.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// Fixed-point pairs of a fraction part and an integer part: {0, 1} is 1.0, so glyphs come back
// unscaled.
const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// Holds one DC with the face selected. Tests that open a second font delete and null the handles
// first, since TearDown deletes whatever is still set and expects each delete to succeed.
class GdiFont : public ::testing::Test {
 protected:
  // A negative height asks for a character height of that many pixels. The DC and font are left
  // for TearDown to delete.
  void Open(int height, bool bold = false, bool italic = false) {
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
    font_ = CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, 0, 0, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, "宋体");
    ASSERT_NE(font_, nullptr);
    SelectObject(dc_, font_);
  }
  // The DC is deleted before the font, so the font is no longer selected when DeleteObject runs; a
  // selected font cannot be deleted.
  void TearDown() override {
    if (dc_) {
      EXPECT_TRUE(DeleteDC(dc_));
    }
    if (font_) {
      EXPECT_TRUE(DeleteObject(font_));
    }
  }

  // The glyph's bitmap in the format, fetched the way the glyph font fetches it.
  std::vector<uint8_t> Fetch(char16_t unit, UINT format, GLYPHMETRICS* gm) {
    // The first call passes no buffer; it returns the byte size and fills gm.
    DWORD size = GetGlyphOutlineW(dc_, unit, format, gm, 0, nullptr, &kIdentity);
    EXPECT_NE(size, GDI_ERROR);
    // A blank glyph's size is 0, so there is nothing to fetch.
    if (size == GDI_ERROR || size == 0) return {};
    // The buffer is pre-filled with 0xCD so bytes the second call leaves unwritten stay visible,
    // for example as padding that is not zero.
    std::vector<uint8_t> bits(size, 0xCD);
    // The filling call must return the same size as the query.
    EXPECT_EQ(GetGlyphOutlineW(dc_, unit, format, gm, size, bits.data(), &kIdentity), size);
    return bits;
  }

  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(GdiFont, AscentOfTheSongFaceAtSixteenPixels) {
  Open(-16);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(dc_, &tm));
  // usWinAscent 917 of 1024 units.
  EXPECT_EQ(tm.tmAscent, 14);
  // The height is exactly ascent plus descent.
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
}

TEST_F(GdiFont, SizeQueryMatchesPaddedRowsOfTheBlackBox) {
  Open(-20);
  // Both bitmap formats are checked against the same size rule, each with its own padding.
  for (UINT format : {static_cast<UINT>(GGO_GRAY8_BITMAP), static_cast<UINT>(GGO_BITMAP)}) {
    GLYPHMETRICS gm;
    DWORD size = GetGlyphOutlineW(dc_, u'资', format, &gm, 0, nullptr, &kIdentity);
    // Grey rows hold one byte per pixel padded to four bytes; one-bit rows hold one bit per pixel
    // padded to 32 bits. An 18-pixel box gives 20 bytes per grey row and 4 bytes per one-bit row.
    UINT pitch = format == GGO_BITMAP ? (gm.gmBlackBoxX + 31) / 32 * 4 : (gm.gmBlackBoxX + 3) / 4 * 4;
    EXPECT_EQ(size, pitch * gm.gmBlackBoxY) << "format " << format;
    EXPECT_GE(gm.gmBlackBoxX, 15u);
    EXPECT_LE(gm.gmBlackBoxX, 20u);
    EXPECT_GE(gm.gmptGlyphOrigin.y, 14);  // the top of the ink, above the baseline
    EXPECT_LE(gm.gmptGlyphOrigin.y, 18);
    EXPECT_EQ(gm.gmCellIncX, 20);  // a full-width advance
    EXPECT_EQ(gm.gmCellIncY, 0);
  }
}

TEST_F(GdiFont, GreyBitmapOfAnOutlineGlyphHoldsLevelsUpTo64AndZeroPadding) {
  Open(-20);  // no embedded strike at 20 pixels: the outline is rendered with grey edges
  GLYPHMETRICS gm;
  // 口 is a closed square, so its bitmap has both grey edges and strokes at full ink.
  std::vector<uint8_t> bits = Fetch(u'口', GGO_GRAY8_BITMAP, &gm);
  ASSERT_FALSE(bits.empty());
  UINT pitch = (gm.gmBlackBoxX + 3) / 4 * 4;
  bool partial = false, full = false;
  for (UINT y = 0; y < gm.gmBlackBoxY; ++y) {
    // x runs over the whole padded row, so the bytes past the black box are checked as well.
    for (UINT x = 0; x < pitch; ++x) {
      uint8_t level = bits[y * pitch + x];
      ASSERT_LE(level, 64);
      if (x >= gm.gmBlackBoxX) {
        ASSERT_EQ(level, 0) << "padding at " << x << "," << y;
      }
      partial |= level > 0 && level < 64;
      full |= level == 64 || level >= 48;
    }
  }
  EXPECT_TRUE(partial);
  EXPECT_TRUE(full);
  // The box of 口 is closed: its bottom stroke lies in the lower part of the black box.
  bool inkInLowerHalf = false;
  // Looks for ink in the lower half of the rows and the middle half of the columns, so only the
  // bottom stroke counts and the side strokes do not.
  for (UINT y = gm.gmBlackBoxY / 2; y < gm.gmBlackBoxY; ++y) {
    for (UINT x = gm.gmBlackBoxX / 4; x < gm.gmBlackBoxX * 3 / 4; ++x) {
      inkInLowerHalf |= bits[y * pitch + x] > 16;
    }
  }
  EXPECT_TRUE(inkInLowerHalf);
}

TEST_F(GdiFont, SixteenPixelsUseTheFacesCrispStrike) {
  Open(-16);
  GLYPHMETRICS gm;
  // A crisp strike has no grey edges, so every level is 0 or 64; more than 30 set pixels show real
  // ink.
  std::vector<uint8_t> bits = Fetch(u'资', GGO_GRAY8_BITMAP, &gm);
  ASSERT_FALSE(bits.empty());
  int set = 0;
  for (uint8_t level : bits) {
    ASSERT_TRUE(level == 0 || level == 64) << int(level);
    set += level == 64;
  }
  EXPECT_GT(set, 30);
}

TEST_F(GdiFont, OneBitBitmapHasBitsOnlyInsideTheBlackBox) {
  Open(-16);
  GLYPHMETRICS gm;
  std::vector<uint8_t> bits = Fetch(u'资', GGO_BITMAP, &gm);
  ASSERT_FALSE(bits.empty());
  UINT pitch = (gm.gmBlackBoxX + 31) / 32 * 4;
  int set = 0;
  for (UINT y = 0; y < gm.gmBlackBoxY; ++y) {
    for (UINT x = 0; x < pitch * 8; ++x) {
      // Bits are packed high bit first: pixel x is bit 7 − x % 8 of byte x / 8 in its row, so x =
      // 10 reads bit 5 of byte 1.
      bool bit = (bits[y * pitch + x / 8] >> (7 - x % 8)) & 1;
      if (x >= gm.gmBlackBoxX) {
        ASSERT_FALSE(bit) << x << "," << y;
      }
      set += bit;
    }
  }
  // The grey form of the same strike glyph sets the same pixels.
  GLYPHMETRICS grayGm;
  std::vector<uint8_t> gray = Fetch(u'资', GGO_GRAY8_BITMAP, &grayGm);
  int graySet = static_cast<int>(std::count(gray.begin(), gray.end(), 64));
  EXPECT_EQ(set, graySet);
}

TEST_F(GdiFont, BlankGlyphIsAOneByOneBoxOfSizeZero) {
  Open(-16);
  // Both the ASCII space and the ideographic space U+3000 are blank glyphs.
  for (char16_t unit : {u' ', u'\u3000'}) {
    GLYPHMETRICS gm;
    // gm is filled with 0x55 so that the 1×1 box checked below must have been written by the call.
    std::memset(&gm, 0x55, sizeof(gm));
    EXPECT_EQ(GetGlyphOutlineW(dc_, unit, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity), 0u);
    EXPECT_EQ(gm.gmBlackBoxX, 1u);
    EXPECT_EQ(gm.gmBlackBoxY, 1u);
    // Even when given a buffer, the call writes nothing and returns 0.
    uint8_t buffer[16];
    EXPECT_EQ(GetGlyphOutlineW(dc_, unit, GGO_GRAY8_BITMAP, &gm, sizeof(buffer), buffer, &kIdentity),
              0u);
  }
}

TEST_F(GdiFont, FailuresReportGdiError) {
  Open(-16);
  GLYPHMETRICS gm;
  DWORD size = GetGlyphOutlineW(dc_, u'资', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity);
  ASSERT_GT(size, 0u);
  ASSERT_NE(size, GDI_ERROR);
  // A buffer one byte short of the queried size is refused rather than filled in part.
  std::vector<uint8_t> small(size - 1);
  EXPECT_EQ(GetGlyphOutlineW(dc_, u'资', GGO_GRAY8_BITMAP, &gm, size - 1, small.data(), &kIdentity),
            GDI_ERROR);
  // Each of the following calls lacks one thing: the metrics pointer, the matrix, a supported
  // format or a DC. Every one of them gives GDI_ERROR.
  EXPECT_EQ(GetGlyphOutlineW(dc_, u'资', GGO_GRAY8_BITMAP, nullptr, 0, nullptr, &kIdentity), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutlineW(dc_, u'资', GGO_GRAY8_BITMAP, &gm, 0, nullptr, nullptr), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutlineW(dc_, u'资', 2 /* native outline */, &gm, 0, nullptr, &kIdentity),
            GDI_ERROR);
  EXPECT_EQ(GetGlyphOutlineW(nullptr, u'资', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity),
            GDI_ERROR);

  // A DC with only its default font has no glyphs.
  HDC plain = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetGlyphOutlineW(plain, u'资', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
  TEXTMETRICA tm;
  // Text metrics of a DC with no font selected fail as well.
  EXPECT_FALSE(GetTextMetricsA(plain, &tm));
  EXPECT_TRUE(DeleteDC(plain));
  // A deleted DC is no DC.
  EXPECT_EQ(GetGlyphOutlineW(plain, u'资', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
  EXPECT_FALSE(DeleteDC(plain));
}

TEST_F(GdiFont, BoldWidensByOnePixelAndItalicSlants) {
  Open(-20);
  GLYPHMETRICS plain;
  GetGlyphOutlineW(dc_, u'I', GGO_GRAY8_BITMAP, &plain, 0, nullptr, &kIdentity);
  // The handles are deleted and nulled between fonts, so each Open starts fresh and TearDown
  // deletes only the last pair.
  ASSERT_TRUE(DeleteDC(dc_));
  ASSERT_TRUE(DeleteObject(font_));
  dc_ = nullptr;
  font_ = nullptr;

  Open(-20, true, false);
  GLYPHMETRICS bold;
  GetGlyphOutlineW(dc_, u'I', GGO_GRAY8_BITMAP, &bold, 0, nullptr, &kIdentity);
  // Synthesized bold adds exactly one pixel to the advance; the ink widens by up to two pixels and
  // keeps its height.
  EXPECT_EQ(bold.gmCellIncX, plain.gmCellIncX + 1);
  EXPECT_GE(bold.gmBlackBoxX, plain.gmBlackBoxX);
  EXPECT_LE(bold.gmBlackBoxX, plain.gmBlackBoxX + 2);
  EXPECT_EQ(bold.gmBlackBoxY, plain.gmBlackBoxY);
  ASSERT_TRUE(DeleteDC(dc_));
  ASSERT_TRUE(DeleteObject(font_));
  dc_ = nullptr;
  font_ = nullptr;

  Open(-20, false, true);
  GLYPHMETRICS italic, upright;
  // 丨 is a single vertical stem, so any extra width of its black box comes from the slant.
  GetGlyphOutlineW(dc_, u'丨', GGO_GRAY8_BITMAP, &italic, 0, nullptr, &kIdentity);
  ASSERT_TRUE(DeleteDC(dc_));
  ASSERT_TRUE(DeleteObject(font_));
  dc_ = nullptr;
  font_ = nullptr;
  Open(-20);
  GetGlyphOutlineW(dc_, u'丨', GGO_GRAY8_BITMAP, &upright, 0, nullptr, &kIdentity);
  // A stem about 20 pixels tall sheared by about 0.21 leans by about 4 pixels.
  EXPECT_GE(italic.gmBlackBoxX, upright.gmBlackBoxX + 3);
  EXPECT_LE(italic.gmBlackBoxX, upright.gmBlackBoxX + 5);
  EXPECT_EQ(italic.gmBlackBoxY, upright.gmBlackBoxY);
}

TEST_F(GdiFont, MatrixScalesTheGlyph) {
  Open(-20);
  GLYPHMETRICS plain, doubled;
  GetGlyphOutlineW(dc_, u'口', GGO_GRAY8_BITMAP, &plain, 0, nullptr, &kIdentity);
  // An integer part of 2 on the diagonal doubles both axes.
  const MAT2 twice = {{0, 2}, {0, 0}, {0, 0}, {0, 2}};
  GetGlyphOutlineW(dc_, u'口', GGO_GRAY8_BITMAP, &doubled, 0, nullptr, &twice);
  EXPECT_NEAR(doubled.gmBlackBoxX, 2.0 * plain.gmBlackBoxX, 2.0);
  EXPECT_NEAR(doubled.gmBlackBoxY, 2.0 * plain.gmBlackBoxY, 2.0);
  // The advance doubles exactly: 20 becomes 40.
  EXPECT_EQ(doubled.gmCellIncX, 40);
}

TEST(GdiObjects, SelectionAndDeletion) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // A fresh DC already holds a default font and a default bitmap, and DeleteObject refuses both.
  HGDIOBJ defaultFont = GetCurrentObject(dc, OBJ_FONT);
  HGDIOBJ defaultBitmap = GetCurrentObject(dc, OBJ_BITMAP);
  ASSERT_NE(defaultFont, nullptr);
  ASSERT_NE(defaultBitmap, nullptr);
  EXPECT_FALSE(DeleteObject(defaultFont));
  EXPECT_FALSE(DeleteObject(defaultBitmap));

  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
  ASSERT_NE(font, nullptr);
  // SelectObject returns the object it replaced, here the default font.
  EXPECT_EQ(SelectObject(dc, font), defaultFont);
  EXPECT_FALSE(DeleteObject(font)) << "a selected font stays";
  EXPECT_EQ(SelectObject(dc, defaultFont), font);
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_FALSE(DeleteObject(font)) << "deleted once";
  // A deleted font can no longer be selected, so SelectObject returns null.
  EXPECT_EQ(SelectObject(dc, font), nullptr);

  // Each setter returns the previous value: the mapping mode starts as MM_TEXT, the text colour as
  // 0 and the background colour as 0xFFFFFF.
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
  EXPECT_EQ(SetTextColor(dc, 0xFFFFFF), 0u);
  EXPECT_EQ(SetTextColor(dc, 0x123456), 0xFFFFFFu);
  EXPECT_EQ(SetBkColor(dc, 0), 0xFFFFFFu);
  EXPECT_TRUE(DeleteDC(dc));
  // On a deleted DC, SetTextColor fails with 0xFFFFFFFF.
  EXPECT_EQ(SetTextColor(dc, 0), 0xFFFFFFFFu);
}

// Builds the header for an uncompressed DIB. A negative height asks for a top-down layout, the
// only one the tests below accept.
BITMAPINFO DibInfo(LONG width, LONG height, WORD bits = 32) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bits;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

TEST(GdiObjects, TopDownDibSectionIsZeroedAndReachableThroughItsDc) {
  // 165 by −165 is top-down, so row 0 is the top row and pixel (164, 164) sits at index 165 × 164
  // + 164, the last one.
  BITMAPINFO info = DibInfo(165, -165);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  auto* pixels = static_cast<uint32_t*>(bits);
  EXPECT_TRUE(std::all_of(pixels, pixels + 165 * 165, [](uint32_t p) { return p == 0; }));
  pixels[165 * 164 + 164] = 0x80FF0000;

  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  // Selecting into the first DC returns that DC's previous bitmap, which is not null.
  HGDIOBJ old = SelectObject(first, dib);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(SelectObject(second, dib), nullptr) << "a bitmap lives in one DC at a time";
  HGDIOBJ current = GetCurrentObject(first, OBJ_BITMAP);
  EXPECT_EQ(current, static_cast<HGDIOBJ>(dib));
  BITMAP bm;
  // GetObjectA reports the height as positive and rows 660 bytes wide (165 × 4, no padding). It
  // also hands back the same pixel pointer, so the value written above reads back.
  ASSERT_EQ(GetObjectA(current, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(bm.bmWidth, 165);
  EXPECT_EQ(bm.bmHeight, 165);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmWidthBytes, 165 * 4);
  EXPECT_EQ(bm.bmBits, bits);
  EXPECT_EQ(static_cast<uint32_t*>(bm.bmBits)[165 * 164 + 164], 0x80FF0000u);

  // The DIB cannot be deleted while a DC holds it.
  EXPECT_FALSE(DeleteObject(dib));
  EXPECT_TRUE(DeleteDC(first));  // lets go of the bitmap
  EXPECT_NE(SelectObject(second, dib), nullptr);
  EXPECT_TRUE(DeleteDC(second));
  EXPECT_TRUE(DeleteObject(dib));
}

TEST(GdiObjects, OtherDibLayoutsAreRefused) {
  // bits starts non-null so the test can see that a refused call clears it.
  void* bits = reinterpret_cast<void*>(1);
  BITMAPINFO bottomUp = DibInfo(10, 10);
  EXPECT_EQ(CreateDIBSection(nullptr, &bottomUp, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  BITMAPINFO rgb24 = DibInfo(10, -10, 24);
  EXPECT_EQ(CreateDIBSection(nullptr, &rgb24, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  BITMAPINFO empty = DibInfo(0, -10);
  EXPECT_EQ(CreateDIBSection(nullptr, &empty, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // 2^20 by 2^20 pixels at four bytes each is 2^42 bytes, and the section is refused.
  BITMAPINFO huge = DibInfo(1 << 20, -(1 << 20));
  EXPECT_EQ(CreateDIBSection(nullptr, &huge, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // A missing BITMAPINFO is refused too.
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

}  // namespace
