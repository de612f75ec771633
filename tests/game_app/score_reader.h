#pragma once
// Reads the seat scores that the game draws in a captured frame: the digits of the "credit_num" strip,
// right to left from the units (upside down for the top row), matched against the strip the content
// generator paints.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CapturedFrame {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // top row first
  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// A PNG file; an empty frame when it cannot be read.
CapturedFrame LoadCapture(const std::string& path);

class ScoreReader {
 public:
  // fontFile: the font the content generator draws with.
  explicit ScoreReader(const std::string& fontFile);

  // The score of the view seat in a frame of the design size (1366 x 768); none when no digit shows.
  std::optional<int64_t> Read(const CapturedFrame& frame, int viewSeat) const;

 private:
  static constexpr int kWidth = 16, kHeight = 22;
  // How far the cell at (cx, cy) is from digit d (0-9) or from no digit (10), at its best one-pixel shift.
  double Distance(const CapturedFrame& frame, int cx, int cy, bool turned, int d) const;

  std::vector<std::vector<float>> ink_;  // per digit, per template pixel: the yellow of the glyph
};
