/*
 * Draw resets the per-frame counters and the quality, then DrawList walks each display list
 * depth-first. It composes every object's matrix and colour transform onto its parent's and
 * recurses into sprites. Each shape goes to DrawShape, which sets its matrix on the context, fills
 * each fill style's contours with a pattern built by SetFill, and then strokes each line style's
 * runs. Bitmap fills come from BitmapSurface, whose surfaces stay cached for the renderer's
 * lifetime and are destroyed with it. The counters span one Draw call, so the budgets limit a
 * whole frame rather than a single sprite.
 */
#include "platform/flash/movie_renderer.h"

#include <algorithm>
#include <cmath>

namespace swf {

namespace {

constexpr double kGradientHalf = 16384;  // the gradient square, in gradient units

// cairo_matrix_init takes xx, yx, xy, yy, x0, y0, which are Matrix's a, b, c, d, tx, ty in the
// same order.
cairo_matrix_t ToCairo(const Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return c;
}

bool Finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Only the first edge's start is used; each later edge continues from the current point, because a
// Contour's edges join end to end. An empty contour adds nothing.
void AddContour(cairo_t* cr, const Contour& contour) {
  if (contour.empty()) return;
  cairo_move_to(cr, contour.front().x0, contour.front().y0);
  for (const Edge& e : contour) {
    if (!e.curved) {
      cairo_line_to(cr, e.x1, e.y1);
      continue;
    }
    // The quadratic curve as the cubic one that traces it.
    const double c1x = e.x0 + 2.0 / 3.0 * (e.cx - e.x0), c1y = e.y0 + 2.0 / 3.0 * (e.cy - e.y0);
    // With x0 = 0, cx = 30 and x1 = 60, the cubic controls are 20 and 40, the thirds of a straight
    // line, so straight edges stored with a halfway control stay straight.
    const double c2x = e.x1 + 2.0 / 3.0 * (e.cx - e.x1), c2y = e.y1 + 2.0 / 3.0 * (e.cy - e.y1);
    cairo_curve_to(cr, c1x, c1y, c2x, c2y, e.x1, e.y1);
  }
}

void SetColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0); }

// Undoes premultiplication, applies the transform to the straight colour, then premultiplies
// again. A fully transparent pixel stays 0 unless the transform adds alpha, in which case its
// colour channels enter the transform as 0. For example, 0x80400000 has a = 128, so its straight
// red is 64 * 255 / 128 = 127.
uint32_t TransformPixel(uint32_t p, const ColorTransform& t) {
  const uint32_t a = p >> 24;
  if (a == 0 && t.add[3] <= 0) return 0;
  Rgba c;
  c.a = static_cast<uint8_t>(a);
  c.r = static_cast<uint8_t>(a ? ((p >> 16) & 0xFF) * 255 / a : 0);
  c.g = static_cast<uint8_t>(a ? ((p >> 8) & 0xFF) * 255 / a : 0);
  c.b = static_cast<uint8_t>(a ? (p & 0xFF) * 255 / a : 0);
  const Rgba o = Apply(t, c);
  // Premultiplying again: o.a = 128 and o.r = 200 put 200 * 128 / 255 = 100 in the red byte.
  return (static_cast<uint32_t>(o.a) << 24) | ((o.r * o.a / 255u) << 16) | ((o.g * o.a / 255u) << 8) | (o.b * o.a / 255u);
}

}  // namespace

// Checks first because cairo_set_matrix puts the context into an error state for a matrix it
// cannot invert, and later drawing on that context is then ignored. The inverse is computed only
// for this test.
bool SetMatrix(cairo_t* cr, const Matrix& m) {
  if (!Finite(m)) return false;
  cairo_matrix_t c = ToCairo(m);
  cairo_matrix_t inverse = c;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
  cairo_set_matrix(cr, &c);
  return true;
}

// The renderer owns one reference to each cached surface; patterns made from them hold their own.
MovieRenderer::~MovieRenderer() {
  for (auto& entry : surfaces_) cairo_surface_destroy(entry.second);
}

// Resetting the counters here makes the object, edge and tint budgets apply per call. Antialiasing
// follows quality: none for low, fast for medium, good for high.
void MovieRenderer::Draw(cairo_t* cr, const TimelineState& root, const Matrix& stage, Quality quality) {
  quality_ = quality;
  drawn_ = 0;
  edgesDrawn_ = 0;
  pixelsTinted_ = 0;
  cairo_set_antialias(cr, quality == Quality::kLow ? CAIRO_ANTIALIAS_NONE
                          : quality == Quality::kMedium ? CAIRO_ANTIALIAS_FAST
                                                        : CAIRO_ANTIALIAS_GOOD);
  DrawList(cr, root, stage, ColorTransform{}, 0);
}

void MovieRenderer::DrawList(cairo_t* cr, const TimelineState& timeline, const Matrix& matrix,
                             const ColorTransform& color, int nesting) {
  for (const auto& entry : timeline.DisplayList()) {
    const DisplayObject& object = entry.second;
    if (object.clipDepth) continue;
    // The counter rises before the check, so the object that passes the limit is the first one
    // left out. Returning ends only this list, but every later object in the enclosing lists also
    // fails the check because drawn_ keeps growing.
    if (++drawn_ > kMaxDrawnObjects) return;
    const Matrix m = Multiply(matrix, object.matrix);
    const ColorTransform c = Combine(color, object.colorTransform);
    if (object.sprite) {
      // A sprite at the nesting limit is left out together with all its children; the root list is
      // nesting 0.
      if (nesting + 1 < PlayerContext::kMaxNesting) DrawList(cr, *object.sprite, m, c, nesting + 1);
      continue;
    }
    // Only shape characters are drawn; any other id in the display list finds no shape and draws
    // nothing.
    auto shape = movie_.shapes.find(object.characterId);
    if (shape != movie_.shapes.end()) DrawShape(cr, *shape->second, m, c);
  }
}

// Turns a bitmap character into an ARGB32 image surface on first use. Its pixels are already
// premultiplied ARGB, the layout cairo expects, so rows are copied unchanged. Unknown ids, and
// surfaces cairo fails to create, give null and are not cached.
cairo_surface_t* MovieRenderer::BitmapSurface(uint16_t id) {
  auto cached = surfaces_.find(id);
  if (cached != surfaces_.end()) return cached->second;
  auto bitmap = movie_.bitmaps.find(id);
  if (bitmap == movie_.bitmaps.end()) return nullptr;
  const Bitmap& b = *bitmap->second;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.width, b.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Flushing before writing the data directly and marking it dirty afterwards is what cairo
  // requires for direct pixel access.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < b.height; ++y) {
    // The copy goes row by row because cairo's stride can exceed width * 4.
    std::copy_n(b.pixels.data() + static_cast<size_t>(y) * b.width, b.width, reinterpret_cast<uint32_t*>(data + y * stride));
  }
  cairo_surface_mark_dirty(surface);
  surfaces_[id] = surface;
  return surface;
}

// Sets the context's source for one fill. It returns false, leaving the source unchanged, when the
// fill matrix is non-finite or not invertible, or the bitmap is missing. Cairo pattern matrices
// map user space to pattern space, so the fill's pattern-to-shape matrix is inverted.
bool MovieRenderer::SetFill(cairo_t* cr, const FillStyle& fill, const ColorTransform& color) {
  if (fill.kind == FillStyle::Kind::kSolid) {
    SetColor(cr, Apply(color, fill.color));
    return true;
  }
  // Gradients are drawn in units of half their square: pixman keeps pattern coordinates in 16.16
  // fixed point, which the square's own units (16384 per half) overflow a few hundred pixels away.
  Matrix patternMatrix = fill.matrix;
  // Scaling by 16384 makes pattern coordinates -1..1 span the gradient square -16384..16384. A
  // point on the square's edge, x = 16384 gradient units, is x = 1 in pattern space.
  if (fill.kind != FillStyle::Kind::kBitmap) patternMatrix = Multiply(fill.matrix, Matrix{kGradientHalf, 0, 0, kGradientHalf, 0, 0});
  cairo_matrix_t toPattern = ToCairo(patternMatrix);
  if (!Finite(patternMatrix) || cairo_matrix_invert(&toPattern) != CAIRO_STATUS_SUCCESS) return false;
  cairo_pattern_t* pattern = nullptr;
  if (fill.kind == FillStyle::Kind::kBitmap) {
    cairo_surface_t* surface = BitmapSurface(fill.bitmapId);
    if (!surface) return false;
    cairo_surface_t* tinted = nullptr;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const size_t pixels = static_cast<size_t>(w) * h;
    // Tinting copies the whole bitmap through TransformPixel; once the frame's pixel budget would
    // be passed, the bitmap is drawn untinted. A 1000 x 1000 bitmap costs 1,000,000 of the budget
    // each time it is tinted, even when the same bitmap is drawn again.
    if (!color.IsIdentity() && pixelsTinted_ + pixels <= kMaxTintedPixels) {
      pixelsTinted_ += pixels;
      tinted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
      const uint32_t* from = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
      uint32_t* to = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tinted));
      // A null data pointer means cairo could not create the tinted surface.
      if (!to) {
        cairo_surface_destroy(tinted);
        return false;
      }
      cairo_surface_flush(tinted);
      for (size_t i = 0; i < pixels; ++i) to[i] = TransformPixel(from[i], color);
      cairo_surface_mark_dirty(tinted);
    }
    pattern = cairo_pattern_create_for_surface(tinted ? tinted : surface);
    if (tinted) cairo_surface_destroy(tinted);  // the pattern holds it
    // Without repeat, points outside the bitmap take the colour of its nearest edge.
    cairo_pattern_set_extend(pattern, fill.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    // Smoothing is off at low quality, whatever the fill asks for.
    cairo_pattern_set_filter(pattern, fill.smooth && quality_ != Quality::kLow ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  } else {
    // The linear gradient runs from x = -1 to 1 and the radial one from the centre to radius 1,
    // which is half the square in the scaled pattern space.
    pattern = fill.kind == FillStyle::Kind::kLinearGradient
                  ? cairo_pattern_create_linear(-1, 0, 1, 0)
                  : cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    for (const GradientStop& stop : fill.stops) {
      const Rgba c = Apply(color, stop.color);
      // Ratios 0..255 map to offsets 0..1, so 128 gives about 0.502. The colour transform is
      // applied to each stop because the pattern cannot carry one.
      cairo_pattern_add_color_stop_rgba(pattern, stop.ratio / 255.0, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  }
  cairo_pattern_set_matrix(pattern, &toPattern);
  cairo_set_source(cr, pattern);
  // The context keeps its own reference to the source.
  cairo_pattern_destroy(pattern);
  return true;
}

// Draws one shape through the given matrix. The whole shape is skipped when its edges would pass
// the frame's budget, though later, smaller shapes can still fit. Its edges count even when
// SetMatrix refuses the matrix.
void MovieRenderer::DrawShape(cairo_t* cr, const Shape& shape, const Matrix& matrix, const ColorTransform& color) {
  if (edgesDrawn_ + shape.edgeCount > kMaxDrawnEdges) return;
  edgesDrawn_ += shape.edgeCount;
  if (!SetMatrix(cr, matrix)) return;
  // Nonzero winding fills all of one fill style's contours as a single path, so overlapping
  // contours of the same style fill once.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (size_t f = 0; f < shape.fills.size(); ++f) {
    if (shape.fillContours[f].empty()) continue;
    cairo_new_path(cr);
    for (const Contour& contour : shape.fillContours[f]) AddContour(cr, contour);
    // A fill whose SetFill fails is not painted, and its path is dropped by the next new_path.
    if (SetFill(cr, shape.fills[f], color)) cairo_fill(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (size_t l = 0; l < shape.lines.size(); ++l) {
    if (shape.lineContours[l].empty()) continue;
    cairo_new_path(cr);
    for (const Contour& run : shape.lineContours[l]) AddContour(cr, run);
    double width = shape.lines[l].width, unused = 0;
    if (width == 0) {  // a hairline: one pixel whatever the scale
      width = 1;
      // With a stage of 1/20 (one pixel per 20 twips), one device pixel maps to (20, 0) in user
      // space, so the width becomes 20 twips. hypot gives the length when the matrix rotates.
      cairo_device_to_user_distance(cr, &width, &unused);
      width = std::hypot(width, unused);
    }
    cairo_set_line_width(cr, width);
    SetColor(cr, Apply(color, shape.lines[l].color));
    cairo_stroke(cr);
  }
  // Leaves no path behind for the caller.
  cairo_new_path(cr);
}

}  // namespace swf

