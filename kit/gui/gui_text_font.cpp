/*
 * Adapts a TextFont to Guichan's font interface. Each string Guichan passes in is converted to
 * UTF-16 with the system's ANSI code page before it is measured or drawn. Positions inside a
 * string come from adding up the widths of single characters, and a two-byte character counts as
 * one.
 */
#include "kit/gui/gui_text_font.h"

#include <guichan/cliprectangle.hpp>
#include <guichan/color.hpp>

#include "platform/win/win_text.h"

namespace {

std::u16string ToWide(const std::string& text) {
  // With no buffer, the first call returns the size in UTF-16 units including the terminator. For
  // "ab" that is 3; the buffer takes 3 units and the terminator is cut after the second call. A
  // result of 0 (failure) or 1 (empty input) gives an empty string.
  int units = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (units <= 1) return std::u16string();
  std::u16string wide(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], units);
  wide.resize(static_cast<size_t>(units - 1));
  return wide;
}

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

GuiTextFont::GuiTextFont(const std::string& fontFile, float size)
    : font_(TextFont::Create(fontFile.c_str(), size)) {}

GuiTextFont::~GuiTextFont() { TextFont::Release(font_); }

TextFont* GuiTextFont::GetTextFont() { return font_; }

int GuiTextFont::TextWidth(const std::u16string& text) const {
  return font_ ? static_cast<int>(font_->GetTextSize(text.c_str()).cx) : 0;
}

// Without a TextFont, TextWidth is 0, so every string is 1 pixel wide.
int GuiTextFont::getWidth(const std::string& text) const { return TextWidth(ToWide(text)) + 1; }

int GuiTextFont::getHeight() const { return font_ ? static_cast<int>(font_->GetFontSize()) : 0; }

int GuiTextFont::getStringIndexAt(const std::string& text, int x) const {
  int sum = 0;
  size_t index = 0;
  while (index < text.size()) {
    // A lead byte followed by another byte starts a two-byte character. A lead byte at the very
    // end counts as a single byte.
    size_t length =
        IsLeadByte(static_cast<unsigned char>(text[index])) && index + 1 < text.size() ? 2 : 1;
    sum += TextWidth(ToWide(text.substr(index, length)));
    // Each character is measured alone. With characters 8 pixels wide and x = 10, the sum first
    // passes x at 16, on the second character, so that character's byte index is returned. An x
    // beyond the whole text gives the text's length.
    if (sum > x) return static_cast<int>(index);
    index += length;
  }
  return static_cast<int>(text.size());
}

void GuiTextFont::drawString(gcn::Graphics* graphics, const std::string& text, int x, int y) {
  if (!font_ || !graphics) return;
  const gcn::ClipRectangle& clip = graphics->getCurrentClipArea();
  // Guichan's coordinates are relative to the current clip area; adding its offset turns them into
  // screen pixels.
  x += clip.xOffset;
  y += clip.yOffset;
  std::u16string wide = ToWide(text);
  const gcn::Color& color = graphics->getColor();
  // The Guichan colour is packed as ARGB, one byte per channel, with alpha in the top byte.
  font_->SetColor((static_cast<DWORD>(color.a & 0xFF) << 24) |
                  (static_cast<DWORD>(color.r & 0xFF) << 16) |
                  (static_cast<DWORD>(color.g & 0xFF) << 8) | static_cast<DWORD>(color.b & 0xFF));
  font_->Render(static_cast<float>(x), static_cast<float>(y), wide.c_str());
}
