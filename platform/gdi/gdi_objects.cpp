/*
 * Keeps the process-wide table behind the GDI handles. Handles are raw pointers to heap objects,
 * and a handle is valid only while it is a member of dcs_ or objects_. Each DC starts out holding
 * the two default objects created with the table. Fonts count the DCs that hold them and bitmaps
 * record their one DC, so RemoveObject refuses anything still selected. Callers hold the table
 * lock around every method except Get and Lock.
 */
#include "platform/gdi/gdi_objects.h"

namespace gdi {

FontObject::~FontObject() {
  // The default font has no face, so nothing is closed for it.
  if (face) FT_Done_Face(face);
}

// Never destroyed: DCs and fonts may be released by other objects' destructors at exit.
ObjectTable& ObjectTable::Get() {
  static ObjectTable* table = new ObjectTable();
  return *table;
}

ObjectTable::ObjectTable() {
  defaultFont_ = AddFont(std::make_unique<FontObject>());
  defaultBitmap_ = AddBitmap(std::make_unique<BitmapObject>());
}

FT_Library ObjectTable::Library() {
  // FreeType starts on first use and then stays up; a failed start is tried again on the next
  // call.
  if (!library_ && FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  return library_;
}

HDC ObjectTable::AddDc() {
  auto* dc = new MemoryDc();
  dc->font = defaultFont_;
  dc->bitmap = defaultBitmap_;
  // The default font counts its DCs like any other font, and RemoveDc undoes this count.
  FindFont(defaultFont_)->selections++;
  dcs_.insert(dc);
  return dc;
}

HFONT ObjectTable::AddFont(std::unique_ptr<FontObject> font) {
  FontObject* object = font.release();
  objects_.insert(object);
  return object;
}

HBITMAP ObjectTable::AddBitmap(std::unique_ptr<BitmapObject> bitmap) {
  BitmapObject* object = bitmap.release();
  objects_.insert(object);
  return object;
}

MemoryDc* ObjectTable::FindDc(HDC dc) {
  return dcs_.count(dc) ? static_cast<MemoryDc*>(dc) : nullptr;
}

FontObject* ObjectTable::FindFont(HGDIOBJ object) {
  // Membership is checked before the kind is read, so a pointer that is not a live object is never
  // dereferenced.
  if (!objects_.count(object) || object->kind != HGDIOBJ__::kFont) return nullptr;
  return static_cast<FontObject*>(object);
}

BitmapObject* ObjectTable::FindBitmap(HGDIOBJ object) {
  if (!objects_.count(object) || object->kind != HGDIOBJ__::kBitmap) return nullptr;
  return static_cast<BitmapObject*>(object);
}

bool ObjectTable::RemoveDc(HDC handle) {
  MemoryDc* dc = FindDc(handle);
  if (!dc) return false;
  if (FontObject* font = FindFont(dc->font)) font->selections--;
  if (dc->bitmap != defaultBitmap_) {
    if (BitmapObject* bitmap = FindBitmap(dc->bitmap)) bitmap->selectedInto = nullptr;
  }
  dcs_.erase(handle);
  delete dc;
  return true;
}

bool ObjectTable::RemoveObject(HGDIOBJ object) {
  // The defaults are refused even when no DC holds them, because every new DC starts with them.
  if (object == defaultFont_ || object == defaultBitmap_) return false;
  if (FontObject* font = FindFont(object)) {
    if (font->selections > 0) return false;
  } else if (BitmapObject* bitmap = FindBitmap(object)) {
    // A bitmap still selected into a DC stays; deleting its DC first, or selecting another bitmap,
    // clears the mark.
    if (bitmap->selectedInto) return false;
  } else {
    return false;
  }
  objects_.erase(object);
  delete object;
  return true;
}

}  // namespace gdi
