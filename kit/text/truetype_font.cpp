/*
 * Implements TextFont on FreeType. Load opens a face over the bytes the engine had for the name,
 * shared through SharedFontFile, or else from the disk path, then sizes a glyph cache to the
 * face's glyph count. Drawing and measuring walk the UTF-16 units, mapping each through the face's
 * character map. EntryFor renders a glyph into an engine texture the first time it is needed and
 * keeps it. A mutex guards the face, cache, sprite, colours and kerning.
 */
#include "kit/text/truetype_font.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>

#include "kit/text/wide_format.h"
#include "platform/win/path_map.h"

namespace {

// Each \r or \n is its own break, so "\r\n" moves down two lines.
bool IsLineBreak(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

// Nearest integer, halves to the even neighbour.
float RoundEven(float value) { return std::nearbyint(value); }

// FreeType's own words for an error, from the list that its public error header keeps (the library is
// built without its error strings).
const char* FreeTypeErrorText(FT_Error error) {
#undef FTERRORS_H_
// Including the error header with these macros expands its list into one case per error code. The
// #undef lets the header be included again, and FT_ERROR_BASE drops the module part of the code.
#define FT_ERROR_START_LIST switch (FT_ERROR_BASE(error)) {
#define FT_ERRORDEF(e, v, s) \
  case v:                    \
    return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
  return "unknown error";
}

}  // namespace

TextFont* TextFont::Create(const char* fontFile, float size, std::string* failure) {
  auto* font = new TrueTypeFont();
  if (!font->Load(fontFile, size, failure)) {
    delete font;
    return nullptr;
  }
  return font;
}

void TextFont::Release(TextFont* font) {
  if (font) font->Release();
}

TrueTypeFont::TrueTypeFont()
    : engine_(hgeCreate(HGE_VERSION)), sprite_(new EngineSprite(0, 0, 0, 0, 0)) {
  sprite_->SetColor(0xFFFFFFFF);
}

TrueTypeFont::~TrueTypeFont() {
  std::lock_guard<std::mutex> lock(mutex_);
  glyphs_.ForEachMade([this](GlyphEntry& entry) {
    if (entry.texture) engine_->Texture_Free(entry.texture);
  });
  glyphs_.Reset(0);
  sprite_.reset();
  // The face goes before its library, and the shared bytes only after the face, since a memory
  // face reads them in place.
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
  fileBytes_.reset();
  engine_->Release();
}

bool TrueTypeFont::Load(const char* fontFile, float size, std::string* failure) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (face_ || library_ || !fontFile) return false;
  if (FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    return false;
  }
  const std::string why = OpenFace(fontFile);
  if (!why.empty()) {
    if (failure) *failure = "font file '" + std::string(fontFile) + "' " + why;
    return false;
  }
  // Glyph index 0 is the missing glyph and is never cached, so entry i holds glyph i + 1.
  glyphs_.Reset(static_cast<size_t>(face_->num_glyphs));
  size_ = size;
  return true;
}

std::string TrueTypeFont::OpenFace(const char* fontFile) {
  bool found = false;
  fileBytes_ = SharedFontFile::Open(engine_, fontFile, &found);
  // The engine's non-empty bytes make a memory face, an empty file it had is an error, and a name
  // it lacks is opened from disk.
  if (!fileBytes_ && found) return "is empty";
  const FT_Error error =
      fileBytes_ ? FT_New_Memory_Face(library_, fileBytes_->Data(), static_cast<FT_Long>(fileBytes_->Size()), 0, &face_)
                 : FT_New_Face(library_, ResolveWindowsPath(fontFile).c_str(), 0, &face_);
  if (error == 0) return std::string();
  face_ = nullptr;
  // Only a disk file that could not be opened is reported as unreadable; any other error drops the
  // shared bytes and gives FreeType's words.
  if (!fileBytes_ && FT_ERROR_BASE(error) == FT_Err_Cannot_Open_Resource) return "cannot be read";
  fileBytes_.reset();
  return std::string("is not a font that can be read (") + FreeTypeErrorText(error) + ")";
}

void TrueTypeFont::CacheGlyph(FT_UInt index) {
  GlyphEntry& entry = glyphs_[index - 1];
  // The size is set on each render and truncated, so 12.7 renders at 12 pixels. Any failure leaves
  // the entry untouched, so EntryFor tries again next time.
  if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(static_cast<int>(size_))) != 0) return;
  if (FT_Load_Glyph(face_, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
  FT_GlyphSlot slot = face_->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;

  const FT_Bitmap& bitmap = slot->bitmap;
  entry.left = static_cast<float>(slot->bitmap_left);
  entry.top = static_cast<float>(slot->bitmap_top);
  entry.width = static_cast<float>(bitmap.width);
  entry.height = static_cast<float>(bitmap.rows);
  if (bitmap.width == 0 || bitmap.rows == 0) {
    // Blank glyphs such as a space keep their metrics for the advance and are marked so they are
    // not rendered again.
    entry.blank = true;
    return;
  }

  if (entry.texture) {
    engine_->Texture_Free(entry.texture);
    entry.texture = 0;
  }
  HTEXTURE texture = engine_->Texture_Create(static_cast<int>(bitmap.width),
                                             static_cast<int>(bitmap.rows));
  if (!texture) return;
  uint32_t* pixels = engine_->Texture_Lock(texture, false);
  if (!pixels) {
    engine_->Texture_Free(texture);
    return;
  }
  int stride = engine_->Texture_GetWidth(texture);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    uint32_t* target = pixels + static_cast<size_t>(row) * stride;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      uint32_t coverage = source[column];
      // The pixel is white with the coverage as alpha, e.g. coverage 128 gives 0x80FFFFFF, so the
      // sprite's colours tint it.
      target[column] = coverage > 0 ? (coverage << 24) | 0xFFFFFFu : 0;
    }
  }
  engine_->Texture_Unlock(texture);
  entry.texture = texture;
}

TrueTypeFont::GlyphEntry* TrueTypeFont::EntryFor(char16_t unit) {
  if (!face_) return nullptr;
  FT_UInt index = FT_Get_Char_Index(face_, unit);
  // Units the character map lacks, and indexes past the cache, give null; callers then draw
  // nothing and use the fallback advance.
  if (index == 0 || index > glyphs_.Size()) return nullptr;
  GlyphEntry* entry = &glyphs_[index - 1];
  if (!entry->texture && !entry->blank) CacheGlyph(index);
  return entry;
}

float TrueTypeFont::AdvanceFrom(char16_t unit, const GlyphEntry* entry) const {
  // The advance is the bitmap's right edge, not FreeType's advance. Without one, units from 0x2000
  // up take the full size and lower units half of it, rounded, e.g. 6.5 to 6 and 7.5 to 8.
  if (entry && entry->width + entry->left > 0) return entry->width + entry->left;
  return unit >= 0x2000 ? size_ : RoundEven(size_ / 2);
}

float TrueTypeFont::GetCharacterAdvance(char16_t unit) {
  std::lock_guard<std::mutex> lock(mutex_);
  return AdvanceOf(unit);
}

void TrueTypeFont::Release() { delete this; }

void TrueTypeFont::Print(float x, float y, const char16_t* format, ...) {
  char16_t buffer[kPrintBufferUnits];
  va_list args;
  va_start(args, format);
  FormatWideV(buffer, kPrintBufferUnits, format, args);
  va_end(args);
  Render(x, y, buffer);
}

void TrueTypeFont::Render(float x, float y, const char16_t* text) {
  if (!text) return;
  std::lock_guard<std::mutex> lock(mutex_);
  float penX = x, penY = y;
  for (const char16_t* p = text; *p; ++p) {
    if (IsLineBreak(*p)) {
      penX = x;
      penY += size_ + kerningHeight_;
      continue;
    }
    const GlyphEntry* entry = EntryFor(*p);
    if (entry && entry->texture) {
      sprite_->SetTexture(entry->texture);
      sprite_->SetTextureRect(0, 0, entry->width, entry->height);
      // The baseline sits size_ below the pen: with size 16, pen y 100 and a glyph top of 12, the
      // glyph is drawn at y 104.
      sprite_->Render(penX + entry->left, penY + size_ - entry->top);
    }
    penX += AdvanceFrom(*p, entry) + kerningWidth_;
  }
}

void TrueTypeFont::RenderEx(float x, float y, const char16_t* text, float scale) {
  if (!text) return;
  std::lock_guard<std::mutex> lock(mutex_);
  float penX = x, penY = y;
  for (const char16_t* p = text; *p; ++p) {
    if (IsLineBreak(*p)) {
      penX = x;
      penY += RoundEven((size_ + kerningHeight_) * scale);
      continue;
    }
    const GlyphEntry* entry = EntryFor(*p);
    if (entry && entry->texture) {
      sprite_->SetTexture(entry->texture);
      sprite_->SetTextureRect(0, 0, entry->width, entry->height);
      sprite_->RenderEx(penX + entry->left, penY + size_ - entry->top, 0, scale);
    }
    // Each step is scaled and then rounded: advance 7, kerning 1 and scale 1.5 give 12.
    penX += RoundEven((AdvanceFrom(*p, entry) + kerningWidth_) * scale);
  }
}

void TrueTypeFont::SetColor(DWORD argb, int vertex) {
  // A vertex of -1 means all four; colors_ keeps what was set so GetColor can answer without the
  // sprite.
  if (vertex < -1 || vertex > 3) return;
  std::lock_guard<std::mutex> lock(mutex_);
  sprite_->SetColor(argb, vertex);
  for (int i = 0; i < 4; ++i) {
    if (vertex == -1 || vertex == i) colors_[i] = argb;
  }
}

DWORD TrueTypeFont::GetColor(int vertex) {
  if (vertex < 0 || vertex > 3) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  return colors_[vertex];
}

SIZE TrueTypeFont::GetTextSize(const char16_t* text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The height starts at one line and gains a line step per break. The width is the widest line,
  // with each unit counting its kerning, the last one too.
  SIZE result = {0, static_cast<LONG>(size_)};
  float lineWidth = 0;
  LONG widest = 0;
  for (const char16_t* p = text ? text : u""; *p; ++p) {
    if (IsLineBreak(*p)) {
      result.cy += static_cast<LONG>(kerningHeight_ + size_);
      widest = std::max(widest, static_cast<LONG>(lineWidth));
      lineWidth = 0;
    } else {
      lineWidth += AdvanceOf(*p) + kerningWidth_;
    }
  }
  result.cx = std::max(widest, static_cast<LONG>(lineWidth));
  return result;
}

char16_t TrueTypeFont::GetCharacterFromPos(const char16_t* text, float x, float y) {
  if (!text) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  float lineX = 0, lineY = 0;
  for (const char16_t* p = text; *p; ++p) {
    if (IsLineBreak(*p)) {
      lineY += size_ + kerningHeight_;
      lineX = 0;
      // The unit after a break is taken as a character, even another break.
      if (!*++p) return 0;
    }
    float advance = AdvanceOf(*p);
    // A unit is hit when the point lies in its box, with one pixel of slack to the right and
    // below, measured from the text's origin.
    if (lineX < x && x <= lineX + advance + 1 && lineY < y && y <= lineY + size_ + 1) return *p;
    lineX += advance + kerningWidth_;
  }
  return 0;
}

void TrueTypeFont::SetKerningWidth(float kerning) {
  std::lock_guard<std::mutex> lock(mutex_);
  kerningWidth_ = kerning;
}

void TrueTypeFont::SetKerningHeight(float kerning) {
  std::lock_guard<std::mutex> lock(mutex_);
  kerningHeight_ = kerning;
}

float TrueTypeFont::GetKerningWidth() {
  std::lock_guard<std::mutex> lock(mutex_);
  return kerningWidth_;
}

float TrueTypeFont::GetKerningHeight() {
  std::lock_guard<std::mutex> lock(mutex_);
  return kerningHeight_;
}

float TrueTypeFont::GetFontSize() {
  std::lock_guard<std::mutex> lock(mutex_);
  return size_;
}
