/*
 * Draws the shared UI pieces. Panel layers a rounded border, an inset gradient body and a faint
 * shine strip. Caption and Label each fill a TextStyle and draw through the studio's text
 * renderer, and ButtonStrip and CheckBox are built from Panel and Caption.
 */
#include "tools/contentgen/studio.h"

#include <algorithm>

void Studio::Panel(Canvas& canvas, float x, float y, float w, float h, Rgba top, Rgba bottom, Rgba border,
                   float radius, float borderWidth) {
  Path outer;
  outer.RoundRect(x, y, w, h, radius);
  canvas.Fill(outer, border);
  Path inner;
  // The body is inset by borderWidth and its radius shrinks by the same amount so the corners stay
  // concentric; the radius never goes below 0.
  inner.RoundRect(x + borderWidth, y + borderWidth, w - 2 * borderWidth, h - 2 * borderWidth,
                  std::max(0.0f, radius - borderWidth));
  canvas.Fill(inner, LinearGradient({0, y}, {0, y + h}, top, bottom));
  Path shine;
  // The shine is 18% of the panel height, held within 2..14 px, so h = 92 gives 14 px.
  shine.RoundRect(x + borderWidth + 2, y + borderWidth + 1, w - 2 * borderWidth - 4, std::clamp(h * 0.18f, 2.0f, 14.0f),
                  std::max(0.0f, radius - borderWidth - 1));
  canvas.Fill(shine, Rgba{1, 1, 1, 0.12f});
}

void Studio::Caption(Canvas& canvas, std::u16string_view text, float x, float y, float size, TextAlign align,
                     Rgba colour, Rgba bottom) {
  TextStyle style;
  style.size = size;
  style.colour = colour;
  style.bottomColour = bottom;
  style.outline = Rgba::Hex(0xE0301808);
  // The outline grows with the text size, at least 1.5 px; 24 px text gets 2 px.
  style.outlineWidth = std::max(1.5f, size / 12);
  style.bold = true;
  text_.Draw(canvas, text, x, y, style, align);
}

void Studio::Label(Canvas& canvas, std::u16string_view text, float x, float y, float size, Rgba colour,
                   TextAlign align) {
  TextStyle style;
  style.size = size;
  style.colour = colour;
  style.outline = Rgba{0, 0, 0, 0.55f};
  style.outlineWidth = 1;
  text_.Draw(canvas, text, x, y, style, align);
}

Canvas Studio::ButtonStrip(int w, int h, std::u16string_view caption, Rgba base) {
  // Four button faces side by side, each w wide: brightness 1, 1.25 and 0.8, then a grey face. The
  // third face is pushed down 1.5 px.
  Canvas strip(w * 4, h);
  const float light[4] = {1.0f, 1.25f, 0.8f, 0.55f};
  for (int i = 0; i < 4; ++i) {
    float x = static_cast<float>(i * w);
    Rgba face = i == 3 ? Rgba{0.5f, 0.5f, 0.5f, 1} : base.Scaled(light[i]);
    float press = i == 2 ? 1.5f : 0.0f;
    Panel(strip, x + 1, 1 + press, w - 2.0f, h - 2.0f - press, face.Scaled(1.25f), face.Scaled(0.7f),
          Rgba::Hex(0xFF2A1A08), h * 0.3f, 2);
    Rgba text = i == 3 ? Rgba::Hex(0xFFC8C8C8) : Rgba::Hex(0xFFFFFBEA);
    Rgba bottom = i == 3 ? Rgba::Hex(0xFF9A9A9A) : Rgba::Hex(0xFFFFD56A);
    // The text size is the smaller of 55% of the height and 1.3 × w / (characters + 1); for w =
    // 120, h = 40 and 4 characters that is min(22, 31.2) = 22.
    Caption(strip, caption, x + w * 0.5f, h * 0.5f + press, std::min(h * 0.55f, w / (caption.size() + 1.0f) * 1.3f),
            TextAlign::Centre, text, bottom);
  }
  return strip;
}

void Studio::CheckBox(Canvas& canvas, float x, float y, float s, bool ticked) {
  Panel(canvas, x, y, s, s, Rgba::Hex(0xFFFDF6E3), Rgba::Hex(0xFFD9C9A0), Rgba::Hex(0xFF5A3A12), s * 0.15f, 2);
  if (!ticked) return;
  Path tick;
  // The tick's corners are fractions of s, so it scales with the box.
  tick.Polygon({{x + s * 0.18f, y + s * 0.52f}, {x + s * 0.32f, y + s * 0.38f}, {x + s * 0.45f, y + s * 0.56f},
                {x + s * 0.78f, y + s * 0.16f}, {x + s * 0.9f, y + s * 0.3f}, {x + s * 0.45f, y + s * 0.84f}});
  canvas.Fill(tick, Rgba::Hex(0xFF1C9A2A));
}
