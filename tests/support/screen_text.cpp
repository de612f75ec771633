/*
 * Renders UTF-8 text with FreeType and looks for it in a captured grey image by normalised
 * cross-correlation. RenderText decodes the code points, draws the glyphs on an oversized canvas,
 * then crops to the inked box and inverts it to black on white. BestPlace slides that image over
 * every place in the screen image, using summed-area tables for each window's sum and spread.
 * FindText repeats this over a range of pixel sizes and keeps the best score. FindRuns splits the
 * text into runs and reports the worst run's best match.
 */
#include "tests/support/screen_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const char kChineseFont[] = "/usr/share/fonts/truetype/arphic/uming.ttc";
const char kLatinFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kChineseFolder[] = "/usr/share/fonts/truetype/arphic";
const char kLatinFolder[] = "/usr/share/fonts/truetype/dejavu";
constexpr double kInkShare = 0.25;

// Takes the length from the lead byte and does not validate; a sequence cut at the end stops
// early. "中" is E4 B8 AD: length 3, then 0xE4 & 0x0F = 4, then (4<<6 | 0x38) = 0x138, then
// (0x138<<6 | 0x2D) = 0x4E2D.
std::vector<uint32_t> CodePoints(const std::string& utf8) {
  std::vector<uint32_t> points;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < utf8.size(); ++k) point = point << 6 | (utf8[i + k] & 0x3F);
    points.push_back(point);
    i += static_cast<size_t>(length);
  }
  return points;
}

// coverage is row after row, width * height cells, from 0 for no ink to 255 for full ink.
struct Ink {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

// A small size of the Chinese face is a bitmap of its own, one bit a pixel.
uint8_t Coverage(const FT_Bitmap& bitmap, unsigned row, unsigned column) {
  const unsigned char* line = bitmap.buffer + row * static_cast<unsigned>(bitmap.pitch);
  // In a mono bitmap the leftmost pixel is the top bit of its byte; a set bit counts as full
  // coverage.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (line[column / 8] >> (7 - column % 8)) & 1 ? 255 : 0;
  return line[column];
}

// Draws the glyphs along one baseline into a canvas with room to spare.
Ink DrawGlyphs(FT_Face face, const std::vector<uint32_t>& points, int pixelSize, FT_Int32 hinting) {
  Ink ink;
  // Width leaves one em each side of one em per glyph. The baseline at 2 em leaves 2 em above it
  // and 1 em below it; anything beyond is clipped at 115.
  ink.width = pixelSize * (static_cast<int>(points.size()) + 2);
  ink.height = pixelSize * 3;
  ink.coverage.assign(static_cast<size_t>(ink.width) * ink.height, 0);
  int penX = pixelSize;
  const int baseline = pixelSize * 2;
  for (uint32_t point : points) {
    // A glyph that fails to load is skipped and does not move the pen.
    if (FT_Load_Char(face, point, FT_LOAD_RENDER | hinting) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
      for (unsigned column = 0; column < slot->bitmap.width; ++column) {
        const int x = penX + slot->bitmap_left + static_cast<int>(column);
        const int y = baseline - slot->bitmap_top + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= ink.width || y >= ink.height) continue;
        const uint8_t value = Coverage(slot->bitmap, row, column);
        uint8_t& cell = ink.coverage[static_cast<size_t>(y) * ink.width + x];
        // Taking the max keeps the darker value where neighbouring glyphs overlap.
        cell = std::max(cell, value);
      }
    }
    // The advance is 26.6 fixed point; shifting by 6 drops the fraction, so 24.75 px advances 24.
    penX += static_cast<int>(slot->advance.x >> 6);
  }
  return ink;
}

GreyImage CutToInk(const Ink& ink) {
  // The box starts inverted, so the first inked pixel sets all four edges. If right stays -1 there
  // was no ink, and an empty image comes back.
  int left = ink.width, right = -1, top = ink.height, bottom = -1;
  for (int y = 0; y < ink.height; ++y) {
    for (int x = 0; x < ink.width; ++x) {
      if (!ink.coverage[static_cast<size_t>(y) * ink.width + x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  GreyImage image;
  if (right < 0) return image;
  image.width = right - left + 1;
  image.height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      // Inverted so that ink is 0 and paper 255, as in GreyImage.
      image.pixels.push_back(static_cast<uint8_t>(255 - ink.coverage[static_cast<size_t>(y) * ink.width + x]));
    }
  }
  return image;
}

// Sums of a value over rectangles in constant time.
class SummedArea {
 public:
  // sums_ has an extra zero row and column on the top and left, so Sum needs no edge cases. For a
  // 2x2 image of ones, the corner holds 4 and Sum(0,0,2,2) = 4 - 0 - 0 + 0.
  template <typename F>
  SummedArea(const GreyImage& image, F value) : width_(image.width + 1), sums_(static_cast<size_t>(width_) * (image.height + 1)) {
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        sums_[Index(x + 1, y + 1)] = value(image.At(x, y)) + sums_[Index(x, y + 1)] + sums_[Index(x + 1, y)] -
                                     sums_[Index(x, y)];
      }
    }
  }
  double Sum(int x, int y, int w, int h) const {
    return sums_[Index(x + w, y + h)] - sums_[Index(x, y + h)] - sums_[Index(x + w, y)] + sums_[Index(x, y)];
  }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
  int width_;
  std::vector<double> sums_;
};

TextMatch BestPlace(const GreyImage& image, const GreyImage& text) {
  TextMatch best;
  // Empty text, or text larger than the image, keeps the default score of -1.
  if (text.width == 0 || text.width > image.width || text.height > image.height) return best;
  const double n = static_cast<double>(text.width) * text.height;
  double textSum = 0, textSquares = 0;
  for (uint8_t v : text.pixels) {
    textSum += v;
    textSquares += static_cast<double>(v) * v;
  }
  // This is n times the variance, the sum of squared deviations, as is the window's value at 186.
  const double textVariance = textSquares - textSum * textSum / n;
  const SummedArea sums(image, [](uint8_t v) { return static_cast<double>(v); });
  const SummedArea squares(image, [](uint8_t v) { return static_cast<double>(v) * v; });
  for (int y = 0; y + text.height <= image.height; ++y) {
    for (int x = 0; x + text.width <= image.width; ++x) {
      const double sum = sums.Sum(x, y, text.width, text.height);
      const double variance = squares.Sum(x, y, text.width, text.height) - sum * sum / n;
      // Paper with hardly any ink correlates by chance: the place must hold ink like the text's.
      if (variance < kInkShare * textVariance || textVariance <= 0) continue;
      double products = 0;
      for (int ty = 0; ty < text.height; ++ty) {
        const uint8_t* row = &image.pixels[static_cast<size_t>(y + ty) * image.width + x];
        const uint8_t* glyphs = &text.pixels[static_cast<size_t>(ty) * text.width];
        for (int tx = 0; tx < text.width; ++tx) products += static_cast<double>(row[tx]) * glyphs[tx];
      }
      // Pearson correlation in [-1, 1]. The check above keeps both factors under the root
      // positive.
      const double score = (products - sum * textSum / n) / std::sqrt(variance * textVariance);
      // Strict > keeps the top-most, then left-most, of equal scores. pixelSize is left 0 for
      // FindText to set.
      if (score > best.score) best = TextMatch{score, x + text.width / 2, y + text.height / 2, 0};
    }
  }
  return best;
}

}  // namespace

// The weights sum to 1000, so 0xFFFFFF gives 255; the top byte is ignored.
GreyImage GreyFromPixels(const std::vector<uint32_t>& pixels, int width, int height) {
  GreyImage image{width, height, {}};
  image.pixels.reserve(pixels.size());
  for (uint32_t p : pixels) {
    const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    image.pixels.push_back(static_cast<uint8_t>((r * 299 + g * 587 + b * 114) / 1000));
  }
  return image;
}

GreyImage RenderText(const std::string& utf8, int pixelSize, Face face) {
  FT_Library library = nullptr;
  // Each call makes and frees its own library; if init fails the result is an empty image.
  if (FT_Init_FreeType(&library) != 0) return {};
  FT_Face loaded = nullptr;
  GreyImage image;
  if (FT_New_Face(library, face == Face::kChinese ? kChineseFont : kLatinFont, 0, &loaded) == 0) {
    FT_Set_Pixel_Sizes(loaded, 0, static_cast<FT_UInt>(pixelSize));
    // Hinted as the desktop hints each face (the Chinese face's small sizes are its own bitmaps).
    const FT_Int32 hinting = face == Face::kChinese ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_NORMAL;
    image = CutToInk(DrawGlyphs(loaded, CodePoints(utf8), pixelSize, hinting));
    FT_Done_Face(loaded);
  }
  FT_Done_FreeType(library);
  return image;
}

TextMatch FindText(const GreyImage& image, const std::string& utf8, int minSize, int maxSize, Face face) {
  TextMatch best;
  for (int size = minSize; size <= maxSize; ++size) {
    TextMatch match = BestPlace(image, RenderText(utf8, size, face));
    match.pixelSize = size;
    // Strict > lets the smaller size win ties. An empty render scores -1, so a best that nothing
    // beat keeps pixelSize 0.
    if (match.score > best.score) best = match;
  }
  return best;
}

TextMatch FindRuns(const GreyImage& image, const std::string& utf8, int minSize, int maxSize, Face face) {
  TextMatch worst;
  std::string run;
  auto findRun = [&] {
    if (run.empty()) return;
    const TextMatch match = FindText(image, run, minSize, maxSize, face);
    // The default's pixelSize of 0 lets the first run's match replace it, whatever its score.
    if (worst.pixelSize == 0 || match.score < worst.score) worst = match;
    run.clear();
  };
  for (char c : utf8) {
    // In kChinese every ASCII byte ends a run, and UTF-8 multi-byte sequences hold no byte below
    // 0x80. "你好, ok" therefore looks only for "你好".
    const bool ends = face == Face::kChinese ? static_cast<unsigned char>(c) < 0x80 : c == ' ';
    if (ends) {
      findRun();
    } else {
      run += c;
    }
  }
  // Flushes a last run that no separator ended; empty text returns score -1, pixelSize 0.
  findRun();
  return worst;
}

std::string DesktopFontsEnvironment(const std::string& folder) {
  const std::string path = folder + "/fonts.conf";
  // Lists only the two font folders, keeps the cache inside folder and still reads the system
  // conf.d when it exists.
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                      << "  <dir>" << kChineseFolder << "</dir>\n  <dir>" << kLatinFolder << "</dir>\n"
                      << "  <cachedir>" << folder << "/fontconfig-cache</cachedir>\n"
                      << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n";
  return "FONTCONFIG_FILE=" + path;
}
