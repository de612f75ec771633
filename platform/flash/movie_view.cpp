/*
 * Loads a movie into a player and a renderer and draws its current frame into pixels the caller
 * owns. LoadBytes replaces the movie, player and renderer together, and only after parsing
 * succeeds. Draw wraps the pixels in a cairo surface; Render clips to the bounds, paints the
 * background unless transparent, and hands the frame to the renderer with the matrix from Stage.
 * AlphaAt reuses Draw on a one-pixel area.
 */
#include "platform/flash/movie_view.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/flash/swf_parser.h"

namespace swf {

namespace {

constexpr double kTwipsPerPixel = 20;
constexpr double kSlowestRate = 1;
constexpr double kFastestRate = 120;

}  // namespace

bool MovieView::LoadFile(const std::string& linuxPath, std::string* error) {
  std::ifstream file(linuxPath, std::ios::binary);
  if (!file) {
    *error = "cannot open " + linuxPath;
    return false;
  }
  std::vector<uint8_t> bytes;
  char chunk[65536];
  // Reads in 64 KiB chunks and stops as soon as the total passes the limit, so at most one chunk
  // beyond it is ever held.
  while (file) {
    file.read(chunk, sizeof(chunk));
    bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    if (bytes.size() > Limits::kMaxFileBytes) {
      *error = linuxPath + " is larger than a movie may be";
      return false;
    }
  }
  return LoadBytes(bytes.data(), bytes.size(), error);
}

bool MovieView::LoadBytes(const uint8_t* data, size_t size, std::string* error) {
  auto movie = std::make_shared<Movie>();
  if (!ReadMovie(data, size, movie.get(), error)) return false;
  // The renderer holds a reference to the movie, so it is destroyed first; the old movie is
  // released only when movie_ is replaced.
  renderer_.reset();
  player_.reset();
  movie_ = std::move(movie);
  player_ = std::make_unique<MoviePlayer>(movie_);
  renderer_ = std::make_unique<MovieRenderer>(*movie_);
  return true;
}

double MovieView::FrameRate() const {
  if (!movie_) return kSlowestRate;
  // A rate of 0 becomes 1 and a rate of 240 becomes 120 frames per second.
  return std::clamp(movie_->frameRate, kSlowestRate, kFastestRate);
}

// Maps twips to pixels and centres the scaled movie in bounds. For example, a frame of 0..11000 by
// 0..8000 twips is 550 x 400 pixels; in 1100 x 400 bounds, sx = 2 and sy = 1, showAll takes 1, so
// a = 1/20 and tx = left + 275. An empty frame size counts as 1 twip, so the division never uses
// zero.
Matrix MovieView::Stage(const ViewRect& bounds) const {
  const Rect& frame = movie_->frameSize;
  const double movieW = std::max(1, frame.xMax - frame.xMin) / kTwipsPerPixel;
  const double movieH = std::max(1, frame.yMax - frame.yMin) / kTwipsPerPixel;
  const double boundsW = bounds.right - bounds.left, boundsH = bounds.bottom - bounds.top;
  double sx = boundsW / movieW, sy = boundsH / movieH;
  switch (scale) {
    case ScaleMode::kShowAll: sx = sy = std::min(sx, sy); break;
    case ScaleMode::kNoBorder: sx = sy = std::max(sx, sy); break;
    case ScaleMode::kExactFit: break;
    case ScaleMode::kNoScale: sx = sy = 1; break;
  }
  Matrix m;
  m.a = sx / kTwipsPerPixel;
  m.d = sy / kTwipsPerPixel;
  m.tx = bounds.left + (boundsW - movieW * sx) / 2 - frame.xMin * m.a;
  m.ty = bounds.top + (boundsH - movieH * sy) / 2 - frame.yMin * m.d;
  return m;
}

void MovieView::Render(cairo_t* cr, const ViewRect& bounds) {
  cairo_rectangle(cr, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  cairo_clip(cr);
  if (!transparent) {
    Rgba background = movie_->hasBackground ? movie_->background : Rgba{255, 255, 255, 255};
    // Only the low 24 bits are used; each cast keeps the low byte of its shifted value.
    if (backgroundOverride >= 0) {
      background = Rgba{static_cast<uint8_t>(backgroundOverride >> 16), static_cast<uint8_t>(backgroundOverride >> 8),
                        static_cast<uint8_t>(backgroundOverride), 255};
    }
    cairo_set_source_rgb(cr, background.r / 255.0, background.g / 255.0, background.b / 255.0);
    cairo_paint(cr);
  }
  renderer_->Draw(cr, player_->Root(), Stage(bounds), quality);
}

void MovieView::Draw(const PixelArea& area, const ViewRect& bounds) {
  // Areas whose stride is too small for ARGB32 rows of that width are rejected, as are empty areas
  // and a view with no movie.
  if (!player_ || !area.pixels || area.width <= 0 || area.height <= 0 ||
      area.stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, area.width)) {
    return;
  }
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(area.pixels, CAIRO_FORMAT_ARGB32, area.width, area.height, area.stride);
  cairo_t* cr = cairo_create(surface);
  Render(cr, bounds);
  cairo_destroy(cr);
  // Flushing puts the drawing in the caller's pixels before the surface is destroyed.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

// Shifting the bounds by (-x, -y) moves the point (x, y) onto the single pixel at 0, 0, which
// starts fully transparent. Outside transparent mode the background is painted, so any point
// inside the bounds gives 255.
int MovieView::AlphaAt(const ViewRect& bounds, int x, int y) {
  if (!player_) return 0;
  uint32_t pixel = 0;
  PixelArea area{reinterpret_cast<uint8_t*>(&pixel), 1, 1, 4};
  const ViewRect shifted{bounds.left - x, bounds.top - y, bounds.right - x, bounds.bottom - y};
  Draw(area, shifted);
  return static_cast<int>(pixel >> 24);
}

}  // namespace swf
