#pragma once
// A TextFont over a TrueType file: FreeType rasterises each glyph the first time it is used into an
// engine texture of its own, kept for the font's life; every glyph is drawn through one sprite.
// A font that did not load answers every operation: it draws nothing and measures by the fallback
// advances. One lock per font serialises its FreeType face and its glyph table, so a font made on one
// thread may be drawn and measured on another.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
#include <string>

#include "kit/engine/engine_sprite.h"
#include "kit/text/glyph_slots.h"
#include "kit/text/shared_font_file.h"
#include "kit/text/text_font.h"
#include "platform/engine/reefcore.h"

class TrueTypeFont : public TextFont {
 public:
  struct GlyphEntry {
    float left;    // the bitmap's left bearing
    float top;     // the bitmap's top bearing above the baseline
    float width;   // bitmap width in pixels
    float height;  // bitmap rows
    HTEXTURE texture;  // 0: not rasterised yet, or without ink
    bool blank;        // rasterised, and without ink: nothing to draw
  };

  TrueTypeFont();
  ~TrueTypeFont() override;
  TrueTypeFont(const TrueTypeFont&) = delete;
  TrueTypeFont& operator=(const TrueTypeFont&) = delete;

  // Face 0 of the file, read through the engine (with packet decoding off; the bytes are shared with
  // every other font of the same file) or else opened by FreeType from its path. Succeeds once. A file
  // that fails is named in *failure (when given), with the reason.
  bool Load(const char* fontFile, float size, std::string* failure = nullptr);

  void Release() override;
  void Print(float x, float y, const char16_t* format, ...) override;
  void Render(float x, float y, const char16_t* text) override;
  void RenderEx(float x, float y, const char16_t* text, float scale) override;
  void SetColor(DWORD argb, int vertex = -1) override;
  DWORD GetColor(int vertex) override;
  SIZE GetTextSize(const char16_t* text) override;
  char16_t GetCharacterFromPos(const char16_t* text, float x, float y) override;
  void SetKerningWidth(float kerning) override;
  void SetKerningHeight(float kerning) override;
  float GetKerningWidth() override;
  float GetKerningHeight() override;
  float GetFontSize() override;

  // The pen advance of one unit without kerning: to the right edge of its ink.
  float GetCharacterAdvance(char16_t unit);

 private:
  static constexpr int kPrintBufferUnits = 10240;

  // Expect the lock held.
  // Face 0 of the file into face_; on failure what went wrong with the file, else empty.
  std::string OpenFace(const char* fontFile);
  void CacheGlyph(FT_UInt index);
  GlyphEntry* EntryFor(char16_t unit);  // cached as needed; null without a glyph
  float AdvanceFrom(char16_t unit, const GlyphEntry* entry) const;
  float AdvanceOf(char16_t unit) { return AdvanceFrom(unit, EntryFor(unit)); }

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::shared_ptr<const SharedFontFile> fileBytes_;  // lives as long as the face
  HGE* engine_;
  std::unique_ptr<EngineSprite> sprite_;
  DWORD colors_[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  GlyphSlots<GlyphEntry> glyphs_;
  float kerningWidth_ = 0;
  float kerningHeight_ = 0;
  float size_ = 0;
};
