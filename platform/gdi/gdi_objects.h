#pragma once
// The GDI layer's objects behind their handles: memory DCs, fonts and bitmaps. Handles are pointers to
// these objects; every call first finds its handle among the live objects, so a stale or foreign
// handle fails instead of being followed. One table for the process, guarded by one lock that also
// covers every FreeType call of the layer (the faces share one FreeType library, which must not be
// used from two threads at once).

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "platform/gdi/gdi.h"
#include "platform/win/win_dc.h"

namespace gdi {

struct FontObject : HFONT__ {
  FT_Face face = nullptr;  // null for the default font
  int emPixels = 0;        // character height
  int weight = FW_NORMAL;
  bool italic = false;
  LONG ascent = 0;
  LONG descent = 0;
  int selections = 0;  // DCs that hold it
  ~FontObject() override;
};

struct BitmapObject : HBITMAP__ {
  int width = 1;
  int height = 1;
  int bitsPixel = 1;
  std::unique_ptr<uint32_t[]> pixels;  // a DIB section's pixels, null for the default bitmap
  HDC selectedInto = nullptr;
};

struct MemoryDc : HDC__ {
  MemoryDc() : HDC__(kMemory) {}
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap = nullptr;
  int mapMode = MM_TEXT;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
};

class ObjectTable {
 public:
  static ObjectTable& Get();

  // Held by every public call for its whole run.
  std::mutex& Lock() { return mutex_; }

  // The rest expect the lock held.
  FT_Library Library();  // null when FreeType cannot start
  HDC AddDc();
  HFONT AddFont(std::unique_ptr<FontObject> font);
  HBITMAP AddBitmap(std::unique_ptr<BitmapObject> bitmap);
  MemoryDc* FindDc(HDC dc);
  FontObject* FindFont(HGDIOBJ object);
  BitmapObject* FindBitmap(HGDIOBJ object);
  bool RemoveDc(HDC dc);
  bool RemoveObject(HGDIOBJ object);
  // The objects every new DC starts with; they cannot be deleted.
  HGDIOBJ DefaultFont() const { return defaultFont_; }
  HGDIOBJ DefaultBitmap() const { return defaultBitmap_; }

 private:
  ObjectTable();

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  std::set<HDC> dcs_;
  std::set<HGDIOBJ> objects_;
  HGDIOBJ defaultFont_;
  HGDIOBJ defaultBitmap_;
};

}  // namespace gdi
