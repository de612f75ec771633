#pragma once
// Writes movie files of the subset that the movie control plays (docs/flash-movies.md): shapes with
// solid, gradient and bitmap fills and lines, lossless and JPEG bitmaps, sprites, the display list
// tags, frames and the actions stop, play, go to a frame and FSCommand. Positions are in pixels.

#include <cstdint>
#include <string>
#include <vector>

namespace swfw {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// x' = a x + c y + tx; y' = b x + d y + ty (tx, ty in pixels).
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Transform Translate(double x, double y) { return Transform{1, 0, 0, 1, x, y}; }
  static Transform RotateScale(double radians, double scale, double x, double y);
};

struct ColorShift {
  double mul[4] = {1, 1, 1, 1};  // r, g, b, a
  double add[4] = {0, 0, 0, 0};
};

class ShapeBuilder {
 public:
  int AddSolidFill(Color c);  // the style numbers count from 1
  int AddLinearGradient(Color from, Color to, double x0, double y0, double x1, double y1);
  int AddRadialGradient(Color inner, Color outer, double cx, double cy, double radius);
  // The bitmap's pixel (0, 0) lands at (x, y), each pixel `scale` pixels wide.
  int AddBitmapFill(uint16_t bitmapId, double x, double y, double scale, bool repeat, bool smooth);
  int AddLineStyle(double width, Color c);

  void SetFill0(int style) { pending_.fill0 = style; pending_.flags |= 0x02; }
  void SetFill1(int style) { pending_.fill1 = style; pending_.flags |= 0x04; }
  void SetLine(int style) { pending_.line = style; pending_.flags |= 0x08; }
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double cx, double cy, double x, double y);
  // Helpers: a closed polygon, a rectangle and an ellipse of curves, filled with fill1 = style.
  void Rectangle(int fill, double x, double y, double w, double h);
  void Ellipse(int fill, double cx, double cy, double rx, double ry);

  std::vector<uint8_t> Body(uint16_t id) const;  // a DefineShape3 body

 private:
  struct Pending {
    int flags = 0, fill0 = 0, fill1 = 0, line = 0;
    bool move = false;
    int32_t x = 0, y = 0;
  };
  struct Record {
    bool edge = false;
    bool curved = false;
    Pending change;
    int32_t cx = 0, cy = 0, ax = 0, ay = 0;  // deltas
  };
  void Flush();

  std::vector<std::vector<uint8_t>> fills_;
  std::vector<std::vector<uint8_t>> lines_;
  std::vector<Record> records_;
  Pending pending_;
  int32_t x_ = 0, y_ = 0;
  int32_t minX_ = INT32_MAX, minY_ = INT32_MAX, maxX_ = INT32_MIN, maxY_ = INT32_MIN;
};

class SwfWriter {
 public:
  SwfWriter(int widthPixels, int heightPixels, double framesPerSecond, int version = 10);

  void SetBackground(Color c);
  uint16_t DefineShape(const ShapeBuilder& shape);
  // Premultiplied 0xAARRGGBB pixels, rows top first.
  uint16_t DefineLosslessBitmap(int width, int height, const std::vector<uint32_t>& pixels);
  // Straight 0xAARRGGBB pixels encoded as JPEG, with a zlib alpha plane when any pixel is not opaque.
  uint16_t DefineJpegBitmap(int width, int height, const std::vector<uint32_t>& pixels, int quality);

  // Tags up to EndSprite go into a sprite's timeline.
  uint16_t BeginSprite();
  void EndSprite();

  void Place(uint16_t depth, uint16_t characterId, const Transform& m, const ColorShift* shift = nullptr);
  void Move(uint16_t depth, const Transform& m, const ColorShift* shift = nullptr);
  void Remove(uint16_t depth);
  void ShowFrame();
  void Stop();
  void Play();
  void GotoFrame(uint16_t frame);
  void FsCommand(const std::string& command, const std::string& args);
  // Any tag as it is, for files outside the subset.
  void RawTag(uint16_t code, const std::vector<uint8_t>& body);

  // The file ("CWS" when compressed).
  std::vector<uint8_t> Finish(bool compressed);

 private:
  void Tag(uint16_t code, const std::vector<uint8_t>& body);
  void Action(const std::vector<uint8_t>& actions);
  uint16_t NextId() { return nextId_++; }

  int width_, height_;
  double fps_;
  int version_;
  uint16_t nextId_ = 1;
  int frames_ = 0;
  int spriteFrames_ = 0;
  uint16_t spriteId_ = 0;
  bool inSprite_ = false;
  std::vector<uint8_t> tags_;
  std::vector<uint8_t> spriteTags_;
};

}  // namespace swfw
