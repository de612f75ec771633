#pragma once
// Chinese text in glyphs that GDI rasterises: each UTF-16 unit becomes an engine texture the first
// time it is drawn or measured and stays for the font's life. Text is laid out on a fixed grid (half
// the size below U+2000, the full size from there up). A font may hold a stored text of its own (code
// page 936) and, in box mode, wraps at the box width, clips to the box and scrolls by whole lines.
// A font whose DC or GDI font could not be made answers every operation and draws nothing.
// One lock per font serialises its operations: it may be built on one thread and used on another.

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "kit/engine/engine_sprite.h"
#include "kit/text/glyph_slots.h"
#include "platform/engine/reefcore.h"
#include "platform/gdi/gdi.h"
#include "platform/win/wintypes.h"

class GdiGlyphFont final {
 public:
  struct GdiGlyph {
    HTEXTURE texture;  // 0: not rasterised yet
    float width;       // black box
    float height;
    float offsetX;     // -origin x, plus what GDI's cell of the glyph exceeds the grid by
    float offsetY;     // origin y - ascent
  };
  // Units 0x0000-0xFFFE have a slot; 0xFFFF has none.
  static constexpr int kSlotCount = 65535;

  GdiGlyphFont(const char* face, int size, bool bold, bool italic, bool antialias, bool boxed,
               int boxWidth, int boxHeight);
  ~GdiGlyphFont();
  GdiGlyphFont(const GdiGlyphFont&) = delete;
  GdiGlyphFont& operator=(const GdiGlyphFont&) = delete;

  // Draws the stored text (boxed: clipped to the box, from firstLine on).
  void Render(float x, float y);
  // Draws the given text (boxed: clipped to the box, showing its last eleven lines).
  void RenderText(float x, float y, const char16_t* text);
  // Stores a code page 936 text as one piece (none for an empty text); boxed, counts its lines into
  // lineCount.
  void SetText(const char* text);
  // Adds a code page 936 text after the stored one as a piece of its own (an empty one for an empty
  // text; a text that goes on a last line left open joins that line's piece); boxed, lineCount counts
  // the stored text's lines again. Only the new text is laid out.
  void AppendText(const char* text);
  // Lets the oldest piece of the stored text go; boxed, lineCount counts the rest.
  void DropFirstPiece();
  void SetColor(DWORD argb, int vertex = -1);
  DWORD GetColor(int vertex);
  SIZE GetTextSize(const char16_t* text);
  char16_t GetCharacterFromPos(const char16_t* text, float x, float y);
  void SetKerningWidth(float kerning);
  void SetKerningHeight(float kerning);
  float GetKerningWidth();
  float GetKerningHeight();
  float GetFontSize();

  float GetCharacterAdvance(char16_t unit);
  void CacheGlyph(char16_t unit);
  int CountLineBreaks(float x0, float y0, const char16_t* text);

  // Line breaks (CR, LF and wraps) of the text last counted.
  int lineCount = 0;
  // First line of the stored text shown in box mode; owners write it to scroll.
  int firstLine = 0;

 private:
  // Expect the lock held.
  void Cache(char16_t unit);
  const GdiGlyph* SlotFor(char16_t unit);  // cached as needed; null for 0xFFFF
  float Advance(char16_t unit);
  float GridAdvance(char16_t unit) const;
  float LineStep() const { return kerningHeight_ + size_; }
  // Returns the pen's y after the run.
  float DrawRun(float x, float y, const char16_t* text);
  // The stored text from (x, y), leaving out paragraphs that lie wholly outside [visibleTop, visibleBottom].
  void DrawStored(float x, float y, float visibleTop, float visibleBottom);
  void Store(std::u16string text);
  int CountBreaks(float x0, const char16_t* text);
  void ClipToBox(float x, float y);
  void ConvertToTexture(HTEXTURE texture, const GLYPHMETRICS& metrics, const uint8_t* bits,
                        size_t bytes);

  std::mutex mutex_;
  GlyphSlots<GdiGlyph> glyphs_;
  UINT format_ = GGO_BITMAP;
  int32_t ascent_ = 0;
  float size_ = 0;
  float kerningWidth_ = 0;
  float kerningHeight_ = 0;
  HGE* engine_;
  std::unique_ptr<EngineSprite> sprite_;
  DWORD colors_[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  bool boxed_ = false;
  int32_t boxWidth_ = 0;
  int32_t boxHeight_ = 0;
  // The stored text in UTF-16, converted once when stored, in paragraphs that each end after a line
  // break (the last may have none), so that drawing can pass over those outside the box and the oldest
  // piece can go without the rest being laid out again.
  struct Paragraph {
    std::u16string text;
    int lines;         // line breaks in it, wraps included
    bool startsPiece;  // the first paragraph of a SetText or AppendText
  };
  std::deque<Paragraph> paragraphs_;
  int storedLines_ = 0;  // the paragraphs' lines
};
