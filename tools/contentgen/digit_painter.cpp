/*
 * Renders each character into its own frame of the style's size, centred, in bold outlined text
 * shading from top to bottom. Strip then joins the frames into one sprite that plays forward once.
 */
#include "tools/contentgen/digit_painter.h"

SpriteArt DigitStrip(Studio& studio, const DigitStyle& style, std::u16string_view characters) {
  std::vector<Canvas> frames;
  TextStyle text;
  // The type is 8% taller than the frame, and the outline is height / 14 but at least 1 pixel: a
  // height of 28 gives size 30.24 and an outline of 2.
  text.size = style.height * 1.08f;
  text.colour = style.top;
  text.bottomColour = style.bottom;
  text.outline = style.outline;
  text.outlineWidth = std::max(1.0f, style.height / 14.0f);
  text.bold = true;
  for (char16_t ch : characters) {
    Canvas frame(style.width, style.height);
    studio.Text().Draw(frame, std::u16string_view(&ch, 1), style.width * 0.5f, style.height * 0.5f, text);
    frames.push_back(std::move(frame));
  }
  SpriteArt art = Strip(std::move(frames), 1);
  art.mode = "FORWARD,NOLOOP";
  return art;
}
