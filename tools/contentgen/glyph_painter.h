#pragma once
// Text on canvases through FreeType, with an optional outline, for captions, digits and labels.
// Text is UTF-16; characters outside the basic plane are not used by the content.

#include <string>
#include <string_view>

#include "tools/contentgen/canvas.h"

struct TextStyle {
  float size = 16;        // pixel size of the em square
  Rgba colour = {1, 1, 1, 1};
  Rgba bottomColour = {};  // when its alpha is not 0, the text shades from colour (top) to this
  Rgba outline = {};       // drawn when outlineWidth > 0
  float outlineWidth = 0;
  bool bold = false;
};

enum class TextAlign { Left, Centre, Right };

class GlyphPainter {
 public:
  // Throws std::runtime_error when the font cannot be opened.
  explicit GlyphPainter(const std::string& fontFile);
  ~GlyphPainter();
  GlyphPainter(const GlyphPainter&) = delete;
  GlyphPainter& operator=(const GlyphPainter&) = delete;

  float Measure(std::u16string_view text, const TextStyle& style);
  // Draws one line of text whose vertical middle is at y; x is its left edge, centre or right edge.
  void Draw(Canvas& canvas, std::u16string_view text, float x, float y, const TextStyle& style,
            TextAlign align = TextAlign::Centre);

 private:
  struct Impl;
  Impl* impl_;
};
