#pragma once
// The control's movie without COM: a movie read from a file, played and drawn into 32-bit pixels
// (B, G, R, A bytes, premultiplied) with the control's settings: window mode, quality, scale mode and
// background colour.

#include <memory>
#include <string>

#include "platform/flash/movie_player.h"
#include "platform/flash/movie_renderer.h"

namespace swf {

enum class ScaleMode { kShowAll, kNoBorder, kExactFit, kNoScale };

struct PixelArea {
  uint8_t* pixels = nullptr;  // top row first
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes between rows
};

struct ViewRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class MovieView {
 public:
  // The file's bytes (at most Limits::kMaxFileBytes are read); false with *error on failure, the
  // earlier movie then stays.
  bool LoadFile(const std::string& linuxPath, std::string* error);
  bool LoadBytes(const uint8_t* data, size_t size, std::string* error);
  bool HasMovie() const { return player_ != nullptr; }
  MoviePlayer* Player() { return player_.get(); }
  double FrameRate() const;

  bool transparent = false;
  Quality quality = Quality::kHigh;
  ScaleMode scale = ScaleMode::kShowAll;
  int32_t backgroundOverride = -1;  // 0xRRGGBB, -1 for the movie's

  // Composites the current frame over the pixels inside bounds (clipped to the area).
  void Draw(const PixelArea& area, const ViewRect& bounds);
  // The alpha (0..255) that Draw would leave at the point over a transparent area.
  int AlphaAt(const ViewRect& bounds, int x, int y);

 private:
  Matrix Stage(const ViewRect& bounds) const;
  void Render(cairo_t* cr, const ViewRect& bounds);

  std::shared_ptr<const Movie> movie_;
  std::unique_ptr<MoviePlayer> player_;
  std::unique_ptr<MovieRenderer> renderer_;
};

}  // namespace swf
