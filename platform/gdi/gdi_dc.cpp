// Memory device contexts, object selection and DIB sections.

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"

using gdi::BitmapObject;
using gdi::MemoryDc;
using gdi::FontObject;
using gdi::ObjectTable;

namespace {

// Every DC of this layer draws into 32-bit memory, so the DC a memory DC is made compatible with
// (a window's, or null for the screen) adds nothing to it.
constexpr LONG kMaxDibSide = 16384;

// Moves one selection count from the font the DC held to the new one, so RemoveObject refuses to
// delete a font while any DC holds it. Selecting the font the DC already holds decrements and then
// increments the same count, which leaves it unchanged. The old handle is returned so the caller
// can select it back.
HGDIOBJ SelectFont(ObjectTable& table, MemoryDc& dc, HGDIOBJ object, FontObject& font) {
  HGDIOBJ previous = dc.font;
  if (FontObject* old = table.FindFont(previous)) old->selections--;
  font.selections++;
  dc.font = object;
  return previous;
}

// A bitmap can be held by only one DC at a time: selecting it into a second DC returns null and
// changes nothing. The shared default bitmap is exempt and never records an owner. The previously
// held bitmap is released before the new one is marked, so reselecting a bitmap into its own DC
// leaves it marked.
HGDIOBJ SelectBitmap(ObjectTable& table, HDC handle, MemoryDc& dc, HGDIOBJ object,
                     BitmapObject& bitmap) {
  bool isDefault = object == table.DefaultBitmap();
  if (!isDefault && bitmap.selectedInto && bitmap.selectedInto != handle) return nullptr;
  HGDIOBJ previous = dc.bitmap;
  if (previous != table.DefaultBitmap()) {
    if (BitmapObject* old = table.FindBitmap(previous)) old->selectedInto = nullptr;
  }
  if (!isDefault) bitmap.selectedInto = handle;
  dc.bitmap = object;
  return previous;
}

}  // namespace

// The argument is ignored. The new DC starts with the table's default font and bitmap selected.
HDC CreateCompatibleDC(HDC) {
  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  return table.AddDc();
}

// Returns FALSE for an unknown handle. Deleting a DC releases its hold on its font and bitmap, so
// those can be deleted afterwards.
BOOL DeleteDC(HDC dc) {
  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  return table.RemoveDc(dc) ? TRUE : FALSE;
}

// Only MM_TEXT is accepted; any other mode, or an unknown DC, returns 0 and changes nothing.
// Because no other mode is ever stored, a known DC always returns MM_TEXT as its previous mode.
int SetMapMode(HDC handle, int mode) {
  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  MemoryDc* dc = table.FindDc(handle);
  if (!dc || mode != MM_TEXT) return 0;
  int previous = dc->mapMode;
  dc->mapMode = mode;
  return previous;
}

namespace {

// Sets one colour of a memory DC and returns the previous one (CLR_INVALID for an unknown DC).
COLORREF SwapDcColor(HDC handle, COLORREF MemoryDc::*field, COLORREF color) {
  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  MemoryDc* dc = table.FindDc(handle);
  if (!dc) return 0xFFFFFFFFu;
  // field is a pointer to member, so this one body serves both SetTextColor (&MemoryDc::textColor)
  // and SetBkColor (&MemoryDc::bkColor).
  const COLORREF previous = dc->*field;
  dc->*field = color;
  return previous;
}

}  // namespace

COLORREF SetTextColor(HDC handle, COLORREF color) { return SwapDcColor(handle, &MemoryDc::textColor, color); }

COLORREF SetBkColor(HDC handle, COLORREF color) { return SwapDcColor(handle, &MemoryDc::bkColor, color); }

// The handle is tried first as a font, then as a bitmap. Each lookup also checks the object's
// kind, so a handle matches at most one of them. Any other handle, or an unknown DC, returns null.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  MemoryDc* dc = table.FindDc(handle);
  if (!dc) return nullptr;
  if (FontObject* font = table.FindFont(object)) return SelectFont(table, *dc, object, *font);
  if (BitmapObject* bitmap = table.FindBitmap(object)) {
    return SelectBitmap(table, handle, *dc, object, *bitmap);
  }
  return nullptr;
}

// Only fonts and bitmaps are tracked per DC; every other kind returns null.
HGDIOBJ GetCurrentObject(HDC handle, UINT kind) {
  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  MemoryDc* dc = table.FindDc(handle);
  if (!dc) return nullptr;
  if (kind == OBJ_FONT) return dc->font;
  if (kind == OBJ_BITMAP) return dc->bitmap;
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  return table.RemoveObject(object) ? TRUE : FALSE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  BitmapObject* bitmap = table.FindBitmap(object);
  // Only bitmaps are described. A font, an unknown handle, a null buffer or a buffer smaller than
  // BITMAP all return 0.
  if (!bitmap || !buffer || size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP info{};
  info.bmWidth = bitmap->width;
  info.bmHeight = bitmap->height;
  // A 32-bit row is width*4 bytes. Any other bitmap is treated as 1 bit per pixel, padded to
  // 16-bit words: a width of 20 gives ((20+15)/16)*2 = 4 bytes.
  info.bmWidthBytes = bitmap->bitsPixel == 32 ? bitmap->width * 4 : ((bitmap->width + 15) / 16) * 2;
  info.bmPlanes = 1;
  info.bmBitsPixel = static_cast<WORD>(bitmap->bitsPixel);
  // This is null for the default bitmap, which owns no pixels.
  info.bmBits = bitmap->pixels.get();
  std::memcpy(buffer, &info, sizeof(info));
  return static_cast<int>(sizeof(BITMAP));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  // *bits is cleared first, so every failure leaves it null. Only top-down 32-bit BI_RGB DIBs with
  // DIB_RGB_COLORS and no section handle are accepted; the DC and offset arguments are ignored.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biBitCount != 32 ||
      header.biCompression != BI_RGB) {
    return nullptr;
  }
  // Rows top-down only: a negative height.
  if (header.biHeight >= 0 || header.biHeight < -kMaxDibSide) return nullptr;
  // Both sides lie in 1..16384, so width*height is at most 2^28 pixels and the size_t product
  // below cannot overflow.
  if (header.biWidth <= 0 || header.biWidth > kMaxDibSide) return nullptr;
  LONG width = header.biWidth;
  LONG height = -header.biHeight;

  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bitsPixel = 32;
  // The trailing () value-initialises the array, so a new section starts with every pixel zero.
  bitmap->pixels.reset(new uint32_t[static_cast<size_t>(width) * height]());
  // The pointer is taken before the move below, which leaves bitmap empty; the object keeps owning
  // the array.
  void* pixels = bitmap->pixels.get();

  ObjectTable& table = ObjectTable::Get();
  // Only the insertion needs the lock; the allocation above happens outside it.
  std::lock_guard<std::mutex> lock(table.Lock());
  HBITMAP handle = table.AddBitmap(std::move(bitmap));
  if (bits) *bits = pixels;
  return handle;
}
