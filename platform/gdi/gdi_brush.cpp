// Stock brushes, the background mode and rectangle fills into DIB sections.

#include <algorithm>
#include <mutex>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"

using gdi::BitmapObject;
using gdi::MemoryDc;
using gdi::ObjectTable;

namespace {

// Function-local statics, so each stock brush keeps one fixed address for the life of the process
// and is never deleted. Other kinds give null.
HBRUSH StockBrush(int kind) {
  static HBRUSH__ white(0xFFFFFF);
  static HBRUSH__ black(0x000000);
  if (kind == WHITE_BRUSH) return &white;
  if (kind == BLACK_BRUSH) return &black;
  return nullptr;
}

// FillRect accepts only these two brushes, compared by address.
bool IsStockBrush(HBRUSH brush) {
  return brush && (brush == StockBrush(WHITE_BRUSH) || brush == StockBrush(BLACK_BRUSH));
}

}  // namespace

int SetBkMode(HDC handle, int mode) {
  // Refused before the table lock is taken.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  MemoryDc* dc = table.FindDc(handle);
  if (!dc) return 0;
  const int previous = dc->bkMode;
  dc->bkMode = mode;
  return previous;
}

HGDIOBJ GetStockObject(int kind) { return StockBrush(kind); }

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  if (!rect || !IsStockBrush(brush)) return 0;
  ObjectTable& table = ObjectTable::Get();
  std::lock_guard<std::mutex> lock(table.Lock());
  MemoryDc* dc = table.FindDc(handle);
  if (!dc) return 0;
  BitmapObject* bitmap = table.FindBitmap(dc->bitmap);
  // A DC whose bitmap has no pixel buffer counts as success with nothing drawn.
  if (!bitmap || !bitmap->pixels) return 1;  // nothing to fill into, as with the default bitmap
  // Clipped to the bitmap. The std::max below keeps a rectangle whose right edge lies left of its
  // left edge from filling anything.
  const int left = std::max<LONG>(rect->left, 0);
  const int top = std::max<LONG>(rect->top, 0);
  const int right = std::min<LONG>(rect->right, bitmap->width);
  const int bottom = std::min<LONG>(rect->bottom, bitmap->height);
  const DWORD c = brush->color;
  // COLORREF is 0x00BBGGRR and the pixel is 0x00RRGGBB with the fourth byte 0, so red, 0x0000FF,
  // becomes 0xFF0000.
  const uint32_t pixel = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = bitmap->pixels.get() + static_cast<size_t>(y) * bitmap->width;
    std::fill(row + left, row + std::max(left, right), pixel);
  }
  return 1;
}
