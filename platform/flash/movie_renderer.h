#pragma once
// Draws the current frame of a playing movie with cairo: shapes with solid, gradient and bitmap fills
// and their lines, through every display object's matrix and colour transform. Mask layers are not
// drawn. The work of one frame is bounded: the objects drawn (kMaxDrawnObjects), the edges drawn
// (kMaxDrawnEdges; further shapes are left out) and the bitmap pixels recoloured by colour transforms
// (kMaxTintedPixels; further bitmaps are drawn in their own colours).

#include <cairo.h>

#include <map>

#include "platform/flash/movie_player.h"

namespace swf {

enum class Quality { kLow, kMedium, kHigh };

class MovieRenderer {
 public:
  static constexpr int kMaxDrawnObjects = 20000;
  static constexpr size_t kMaxDrawnEdges = 4u << 20;
  static constexpr size_t kMaxTintedPixels = 16u << 20;

  explicit MovieRenderer(const Movie& movie) : movie_(movie) {}
  ~MovieRenderer();
  MovieRenderer(const MovieRenderer&) = delete;
  MovieRenderer& operator=(const MovieRenderer&) = delete;

  // stage maps the movie's twips to the context's pixels.
  void Draw(cairo_t* cr, const TimelineState& root, const Matrix& stage, Quality quality);

 private:
  void DrawList(cairo_t* cr, const TimelineState& timeline, const Matrix& matrix, const ColorTransform& color,
                int nesting);
  void DrawShape(cairo_t* cr, const Shape& shape, const Matrix& matrix, const ColorTransform& color);
  bool SetFill(cairo_t* cr, const FillStyle& fill, const ColorTransform& color);
  cairo_surface_t* BitmapSurface(uint16_t id);

  const Movie& movie_;
  Quality quality_ = Quality::kHigh;
  int drawn_ = 0;
  size_t edgesDrawn_ = 0;
  size_t pixelsTinted_ = 0;
  std::map<uint16_t, cairo_surface_t*> surfaces_;  // bitmaps as cairo surfaces, made on first use
};

// Sets the context's matrix; false (and nothing changed) when it cannot be inverted.
bool SetMatrix(cairo_t* cr, const Matrix& m);

}  // namespace swf
