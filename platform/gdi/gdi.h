#pragma once
// GDI as the system's code calls it: memory device contexts, fonts rasterised by FreeType from the
// system's font collection, glyph bitmaps in the 1-bit and 65-level grey formats, and 32-bit DIB
// sections. All functions may be called from any thread.

#include <cstdint>

#include "platform/win/wintypes.h"

typedef DWORD COLORREF;

// GDI objects. Fonts and bitmaps are objects of this layer that derive from HGDIOBJ__, so that an
// HFONT or HBITMAP is also an HGDIOBJ, as on Windows.
struct HGDIOBJ__ {
  enum Kind : uint32_t { kFont = 1, kBitmap = 2, kBrush = 3 };
  explicit HGDIOBJ__(Kind k) : kind(k) {}
  virtual ~HGDIOBJ__() = default;
  HGDIOBJ__(const HGDIOBJ__&) = delete;
  HGDIOBJ__& operator=(const HGDIOBJ__&) = delete;
  const Kind kind;
};
struct HFONT__ : HGDIOBJ__ {
  HFONT__() : HGDIOBJ__(kFont) {}
};
struct HBITMAP__ : HGDIOBJ__ {
  HBITMAP__() : HGDIOBJ__(kBitmap) {}
};
struct HBRUSH__ : HGDIOBJ__ {
  explicit HBRUSH__(DWORD c) : HGDIOBJ__(kBrush), color(c) {}
  const DWORD color;  // 0x00BBGGRR
};

#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(-1)))

// Mapping modes.
enum { MM_TEXT = 1 };

// Background modes.
enum { TRANSPARENT = 1, OPAQUE = 2 };

// Stock objects: the solid brushes.
enum { WHITE_BRUSH = 0, BLACK_BRUSH = 4 };

// CreateFontA values.
enum {
  FW_DONTCARE = 0,
  FW_NORMAL = 400,
  FW_BOLD = 700,
};
enum { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, GB2312_CHARSET = 134 };
enum { OUT_DEFAULT_PRECIS = 0 };
enum { CLIP_DEFAULT_PRECIS = 0 };
enum { DEFAULT_QUALITY = 0, ANTIALIASED_QUALITY = 4 };
enum { DEFAULT_PITCH = 0, FF_DONTCARE = 0 };

// GetGlyphOutlineW formats.
enum {
  GGO_BITMAP = 1,        // 1 bit a pixel, most significant bit first, rows padded to 4 bytes
  GGO_GRAY8_BITMAP = 6,  // 1 byte a pixel holding 0..64, rows padded to 4 bytes
};

// GetCurrentObject kinds.
enum { OBJ_FONT = 6, OBJ_BITMAP = 7 };

// DIB sections.
enum { BI_RGB = 0 };
enum { DIB_RGB_COLORS = 0 };

// A 16.16 fixed-point number: value + fract / 65536.
struct FIXED {
  WORD fract;
  int16_t value;
};

struct MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
};

struct GLYPHMETRICS {
  UINT gmBlackBoxX;           // width of the smallest box that holds the glyph's ink
  UINT gmBlackBoxY;           // its height
  POINT gmptGlyphOrigin;      // its top left corner relative to the pen on the baseline, y upwards
  int16_t gmCellIncX;         // pen movement to the next glyph
  int16_t gmCellIncY;
};

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;  // the pixels of a DIB section, null for other bitmaps
};

// Device contexts. CreateCompatibleDC makes a memory DC (whatever DC it is given: every DC of the
// system is 32-bit); the other functions work on memory DCs only. A memory DC starts with a 1 x 1 monochrome bitmap and the default font selected.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SetMapMode(HDC dc, int mode);                  // the previous mode, 0 on failure
COLORREF SetTextColor(HDC dc, COLORREF color);     // the previous colour, 0xFFFFFFFF on failure
COLORREF SetBkColor(HDC dc, COLORREF color);       // the previous colour, 0xFFFFFFFF on failure
int SetBkMode(HDC dc, int mode);                   // the previous mode, 0 on failure

// Selects a font or a bitmap; gives the object it replaces, null for a bad handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
// Fails for an object that is still selected into a DC and for the default objects.
BOOL DeleteObject(HGDIOBJ object);
// For a bitmap with a buffer of at least sizeof(BITMAP): fills it and gives its size; 0 on failure.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

// Fonts. Every face name is matched to the system's Song-style collection ("宋体" is the one the
// system asks for), read from the Windows folder's "fonts\SIMSUN.TTC". A negative height is the
// character (em) height in pixels, a positive one the cell height; bold is made by emboldening the
// outlines, italic by shearing them. Null when the font file cannot be opened.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);

// The glyph of one UTF-16 unit in the DC's font. With no buffer (or a buffer size of 0) the size that
// the bitmap needs; with a buffer at least that large the bitmap itself, and its size. A glyph without
// ink is a 1 x 1 black box of size 0. GDI_ERROR on failure: no font, no metrics or matrix, an unknown
// format, a buffer too small.
DWORD GetGlyphOutlineW(HDC dc, UINT unit, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                       LPVOID buffer, const MAT2* matrix);

// A 32-bit DIB section (BI_RGB, one plane, rows top-down: negative height); the pixels are zero.
// *bits receives them. Other layouts are refused (null).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

// The stock brushes (never deleted); null for other kinds.
HGDIOBJ GetStockObject(int kind);
// Fills the rectangle (clipped to the DC's bitmap) with the brush's colour, as GDI does in a 32-bit
// bitmap: the fourth byte of each pixel becomes 0. 0 on failure.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
