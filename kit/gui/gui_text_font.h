#pragma once
// The GUI's font: Guichan hands it code page 936 strings, and it measures and draws them in UTF-16 with
// a TextFont. Without its TextFont (the font file could not be loaded) it measures text as empty and
// draws nothing.

#include <guichan/font.hpp>
#include <guichan/graphics.hpp>

#include <string>

#include "kit/text/text_font.h"

class GuiTextFont : public gcn::Font {
 public:
  GuiTextFont(const std::string& fontFile, float size);
  ~GuiTextFont() override;
  GuiTextFont(const GuiTextFont&) = delete;
  GuiTextFont& operator=(const GuiTextFont&) = delete;

  // The text's width + 1.
  int getWidth(const std::string& text) const override;
  int getHeight() const override;
  // The byte index of the character under x; never inside a double-byte character.
  int getStringIndexAt(const std::string& text, int x) const override;
  // Draws at (x, y) inside the graphics' current clip area, in the graphics' colour.
  void drawString(gcn::Graphics* graphics, const std::string& text, int x, int y) override;
  virtual TextFont* GetTextFont();

 private:
  int TextWidth(const std::u16string& text) const;

  TextFont* font_;
};
