/*
 * Turns UTF-16 units into textures and lays them out on a fixed grid. SlotFor caches a glyph on
 * first use through Cache, which asks GDI for the glyph bitmap and has ConvertToTexture copy it
 * into white pixels whose alpha holds the coverage. DrawRun and CountBreaks move the pen in the
 * same way, one drawing and one counting, so line counts match what is drawn. The stored text is
 * kept as paragraphs by Store, and DrawStored passes over those outside the visible band. The
 * public methods other than the constructor take the font's mutex; the private helpers expect it
 * held.
 */
#include "kit/text/gdi_glyph_font.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/win/win_dc.h"
#include "platform/win/win_text.h"

namespace {

// CR and LF each count as a break, so a CRLF pair moves the pen down two lines.
bool IsLineBreak(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

// Nearest integer, halves to the even neighbour.
float RoundEven(float value) { return std::nearbyint(value); }

// A MAT2 entry is {fract, value}, so {0, 1} is 1.0: the glyph is neither scaled nor rotated.
const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// GDI's 65 grey levels as alpha.
uint32_t GrayAlpha(uint8_t level) { return level >= 64 ? 255u : level * 4u; }

// Two passes, one for the length and one to convert, with the calling thread's ANSI code page; an
// empty text or a failed conversion gives an empty string.
std::u16string ToWide(const std::string& text) {
  if (text.empty()) return std::u16string();
  int units = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()),
                                  nullptr, 0);
  if (units <= 0) return std::u16string();
  std::u16string wide(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], units);
  return wide;
}

}  // namespace

// hgeCreate takes an engine reference, which the destructor releases; the sprite gets each glyph's
// texture only as DrawRun draws it.
GdiGlyphFont::GdiGlyphFont(const char* face, int size, bool bold, bool italic, bool antialias,
                           bool boxed, int boxWidth, int boxHeight)
    : glyphs_(kSlotCount),
      format_(antialias ? GGO_GRAY8_BITMAP : GGO_BITMAP),
      size_(static_cast<float>(size)),
      engine_(hgeCreate(HGE_VERSION)),
      sprite_(new EngineSprite(0, 0, 0, 0, 0)),
      boxed_(boxed),
      boxWidth_(boxWidth),
      boxHeight_(boxHeight) {
  sprite_->SetColor(0xFFFFFFFF);

  HWND window = engine_->System_GetState(HGE_HWND);
  HDC windowDc = GetDC(window);
  dc_ = CreateCompatibleDC(windowDc);
  // Only the memory DC is kept. When it cannot be made, font_ stays null and Cache returns at
  // once, so nothing gets rasterised.
  if (windowDc) ReleaseDC(window, windowDc);
  if (!dc_) return;

  SetMapMode(dc_, MM_TEXT);
  SetTextColor(dc_, 0xFFFFFF);
  SetBkColor(dc_, 0);
  // A negative height asks GDI for a character height of size pixels, leaving out internal
  // leading. When the metrics fail, ascent_ stays 0.
  font_ = CreateFontA(-size, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE, FALSE,
                      FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
  if (!font_) return;
  SelectObject(dc_, font_);
  TEXTMETRICA metrics;
  if (GetTextMetricsA(dc_, &metrics)) ascent_ = metrics.tmAscent;
}

GdiGlyphFont::~GdiGlyphFont() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Slots never touched hold texture 0 and are passed over.
  glyphs_.ForEachMade([this](GdiGlyph& glyph) {
    if (glyph.texture) engine_->Texture_Free(glyph.texture);
  });
  // The DC first: GDI keeps a font that is still selected into a DC.
  if (dc_) DeleteDC(dc_);
  if (font_) DeleteObject(font_);
  sprite_.reset();
  engine_->Release();
}

void GdiGlyphFont::ConvertToTexture(HTEXTURE texture, const GLYPHMETRICS& metrics,
                                    const uint8_t* bits, size_t bytes) {
  uint32_t* pixels = engine_->Texture_Lock(texture, false);
  if (!pixels) return;
  // The engine's reported width is the row stride, and the whole reported area is cleared before
  // the black box is written.
  int stride = engine_->Texture_GetWidth(texture);
  int height = engine_->Texture_GetHeight(texture);
  std::fill(pixels, pixels + static_cast<size_t>(stride) * height, 0u);

  size_t width = metrics.gmBlackBoxX;
  size_t rows = metrics.gmBlackBoxY;
  bool mono = format_ == GGO_BITMAP;
  // GDI pads each row to 4 bytes. In mono, width 20 gives (20+31)/32*4 = 4 bytes; in grey, width
  // 10 gives 12 bytes.
  size_t pitch = mono ? ((width + 31) / 32) * 4 : ((width + 3) / 4) * 4;
  // When there are no bits or the buffer is short, the texture stays fully transparent.
  if (bits && pitch * rows <= bytes) {
    for (size_t row = 0; row < rows; ++row) {
      const uint8_t* source = bits + row * pitch;
      uint32_t* target = pixels + row * stride;
      for (size_t column = 0; column < width; ++column) {
        if (mono) {
          // The most significant bit comes first: column 9 is byte 1, bit 6.
          bool set = (source[column / 8] >> (7 - column % 8)) & 1;
          target[column] = set ? 0xFFFFFFFFu : 0;
        } else {
          // The colour is white and the grey level becomes alpha, so the sprite colour tints the
          // glyph. Level 32 gives alpha 128.
          target[column] = (GrayAlpha(source[column]) << 24) | 0xFFFFFFu;
        }
      }
    }
  }
  engine_->Texture_Unlock(texture);
}

void GdiGlyphFont::Cache(char16_t unit) {
  // A slot left without a texture is tried again at the next lookup.
  if (!font_ || unit >= 0xFFFF) return;
  GLYPHMETRICS metrics{};
  // With a zero buffer size, GDI returns the number of bytes needed and fills only the metrics.
  DWORD size = GetGlyphOutlineW(dc_, unit, format_, &metrics, 0, nullptr, &kIdentity);
  if (size == GDI_ERROR) return;
  HTEXTURE texture = engine_->Texture_Create(static_cast<int>(metrics.gmBlackBoxX),
                                             static_cast<int>(metrics.gmBlackBoxY));
  if (!texture) return;

  std::vector<uint8_t> bits;
  if (size > 0) {
    bits.resize(size);
    // A failed second call leaves a blank texture stored, so this unit is not tried again.
    if (GetGlyphOutlineW(dc_, unit, format_, &metrics, size, bits.data(), &kIdentity) != size) {
      bits.clear();
    }
  }
  ConvertToTexture(texture, metrics, bits.empty() ? nullptr : bits.data(), bits.size());

  GdiGlyph& glyph = glyphs_[unit];
  glyph.texture = texture;
  glyph.width = static_cast<float>(metrics.gmBlackBoxX);
  glyph.height = static_cast<float>(metrics.gmBlackBoxY);
  // GDI's cell of a glyph may be wider than the grid's: a synthesized bold glyph is one pixel wider,
  // with a cell to match. The glyph stands so that its cell ends where the grid's does: its trailing
  // blank column stays at the end of the measured width, where the caret after it is drawn.
  const float overflow = std::max(0.0f, static_cast<float>(metrics.gmCellIncX) - GridAdvance(unit));
  glyph.offsetX = static_cast<float>(-metrics.gmptGlyphOrigin.x) + overflow;
  // Render puts the glyph at penY + ascent - originY. With ascent 14 and origin y 12, it sits 2
  // pixels below the line top.
  glyph.offsetY = static_cast<float>(metrics.gmptGlyphOrigin.y - ascent_);
}

const GdiGlyphFont::GdiGlyph* GdiGlyphFont::SlotFor(char16_t unit) {
  if (unit >= 0xFFFF) return nullptr;
  // The slot is returned even when Cache failed, so callers test its texture.
  if (!glyphs_[unit].texture) Cache(unit);
  return &glyphs_[unit];
}

// Size 13 gives RoundEven(6.5) = 6 below U+2000 and size 15 gives 8; from U+2000 on, the advance
// is the full size.
float GdiGlyphFont::GridAdvance(char16_t unit) const { return unit >= 0x2000 ? size_ : RoundEven(size_ / 2); }

// The grid fixes the advance. SlotFor is called only so that measuring a glyph caches it too.
float GdiGlyphFont::Advance(char16_t unit) {
  SlotFor(unit);
  return GridAdvance(unit);
}

float GdiGlyphFont::DrawRun(float x, float y, const char16_t* text) {
  float penX = x, penY = y;
  for (const char16_t* p = text; *p; ++p) {
    if (IsLineBreak(*p)) {
      penX = x;
      penY += LineStep();
      continue;
    }
    const GdiGlyph* glyph = SlotFor(*p);
    if (glyph && glyph->texture) {
      sprite_->SetTexture(glyph->texture);
      sprite_->SetTextureRect(0, 0, glyph->width, glyph->height);
      sprite_->Render(penX - glyph->offsetX, penY - glyph->offsetY);
    }
    penX += Advance(*p) + kerningWidth_;
    // The test comes after the advance, so a glyph that starts inside the box but passes its edge
    // stays on this line. With box 100 and advance 16, the seventh glyph runs from 96 to 112 and
    // the clip cuts it.
    if (boxed_ && boxWidth_ > 0 && penX >= x + boxWidth_) {
      penX = x;
      penY += LineStep();
    }
  }
  // This is the y of the last line drawn, after any final break.
  return penY;
}

void GdiGlyphFont::DrawStored(float x, float y, float visibleTop, float visibleBottom) {
  float penY = y;
  for (const Paragraph& paragraph : paragraphs_) {
    // Later paragraphs lie lower still, so the loop can stop here.
    if (penY > visibleBottom) return;
    // A paragraph with n breaks spans n + 1 lines. A skipped one moves the pen by its stored break
    // count, just as DrawRun would.
    if (penY + LineStep() * static_cast<float>(paragraph.lines + 1) >= visibleTop) {
      penY = DrawRun(x, penY, paragraph.text.c_str());
    } else {
      for (int i = 0; i < paragraph.lines; ++i) penY += LineStep();
    }
  }
}

int GdiGlyphFont::CountBreaks(float x0, const char16_t* text) {
  int breaks = 0;
  float penX = x0;
  for (const char16_t* p = text; *p; ++p) {
    if (IsLineBreak(*p)) {
      penX = x0;
      ++breaks;
      continue;
    }
    penX += Advance(*p) + kerningWidth_;
    if (boxed_ && boxWidth_ > 0 && penX >= x0 + boxWidth_) {
      penX = x0;
      ++breaks;
    }
  }
  return breaks;
}

void GdiGlyphFont::ClipToBox(float x, float y) {
  // The box is clipped at whole pixels, with x and y truncated.
  engine_->Gfx_SetClipping(static_cast<int>(x), static_cast<int>(y), boxWidth_, boxHeight_);
}

int GdiGlyphFont::CountLineBreaks(float x0, float, const char16_t* text) {
  if (!text) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  return CountBreaks(x0, text);
}

void GdiGlyphFont::Render(float x, float y) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::all_of(paragraphs_.begin(), paragraphs_.end(), [](const Paragraph& p) { return p.text.empty(); })) return;
  constexpr float kEverywhere = std::numeric_limits<float>::infinity();
  if (!boxed_) {
    DrawStored(x, y, -kEverywhere, kEverywhere);
    return;
  }
  float top = lineCount > 0 && firstLine > 0 ? y - LineStep() * firstLine : y;
  ClipToBox(x, y);
  // Two lines' margin either side: a glyph may stand a little outside its line.
  DrawStored(x, top, y - 2 * LineStep(), y + static_cast<float>(boxHeight_) + 2 * LineStep());
  // In HGE, a zero width and height reset clipping to the whole screen.
  engine_->Gfx_SetClipping(0, 0, 0, 0);
}

void GdiGlyphFont::RenderText(float x, float y, const char16_t* text) {
  if (!text) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!boxed_) {
    DrawRun(x, y, text);
    return;
  }
  // This overwrites lineCount with the given text's breaks, so it no longer describes the stored
  // text.
  lineCount = CountBreaks(x, text);
  float top = lineCount > 10 ? y - LineStep() * (lineCount - 10) : y;
  ClipToBox(x, y);
  DrawRun(x, top, text);
  engine_->Gfx_SetClipping(0, 0, 0, 0);
}

void GdiGlyphFont::SetText(const char* text) {
  std::lock_guard<std::mutex> lock(mutex_);
  paragraphs_.clear();
  storedLines_ = 0;
  if (text && *text) Store(ToWide(text));
  if (boxed_) lineCount = storedLines_;
}

void GdiGlyphFont::AppendText(const char* text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A null text is treated as an empty one. Store still adds an empty paragraph for it, and that
  // paragraph starts a piece of its own.
  Store(ToWide(text ? text : ""));
}

// Paragraphs lie side by side: each after the first starts at the left edge, so each is laid out alone.
void GdiGlyphFont::Store(std::u16string text) {
  bool startsPiece = true;
  // A last paragraph that does not end in a break is taken off and put before the new text,
  // keeping its startsPiece flag. Storing "ab" and then "cd" gives one paragraph "abcd" in the
  // first piece.
  if (!paragraphs_.empty() && !paragraphs_.back().text.empty() && !IsLineBreak(paragraphs_.back().text.back())) {
    Paragraph& open = paragraphs_.back();
    text.insert(0, open.text);
    startsPiece = open.startsPiece;
    storedLines_ -= open.lines;
    paragraphs_.pop_back();
  }
  size_t from = 0;
  do {
    // Each paragraph ends after its CR or LF, so "a\r\nb" becomes "a\r", "\n" and "b".
    const size_t lineBreak = text.find_first_of(u"\r\n", from);
    const size_t end = lineBreak == std::u16string::npos ? text.size() : lineBreak + 1;
    Paragraph paragraph{text.substr(from, end - from), 0, startsPiece};
    // A paragraph always starts at the left edge, so its breaks are counted from x0 = 0.
    paragraph.lines = CountBreaks(0, paragraph.text.c_str());
    storedLines_ += paragraph.lines;
    paragraphs_.push_back(std::move(paragraph));
    startsPiece = false;
    from = end;
  } while (from < text.size());
  if (boxed_) lineCount = storedLines_;
}

void GdiGlyphFont::DropFirstPiece() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (paragraphs_.empty()) return;
  // It drops the front paragraph and any after it up to the next one that starts a piece.
  do {
    storedLines_ -= paragraphs_.front().lines;
    paragraphs_.pop_front();
  } while (!paragraphs_.empty() && !paragraphs_.front().startsPiece);
  if (boxed_) lineCount = storedLines_;
}

void GdiGlyphFont::SetColor(DWORD argb, int vertex) {
  // Vertex -1 sets all four corners; any value outside -1 to 3 is ignored before the lock is
  // taken.
  if (vertex < -1 || vertex > 3) return;
  std::lock_guard<std::mutex> lock(mutex_);
  sprite_->SetColor(argb, vertex);
  for (int i = 0; i < 4; ++i) {
    if (vertex == -1 || vertex == i) colors_[i] = argb;
  }
}

DWORD GdiGlyphFont::GetColor(int vertex) {
  if (vertex < 0 || vertex > 3) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  return colors_[vertex];
}

SIZE GdiGlyphFont::GetTextSize(const char16_t* text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The height starts at one size, without kerning, and grows by LineStep for each break. Nothing
  // wraps, even when the font is boxed. "ab\ncd" at size 16 with no kerning measures 16 by 32.
  SIZE result = {0, static_cast<LONG>(size_)};
  float lineWidth = 0, widest = 0;
  for (const char16_t* p = text ? text : u""; *p; ++p) {
    if (IsLineBreak(*p)) {
      result.cy += static_cast<LONG>(LineStep());
      widest = std::max(widest, lineWidth);
      lineWidth = 0;
    } else {
      lineWidth += Advance(*p) + kerningWidth_;
    }
  }
  result.cx = static_cast<LONG>(std::max(widest, lineWidth));
  return result;
}

char16_t GdiGlyphFont::GetCharacterFromPos(const char16_t* text, float x, float y) {
  if (!text) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  float lineX = 0, lineY = 0;
  for (const char16_t* p = text; *p; ++p) {
    if (IsLineBreak(*p)) {
      lineY += LineStep();
      lineX = 0;
      // The unit after a break is taken as a character, even another break.
      if (!*++p) return 0;
    }
    float advance = Advance(*p);
    // Hits are taken in (lineX, lineX + advance] and (lineY, lineY + size], measured from the
    // text's origin. The kerning gap between glyphs hits nothing.
    if (lineX < x && x <= lineX + advance && lineY < y && y <= lineY + size_) return *p;
    lineX += advance + kerningWidth_;
  }
  return 0;
}

float GdiGlyphFont::GetCharacterAdvance(char16_t unit) {
  std::lock_guard<std::mutex> lock(mutex_);
  return Advance(unit);
}

void GdiGlyphFont::CacheGlyph(char16_t unit) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The glyph is rasterised ahead of use; 0xFFFF has no slot and is ignored.
  if (unit < 0xFFFF && !glyphs_[unit].texture) Cache(unit);
}

void GdiGlyphFont::SetKerningWidth(float kerning) {
  std::lock_guard<std::mutex> lock(mutex_);
  kerningWidth_ = kerning;
}

void GdiGlyphFont::SetKerningHeight(float kerning) {
  std::lock_guard<std::mutex> lock(mutex_);
  kerningHeight_ = kerning;
}

float GdiGlyphFont::GetKerningWidth() {
  std::lock_guard<std::mutex> lock(mutex_);
  return kerningWidth_;
}

float GdiGlyphFont::GetKerningHeight() {
  std::lock_guard<std::mutex> lock(mutex_);
  return kerningHeight_;
}

float GdiGlyphFont::GetFontSize() {
  std::lock_guard<std::mutex> lock(mutex_);
  return size_;
}
