#pragma once
// The interface through which the game draws and measures UTF-16 text at pixel positions.
// Text that comes from outside (chat, notices, names) is drawn with Render or RenderEx, which take it
// as it stands; Print interprets its text as a format and is for the program's own formats only.

#include <cstdint>
#include <string>

#include "platform/win/wintypes.h"

class TextFont {
 public:
  // A loaded TrueType font of the given pixel size, or null when the file cannot be read or opened; then
  // *failure (when given) names the file and says why, in the game's code page.
  static TextFont* Create(const char* fontFile, float size, std::string* failure = nullptr);
  // Deletes the font; nothing for null.
  static void Release(TextFont* font);

  // Deletes the font through the virtual destructor.
  virtual void Release() = 0;
  // Formats with the program's own format (wide printf rules, see wide_format.h) and draws the result.
  virtual void Print(float x, float y, const char16_t* format, ...) = 0;
  virtual void Render(float x, float y, const char16_t* text) = 0;
  virtual void RenderEx(float x, float y, const char16_t* text, float scale) = 0;
  // vertex 0 to 3, or -1 for all four.
  virtual void SetColor(DWORD argb, int vertex = -1) = 0;
  virtual DWORD GetColor(int vertex) = 0;
  virtual SIZE GetTextSize(const char16_t* text) = 0;
  // The unit under the point (relative to the text's origin), 0 when none.
  virtual char16_t GetCharacterFromPos(const char16_t* text, float x, float y) = 0;
  virtual void SetKerningWidth(float kerning) = 0;
  virtual void SetKerningHeight(float kerning) = 0;
  virtual float GetKerningWidth() = 0;
  virtual float GetKerningHeight() = 0;
  virtual float GetFontSize() = 0;
  virtual ~TextFont() = default;
};
