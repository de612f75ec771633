#pragma once
// What the painters share: the CJK font and the few recurring pieces of the game's look (panels,
// buttons, captions), so that the HUD and the dialogs match.

#include <string>
#include <string_view>

#include "tools/contentgen/canvas.h"
#include "tools/contentgen/glyph_painter.h"

class Studio {
 public:
  explicit Studio(const std::string& fontFile) : text_(fontFile) {}

  GlyphPainter& Text() { return text_; }

  // A rounded panel with a vertical gradient, a border and a light inner edge.
  void Panel(Canvas& canvas, float x, float y, float w, float h, Rgba top, Rgba bottom, Rgba border,
             float radius = 10, float borderWidth = 3);
  // A caption in the game's style: bold, light top to warm bottom, dark outline.
  void Caption(Canvas& canvas, std::u16string_view text, float x, float y, float size,
               TextAlign align = TextAlign::Centre, Rgba colour = Rgba::Hex(0xFFFFF6D8),
               Rgba bottom = Rgba::Hex(0xFFFFC640));
  // Plain label text with a thin outline.
  void Label(Canvas& canvas, std::u16string_view text, float x, float y, float size, Rgba colour,
             TextAlign align = TextAlign::Left);
  // A button strip of four frames side by side (normal, mouse over, pressed, disabled), each w x h.
  Canvas ButtonStrip(int w, int h, std::u16string_view caption, Rgba base);
  // A square check box with an optional tick, drawn at (x, y) with side s.
  void CheckBox(Canvas& canvas, float x, float y, float s, bool ticked);

 private:
  GlyphPainter text_;
};
