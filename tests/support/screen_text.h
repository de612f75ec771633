#pragma once
// Finding a text on a captured screen: the text is rendered with the face the desktop draws Chinese with
// (AR PL UMing CN of fonts-arphic-uming) and looked for with a normalised cross-correlation, which
// tells the right glyphs from any other ink (boxes, question marks or the wrong characters).

#include <cstdint>
#include <string>
#include <vector>

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row after row, 0 black .. 255 white
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The luminance of 0xAARRGGBB (or 0x00RRGGBB) pixels.
GreyImage GreyFromPixels(const std::vector<uint32_t>& pixels, int width, int height);

// The faces a GTK desktop on Debian draws dialogs with: Latin letters in DejaVu Sans, Chinese in
// AR PL UMing CN.
enum class Face { kChinese, kLatin };

// The UTF-8 text in black on white at pixelSize pixels per em, cut to its ink. Empty when the font
// is missing.
GreyImage RenderText(const std::string& utf8, int pixelSize, Face face = Face::kChinese);

struct TextMatch {
  double score = -1;  // 1: the very glyphs; the wrong text or garbage stays well below 0.7
  int x = 0;          // the centre of the best place in the image
  int y = 0;
  int pixelSize = 0;
};

// The best place of the text in the image, over the pixel sizes minSize..maxSize.
TextMatch FindText(const GreyImage& image, const std::string& utf8, int minSize, int maxSize,
                   Face face = Face::kChinese);
// The text run by run, each looked for on its own; the worst run's match is the text's. The desktop
// draws Latin letters and punctuation in another face than Chinese, and spaces its words its own way:
// kChinese looks for each run of Chinese characters (leaving out the rest), kLatin for each word.
TextMatch FindRuns(const GreyImage& image, const std::string& utf8, int minSize, int maxSize, Face face);

// The environment entry that makes programs started from a test draw with exactly the two faces above:
// a font configuration, written into folder, that knows only their folders (a machine with more CJK
// faces, such as Droid Sans Fallback, would otherwise let the desktop pick another face for Chinese).
std::string DesktopFontsEnvironment(const std::string& folder);
