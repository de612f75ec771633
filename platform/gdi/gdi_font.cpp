// Fonts and glyph bitmaps over FreeType.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/win/path_map.h"
#include "platform/win/win_file.h"

using gdi::MemoryDc;
using gdi::FontObject;
using gdi::ObjectTable;

namespace {

// Upper bound on the em size in pixels that EmPixelsFor returns, whatever height is asked for.
constexpr int kMaxEmPixels = 1024;
constexpr int kDefaultCellHeight = 16;  // what a height of 0 asks for
constexpr int kBoldWeight = 600;        // from this weight on, the outlines are emboldened
constexpr FT_Pos kBoldStrength = 64;    // one pixel wider, as GDI's simulated bold
constexpr FT_Fixed kItalicShear = 0x0366A;  // about 12 degrees
constexpr FT_Long kFaceIndex = 0;

// Builds the path of the single face file that every font opens, based on the Windows directory.
// Returns an empty string when the call fails or the name fills the 260-byte buffer, and
// CreateFontA treats an empty path as failure.
std::string SystemFontPath() {
  char windows[260] = {};
  UINT length = GetWindowsDirectoryA(windows, sizeof(windows));
  if (length == 0 || length >= sizeof(windows)) return std::string();
  return ResolveWindowsPath(std::string(windows, length) + "\\fonts\\SIMSUN.TTC");
}

struct VerticalMetrics {
  long ascent;   // font units
  long descent;  // font units, positive
};

// Prefers the OS/2 table's Windows ascent and descent. When that table is absent or both values
// are zero, it falls back to the face's ascender and descender. FreeType's descender is negative,
// so it is negated to keep the descent positive.
VerticalMetrics FaceVerticalMetrics(FT_Face face) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    return {os2->usWinAscent, os2->usWinDescent};
  }
  return {face->ascender, -face->descender};
}

// Converts font units to pixels at emPixels per em, rounded to nearest. For example, an ascent of
// 880 units at 16 px and 1000 units per em gives lround(14.08) = 14.
long ScaleRounded(long units, int emPixels, int unitsPerEm) {
  return std::lround(static_cast<double>(units) * emPixels / unitsPerEm);
}

// A negative height asks for the em size directly, capped at 1024: -20 gives 20. A positive height
// asks for the whole cell (ascent plus descent), so the em is scaled down to fit it: 16 with 1000
// units per em and an 1100-unit cell gives lround(16000/1100) = 15. A scaled result is kept in
// 1..1024.
int EmPixelsFor(int height, FT_Face face, const VerticalMetrics& vertical) {
  if (height < 0) return height < -kMaxEmPixels ? kMaxEmPixels : -height;
  int cell = height == 0 ? kDefaultCellHeight : height;
  long cellUnits = vertical.ascent + vertical.descent;
  if (cellUnits <= 0) return cell;
  long em = std::lround(static_cast<double>(cell) * face->units_per_EM / cellUnits);
  if (em < 1) return 1;
  return em > kMaxEmPixels ? kMaxEmPixels : static_cast<int>(em);
}

// FIXED holds a 16.16 value as a signed integer part and a fraction, and FT_Fixed is also 16.16,
// so value*65536+fract joins the two parts: 1.5 (value 1, fract 32768) gives 0x18000.
FT_Fixed ToFixed(const FIXED& f) { return static_cast<FT_Fixed>(f.value) * 65536 + f.fract; }

// 0x10000 is 1.0 in 16.16 fixed point.
bool IsIdentity(const FT_Matrix& m) {
  return m.xx == 0x10000 && m.yy == 0x10000 && m.xy == 0 && m.yx == 0;
}

// Positions here are in 26.6 format, so clearing the low six bits snaps to whole pixels. For
// example, 100 (1.5625 px) floors to 64 and ceils to 128.
FT_Pos Floor64(FT_Pos v) { return v & ~static_cast<FT_Pos>(63); }
FT_Pos Ceil64(FT_Pos v) { return (v + 63) & ~static_cast<FT_Pos>(63); }

// Rounds 26.6 to whole pixels, half up: 96 (1.5 px) gives (96+32)>>6 = 2.
int16_t CellIncrement(FT_Pos v) { return static_cast<int16_t>((v + 32) >> 6); }

// y_ppem is in 26.6, so the em size is multiplied by 64 before comparing, and only an exact size
// counts as a match.
bool HasStrike(FT_Face face, int emPixels) {
  if (!FT_HAS_FIXED_SIZES(face)) return false;
  for (FT_Int i = 0; i < face->num_fixed_sizes; ++i) {
    if (face->available_sizes[i].y_ppem == static_cast<FT_Pos>(emPixels) * 64) return true;
  }
  return false;
}

// One glyph loaded into the face's slot, shaped as the font asks: an embedded bitmap of the face when
// it has one at this size and nothing slants or transforms the glyph (GDI draws those, which gives
// Song-style faces their crisp small sizes), else the outline with bold, italic and the caller's
// matrix applied. The black box in pixels, relative to the pen on the baseline, y upwards.
struct LoadedGlyph {
  // True when the face's slot holds an embedded bitmap, false when it holds an outline; Coverage
  // reads the slot differently for each.
  bool bitmap = false;
  int left = 0, top = 0, width = 0, height = 0;
  int sourceX = 0, sourceY = 0;  // where the black box starts in an embedded bitmap
  // The pen advance in 26.6, after emboldening and the caller's matrix have been applied.
  FT_Vector advance = {0, 0};
  // True for a space or other inkless glyph; GetGlyphOutlineW then reports a 1x1 box and writes no
  // pixels.
  bool Blank() const { return width <= 0 || height <= 0; }
};

// Coverage 0..255 of one pixel of an embedded bitmap; -1 for a pixel mode it does not know.
int BitmapCoverage(const FT_Bitmap& bitmap, int x, int y) {
  // Rows are pitch bytes apart. Mono pixels are packed eight per byte, most significant bit first.
  // Grey levels are stretched to 0..255: with 16 greys, level 15 gives 255 and level 8 gives 136.
  const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return ((row[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays > 1) {
    return row[x] * 255 / (bitmap.num_grays - 1);
  }
  return -1;
}

// The black box of an embedded bitmap: strikes keep blank margins (a space is a whole cell of them).
bool CropToInk(const FT_Bitmap& bitmap, LoadedGlyph* glyph) {
  // Scans every pixel for the smallest box with nonzero coverage, then shifts left and top by that
  // box's offset. top goes down as minY grows, because bitmap rows run downwards while top counts
  // upwards from the baseline. A bitmap with no ink becomes a blank glyph, and an unknown pixel
  // mode fails the load.
  int minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
  for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
    for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
      int coverage = BitmapCoverage(bitmap, x, y);
      if (coverage < 0) return false;
      if (coverage == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) {
    glyph->width = glyph->height = 0;
    return true;
  }
  glyph->sourceX = minX;
  glyph->sourceY = minY;
  glyph->left += minX;
  glyph->top -= minY;
  glyph->width = maxX - minX + 1;
  glyph->height = maxY - minY + 1;
  return true;
}

// Succeeds only when FreeType returns an embedded bitmap; otherwise LoadGlyph falls back to the
// outline. FreeType requires the slot to own its bitmap before FT_Bitmap_Embolden may change it.
// Emboldening widens the glyph by one pixel (64 in 26.6), and the advance grows to match.
bool LoadBitmapGlyph(FT_Library library, const FontObject& font, FT_UInt index,
                     LoadedGlyph* glyph) {
  FT_Face face = font.face;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP) return false;
  glyph->advance = slot->advance;
  if (font.weight >= kBoldWeight) {
    if (FT_GlyphSlot_Own_Bitmap(slot) != 0) return false;
    if (FT_Bitmap_Embolden(library, &slot->bitmap, kBoldStrength, 0) != 0) return false;
    glyph->advance.x += kBoldStrength;
  }
  glyph->bitmap = true;
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  return CropToInk(slot->bitmap, glyph);
}

bool LoadOutlineGlyph(const FontObject& font, FT_UInt index, bool mono, const FT_Matrix& transform,
                      LoadedGlyph* glyph) {
  FT_Face face = font.face;
  // 1-bit output is hinted for the mono target, while grey output is rendered unhinted.
  FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_NO_HINTING);
  if (FT_Load_Glyph(face, index, flags) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;

  glyph->advance = slot->advance;
  // The steps run in this order: bold, then the italic shear, then the caller's matrix, so the
  // matrix acts on the already slanted outline. The advance is transformed by the caller's matrix
  // but not by the shear.
  if (font.weight >= kBoldWeight) {
    if (FT_Outline_EmboldenXY(&slot->outline, kBoldStrength, 0) != 0) return false;
    glyph->advance.x += kBoldStrength;
  }
  if (font.italic) {
    FT_Matrix shear = {0x10000, kItalicShear, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (!IsIdentity(transform)) {
    FT_Outline_Transform(&slot->outline, &transform);
    FT_Vector_Transform(&glyph->advance, &transform);
  }
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  // The control box is widened outwards to whole pixels, so that rendering cuts off no partial
  // pixel. For example, xMin 70 and xMax 600 give left 64 and right 640, a width of 9 pixels.
  FT_Pos left = Floor64(box.xMin), bottom = Floor64(box.yMin);
  FT_Pos right = Ceil64(box.xMax), top = Ceil64(box.yMax);
  glyph->left = static_cast<int>(left >> 6);
  glyph->top = static_cast<int>(top >> 6);
  glyph->width = slot->outline.n_points == 0 ? 0 : static_cast<int>((right - left) >> 6);
  glyph->height = slot->outline.n_points == 0 ? 0 : static_cast<int>((top - bottom) >> 6);
  return true;
}

bool LoadGlyph(FT_Library library, const FontObject& font, UINT unit, bool mono, const MAT2& matrix,
               LoadedGlyph* glyph) {
  FT_Face face = font.face;
  // The size is set on every load, so the slot always matches font.emPixels.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font.emPixels)) != 0) return false;
  FT_UInt index = FT_Get_Char_Index(face, unit);
  // MAT2 maps x' = eM11 x + eM21 y and y' = eM12 x + eM22 y, so eM21 becomes xy and eM12 becomes
  // yx.
  FT_Matrix transform = {ToFixed(matrix.eM11), ToFixed(matrix.eM21), ToFixed(matrix.eM12),
                         ToFixed(matrix.eM22)};
  // A strike is used only at its exact size, with no italic and an identity matrix. If loading the
  // bitmap fails, the outline is tried instead.
  if (HasStrike(face, font.emPixels) && !font.italic && IsIdentity(transform) &&
      LoadBitmapGlyph(library, font, index, glyph)) {
    return true;
  }
  return LoadOutlineGlyph(font, index, mono, transform, glyph);
}

// Coverage 0..255 of each pixel of the black box, rows top-down.
bool Coverage(FT_Library library, FT_Face face, const LoadedGlyph& glyph, std::vector<uint8_t>* out) {
  // Must follow LoadGlyph directly, because both read face->glyph. For a bitmap glyph, the cropped
  // region is copied out of the slot's bitmap. For an outline, the glyph is rendered straight into
  // out.
  size_t width = static_cast<size_t>(glyph.width), height = static_cast<size_t>(glyph.height);
  out->assign(width * height, 0);
  FT_GlyphSlot slot = face->glyph;
  if (glyph.bitmap) {
    for (int y = 0; y < glyph.height; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        int coverage = BitmapCoverage(slot->bitmap, glyph.sourceX + x, glyph.sourceY + y);
        if (coverage < 0) return false;
        (*out)[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(coverage);
      }
    }
    return true;
  }
  // glyph.top - glyph.height is the bottom of the black box, in pixels. Shifting by it and by left
  // (times 64 for 26.6) puts the box's bottom-left corner at 0,0, so it fills the target exactly.
  FT_Outline_Translate(&slot->outline, -static_cast<FT_Pos>(glyph.left) * 64,
                       -static_cast<FT_Pos>(glyph.top - glyph.height) * 64);
  FT_Bitmap target;
  FT_Bitmap_Init(&target);
  target.rows = static_cast<unsigned>(height);
  target.width = static_cast<unsigned>(width);
  target.pitch = static_cast<int>(width);  // positive: the first row is the top one
  target.buffer = out->data();
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  target.num_grays = 256;
  return FT_Outline_Get_Bitmap(library, &slot->outline, &target) == 0;
}

// Grey levels 0..255 become GDI's 0..64, or bits for the 1-bit format.
void PackRows(const std::vector<uint8_t>& coverage, const LoadedGlyph& glyph, bool mono, int pitch,
              uint8_t* out) {
  // The caller must zero out first, because mono bits are only ORed in. Grey maps 255 to 64 with
  // rounding: 128 gives (8192+127)/255 = 32. The mono threshold is 128.
  for (int y = 0; y < glyph.height; ++y) {
    const uint8_t* source = coverage.data() + static_cast<size_t>(y) * glyph.width;
    uint8_t* row = out + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < glyph.width; ++x) {
      if (mono) {
        if (source[x] >= 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      } else {
        row[x] = static_cast<uint8_t>((source[x] * 64 + 127) / 255);
      }
    }
  }
}

}  // namespace

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD,
                  DWORD, DWORD, DWORD, LPCSTR) {
  // Only height, weight and italic are used; every font opens face 0 of the same file.
  std::string path = SystemFontPath();
  if (path.empty()) return nullptr;

  ObjectTable& table = ObjectTable::Get();
  // FreeType is called under the table lock, because all faces share the table's one library.
  std::lock_guard<std::mutex> lock(table.Lock());
  FT_Library library = table.Library();
  if (!library) return nullptr;
  auto font = std::make_unique<FontObject>();
  if (FT_New_Face(library, path.c_str(), kFaceIndex, &font->face) != 0) {
    // Reset so that the FontObject destructor, which runs when font goes out of scope, does not
    // close a face that failed to open.
    font->face = nullptr;
    return nullptr;
  }
  FT_Face face = font->face;
  // Returning here destroys font, and its destructor closes the face.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;

  VerticalMetrics vertical = FaceVerticalMetrics(face);
  font->emPixels = EmPixelsFor(height, face, vertical);
  // FW_DONTCARE is stored as FW_NORMAL, so metrics and bold checks see a concrete weight.
  font->weight = weight == FW_DONTCARE ? FW_NORMAL : weight;
  font->italic = italic != 0;
  font->ascent = ScaleRounded(vertical.ascent, font->emPixels, face->units_per_EM);
  font->descent = ScaleRounded(vertical.descent, font->emPixels, face->units_per_EM);
  return table.AddFont(std::move(font));
}

BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* metrics) {
  if (!metrics) return FALSE;
  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  MemoryDc* dc = table.FindDc(handle);
  // The default font has no face, so a fresh DC fails here until a created font is selected into
  // it.
  FontObject* font = dc ? table.FindFont(dc->font) : nullptr;
  if (!font || !font->face) return FALSE;

  bool bold = font->weight >= kBoldWeight;
  TEXTMETRICA tm{};
  tm.tmAscent = font->ascent;
  tm.tmDescent = font->descent;
  tm.tmHeight = font->ascent + font->descent;
  // Internal leading is the part of the cell above the em: with ascent 14, descent 3 and em 15,
  // that is 17 - 15 = 2.
  tm.tmInternalLeading = tm.tmHeight - font->emPixels;
  // Widths are estimates from the em size, not measured from glyphs: 16 px gives an average of 8
  // and a maximum of 16, each one more when bold.
  tm.tmAveCharWidth = (font->emPixels + 1) / 2 + (bold ? 1 : 0);
  tm.tmMaxCharWidth = font->emPixels + (bold ? 1 : 0);
  tm.tmWeight = font->weight;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = font->italic ? 1 : 0;
  tm.tmCharSet = GB2312_CHARSET;
  *metrics = tm;
  return TRUE;
}

DWORD GetGlyphOutlineW(HDC handle, UINT unit, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                       LPVOID buffer, const MAT2* matrix) {
  // Only GGO_BITMAP and GGO_GRAY8_BITMAP are served, and both require metrics and a matrix.
  if (!metrics || !matrix) return GDI_ERROR;
  if (format != GGO_BITMAP && format != GGO_GRAY8_BITMAP) return GDI_ERROR;
  bool mono = format == GGO_BITMAP;

  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  MemoryDc* dc = table.FindDc(handle);
  FontObject* font = dc ? table.FindFont(dc->font) : nullptr;
  FT_Library library = table.Library();
  if (!font || !font->face || !library) return GDI_ERROR;

  LoadedGlyph glyph;
  if (!LoadGlyph(library, *font, unit, mono, *matrix, &glyph)) return GDI_ERROR;

  GLYPHMETRICS gm{};
  // The advance is rounded from 26.6 to whole pixels, after bold and the matrix have been applied.
  gm.gmCellIncX = CellIncrement(glyph.advance.x);
  gm.gmCellIncY = CellIncrement(glyph.advance.y);
  // A blank glyph returns 0 with a 1x1 box and no origin, so callers never size or copy an empty
  // bitmap.
  if (glyph.Blank()) {
    gm.gmBlackBoxX = 1;
    gm.gmBlackBoxY = 1;
    *metrics = gm;
    return 0;
  }
  gm.gmBlackBoxX = static_cast<UINT>(glyph.width);
  gm.gmBlackBoxY = static_cast<UINT>(glyph.height);
  gm.gmptGlyphOrigin.x = glyph.left;
  gm.gmptGlyphOrigin.y = glyph.top;
  *metrics = gm;

  // Every row is padded to 4 bytes. Mono rows hold a multiple of 32 pixels, and grey rows a
  // multiple of 4 bytes: width 10 gives 4 bytes mono and 12 bytes grey.
  int pitch = mono ? ((glyph.width + 31) / 32) * 4 : ((glyph.width + 3) / 4) * 4;
  DWORD size = static_cast<DWORD>(pitch) * static_cast<DWORD>(glyph.height);
  // With no buffer, only the size needed is returned, so callers can ask for it first and then
  // allocate.
  if (!buffer || bufferSize == 0) return size;
  if (bufferSize < size) return GDI_ERROR;

  std::vector<uint8_t> coverage;
  if (!Coverage(library, font->face, glyph, &coverage)) return GDI_ERROR;
  // Padding bytes must read as zero, and PackRows only ORs mono bits into the buffer.
  std::memset(buffer, 0, size);
  PackRows(coverage, glyph, mono, pitch, static_cast<uint8_t*>(buffer));
  return size;
}
