/*
 * Turns UTF-16 text into pixels on a Canvas through FreeType. The constructor opens the library
 * and one font face, kept in Impl, and the destructor frees both. Every rendered glyph first sets
 * the face's pixel size from its style, so the face is state shared by all calls. RenderGlyph
 * loads, optionally emboldens and renders one character into its own coverage copy. Measure adds
 * up the advances, while Draw builds one mask for the whole line, grows an outline from it, and
 * blends the outline and then the fill into the canvas.
 */
#include "tools/contentgen/glyph_painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

struct GlyphPainter::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

namespace {

// One rendered glyph: coverage bytes and placement relative to the pen on the baseline.
struct Glyph {
  int left = 0, top = 0, width = 0, rows = 0;
  float advance = 0;
  std::vector<uint8_t> coverage;
};

// If a character fails to load, it returns an empty glyph with no advance; if it fails to render,
// it keeps the advance but has no coverage, so the pen still moves. Each char16_t is loaded as one
// character code on its own.
Glyph RenderGlyph(FT_Face face, char16_t ch, const TextStyle& style) {
  Glyph g;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(style.size)));
  if (FT_Load_Char(face, ch, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  FT_Pos extra = 0;
  if (style.bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The strength is in 26.6 units, size / 18 pixels: size 18 gives 64, one pixel. It is added to
    // the advance, so the pen steps over the widened glyph.
    extra = static_cast<FT_Pos>(style.size * 64 / 18);
    FT_Outline_Embolden(&slot->outline, extra);
  }
  g.advance = (slot->advance.x + extra) / 64.0f;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
  for (int r = 0; r < g.rows; ++r) {
    // Rows are copied one at a time, because a bitmap's pitch can be wider than its width.
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    std::copy(src, src + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(r) * g.width);
  }
  return g;
}

}  // namespace

// A constructor that throws gets no destructor call, so each failure path frees what was already
// made.
GlyphPainter::GlyphPainter(const std::string& fontFile) : impl_(new Impl) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    delete impl_;
    throw std::runtime_error("FreeType cannot start");
  }
  if (FT_New_Face(impl_->library, fontFile.c_str(), 0, &impl_->face) != 0) {
    FT_Done_FreeType(impl_->library);
    delete impl_;
    throw std::runtime_error("cannot open font " + fontFile);
  }
}

GlyphPainter::~GlyphPainter() {
  FT_Done_Face(impl_->face);
  FT_Done_FreeType(impl_->library);
  delete impl_;
}

// Each glyph is fully rendered just to read its advance; no kerning is applied.
float GlyphPainter::Measure(std::u16string_view text, const TextStyle& style) {
  float width = 0;
  for (char16_t ch : text) width += RenderGlyph(impl_->face, ch, style).advance;
  return width;
}

void GlyphPainter::Draw(Canvas& canvas, std::u16string_view text, float x, float y, const TextStyle& style,
                        TextAlign align) {
  std::vector<Glyph> glyphs;
  float width = 0;
  for (char16_t ch : text) {
    glyphs.push_back(RenderGlyph(impl_->face, ch, style));
    width += glyphs.back().advance;
  }
  // The size is set again here because empty text renders no glyph, and the metrics below must
  // still match the style.
  FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(std::lround(style.size)));
  float ascent = impl_->face->size->metrics.ascender / 64.0f;
  float descent = impl_->face->size->metrics.descender / 64.0f;
  // FreeType's descender is negative, so this centres the line box on y. An ascent of 20 and a
  // descent of -5 put the baseline at y + 7.5, so the box runs from y - 12.5 to y + 12.5.
  float baseline = y + (ascent + descent) * 0.5f;
  float left = align == TextAlign::Left ? x : (align == TextAlign::Centre ? x - width * 0.5f : x - width);

  // The whole line's coverage in one mask, so that the outline is drawn under every glyph.
  int pad = static_cast<int>(std::ceil(style.outlineWidth)) + 2;
  int maskLeft = static_cast<int>(std::floor(left)) - pad;
  int maskTop = static_cast<int>(std::floor(baseline - ascent)) - pad;
  // Beyond the outline padding, the mask gets an extra size of width and half a size of height,
  // for glyph ink that reaches past the advance or the box.
  int maskW = static_cast<int>(std::ceil(width)) + 2 * pad + static_cast<int>(style.size);
  int maskH = static_cast<int>(std::ceil(ascent - descent)) + 2 * pad + static_cast<int>(style.size * 0.5f);
  std::vector<float> mask(static_cast<size_t>(maskW) * maskH, 0.0f);
  float pen = left;
  for (const Glyph& g : glyphs) {
    int gx = static_cast<int>(std::lround(pen)) + g.left - maskLeft;
    int gy = static_cast<int>(std::lround(baseline)) - g.top - maskTop;
    for (int r = 0; r < g.rows; ++r) {
      for (int c = 0; c < g.width; ++c) {
        int mx = gx + c, my = gy + r;
        // Ink outside the mask is dropped, and where glyphs overlap their coverage is added and
        // capped at 1.
        if (mx < 0 || my < 0 || mx >= maskW || my >= maskH) continue;
        float& m = mask[static_cast<size_t>(my) * maskW + mx];
        m = std::min(1.0f, m + g.coverage[static_cast<size_t>(r) * g.width + c] / 255.0f);
      }
    }
    pen += g.advance;
  }
  float top = baseline - ascent, bottom = baseline - descent;
  auto fillColour = [&](int py) {
    // A bottom colour with zero alpha means one flat colour. Otherwise each row mixes from the top
    // colour to the bottom colour across the line box.
    if (style.bottomColour.a <= 0) return style.colour;
    float t = std::clamp((py - top) / std::max(1.0f, bottom - top), 0.0f, 1.0f);
    return style.colour.Mix(style.bottomColour, t);
  };
  if (style.outlineWidth > 0) {
    // Each outline pixel takes the strongest coverage within outlineWidth + 0.5, weakened near
    // that edge. With a width of 2, a neighbour 1 away counts in full and one 2 away counts half.
    // A row stops early once the best value reaches 1.
    int r = static_cast<int>(std::ceil(style.outlineWidth));
    std::vector<float> outline(mask.size(), 0.0f);
    for (int my = 0; my < maskH; ++my) {
      for (int mx = 0; mx < maskW; ++mx) {
        float best = 0;
        for (int dy = -r; dy <= r && best < 1; ++dy) {
          for (int dx = -r; dx <= r; ++dx) {
            float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (dist > style.outlineWidth + 0.5f) continue;
            int sx = mx + dx, sy = my + dy;
            if (sx < 0 || sy < 0 || sx >= maskW || sy >= maskH) continue;
            float falloff = std::min(1.0f, style.outlineWidth + 0.5f - dist);
            best = std::max(best, mask[static_cast<size_t>(sy) * maskW + sx] * falloff);
          }
        }
        outline[static_cast<size_t>(my) * maskW + mx] = best;
      }
    }
    // The outline is blended first and the fill over it, so the outline only shows around the
    // glyphs.
    for (int my = 0; my < maskH; ++my)
      for (int mx = 0; mx < maskW; ++mx)
        canvas.Blend(maskLeft + mx, maskTop + my, style.outline, outline[static_cast<size_t>(my) * maskW + mx]);
  }
  for (int my = 0; my < maskH; ++my)
    for (int mx = 0; mx < maskW; ++mx)
      canvas.Blend(maskLeft + mx, maskTop + my, fillColour(maskTop + my), mask[static_cast<size_t>(my) * maskW + mx]);
}
