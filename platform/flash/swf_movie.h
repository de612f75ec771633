#pragma once
// A movie as read from a file of the supported subset (docs/flash-movies.md): its header, its
// characters (shapes, bitmaps, sprites) and its timeline of frames. Coordinates are in twips
// (1/20 pixel) as in the file; colours are straight (not premultiplied) RGBA; bitmaps are premultiplied
// 32-bit ARGB, one uint32_t per pixel, rows top first.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace swf {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Rect {
  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// x' = a x + c y + tx; y' = b x + d y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
Matrix Multiply(const Matrix& outer, const Matrix& inner);  // inner first, then outer

// channel' = channel * mul + add, for r, g, b, a in that order; add is in 0..255 units.
struct ColorTransform {
  double mul[4] = {1, 1, 1, 1};
  double add[4] = {0, 0, 0, 0};
  bool IsIdentity() const;
};
ColorTransform Combine(const ColorTransform& outer, const ColorTransform& inner);  // inner first
Rgba Apply(const ColorTransform& transform, const Rgba& color);

struct GradientStop {
  uint8_t ratio = 0;
  Rgba color;
};

struct FillStyle {
  enum class Kind { kSolid, kLinearGradient, kRadialGradient, kBitmap };
  Kind kind = Kind::kSolid;
  Rgba color;
  Matrix matrix;  // gradient square or bitmap pixels to shape space
  std::vector<GradientStop> stops;
  uint16_t bitmapId = 0;
  bool repeat = true;
  bool smooth = true;
};

struct LineStyle {
  uint16_t width = 0;  // twips; 0 is a hairline
  Rgba color;
};

// A straight edge has its control point halfway.
struct Edge {
  int32_t x0 = 0, y0 = 0, cx = 0, cy = 0, x1 = 0, y1 = 0;
  bool curved = false;
};

typedef std::vector<Edge> Contour;  // edges end to end

struct Shape {
  Rect bounds;
  std::vector<FillStyle> fills;
  std::vector<std::vector<Contour>> fillContours;  // per fill: closed contours, the fill on their left
  std::vector<LineStyle> lines;
  std::vector<std::vector<Contour>> lineContours;  // per line style: runs of connected edges
  size_t edgeCount = 0;                            // in all contours and runs
};

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

struct Action {
  enum class Kind { kStop, kPlay, kGotoFrame, kNextFrame, kPreviousFrame, kGetUrl };
  Kind kind = Kind::kStop;
  uint32_t frame = 0;  // kGotoFrame, 0-based
  std::string url;     // kGetUrl: "FSCommand:" + command, or an address
  std::string target;  // kGetUrl: the arguments of an FSCommand
};

struct DisplayOp {
  enum class Kind { kPlace, kRemove };
  Kind kind = Kind::kPlace;
  uint16_t depth = 0;
  bool move = false;  // modify the object already at the depth
  bool hasCharacter = false;
  uint16_t characterId = 0;
  bool hasMatrix = false;
  Matrix matrix;
  bool hasColorTransform = false;
  ColorTransform colorTransform;
  uint16_t clipDepth = 0;  // non-zero: a mask layer, not drawn
};

struct Frame {
  std::vector<DisplayOp> ops;
  std::vector<Action> actions;
};

struct Timeline {
  std::vector<Frame> frames;
};

struct Movie {
  int version = 0;
  Rect frameSize;
  double frameRate = 12;
  uint16_t headerFrameCount = 0;
  bool hasBackground = false;
  Rgba background;
  std::map<uint16_t, std::shared_ptr<const Shape>> shapes;
  std::map<uint16_t, std::shared_ptr<const Bitmap>> bitmaps;
  std::map<uint16_t, std::shared_ptr<const Timeline>> sprites;
  Timeline timeline;
};

}  // namespace swf
