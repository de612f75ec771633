/*
 * Serializes vector shapes, bitmaps, sprites, display-list changes and actions into an SWF byte
 * stream. ShapeBuilder collects fill and line style bytes plus a list of style-change and edge
 * records in twips, and Body packs them into one bit-packed shape body. SwfWriter wraps each body
 * with a header in Tag, which appends to the movie's tag buffer or, between BeginSprite and
 * EndSprite, to the sprite's buffer. BitWriter does all the packing: bit fields go most
 * significant bit first, and every whole-byte write first realigns to a byte boundary. Finish
 * prepends the file header, stage rectangle, rate and frame count, and can deflate everything
 * after the first eight bytes.
 */
#include "tools/contentgen/swf_writer.h"

#include <zlib.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>  // needs size_t and FILE declared first

namespace swfw {

namespace {

// Twips per pixel; every coordinate and width is multiplied by this before it is written.
constexpr double kTwips = 20;
// The gradient square in SWF runs from -16384 to +16384 twips, and the gradient matrices below
// scale that square to the span that was asked for.
constexpr double kGradientHalf = 16384;

// count_ is the number of bits already used in the last byte, so a fresh zero byte is pushed only
// when it wraps back to 0.
class BitWriter {
 public:
  // Writes the low `bits` bits of value, high bit first. Example: UB(5, 3) on an empty writer
  // pushes one byte and sets bits 7 and 5, giving 0xA0 with count_ = 3.
  void UB(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (count_ == 0) bytes.push_back(0);
      if ((value >> i) & 1u) bytes.back() |= static_cast<uint8_t>(1u << (7 - count_));
      count_ = (count_ + 1) % 8;
    }
  }
  // Masks to the field width so a negative value keeps only its two's-complement low bits, e.g. -1
  // in 3 bits is 111. The 32 case avoids shifting 1u by 32.
  void SB(int32_t value, int bits) { UB(static_cast<uint32_t>(value) & (bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1)), bits); }
  // Leaves the unused bits of a partly filled byte as zeros; the next bit field starts in a new
  // byte.
  void Align() { count_ = 0; }
  void U8(uint8_t v) {
    Align();
    bytes.push_back(v);
  }
  // Little-endian: low byte first.
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Bytes(const std::vector<uint8_t>& more) {
    Align();
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  void Rgba(const Color& c) {
    U8(c.r);
    U8(c.g);
    U8(c.b);
    U8(c.a);
  }
  std::vector<uint8_t> bytes;

 private:
  int count_ = 0;  // bits used in the last byte
};

// Smallest signed field width that holds v, from 1 to 32. Example: 5 needs 4 bits (range -8..7),
// -8 also needs 4, and 0 needs 1.
int SignedBits(int32_t v) {
  int bits = 1;
  while (bits < 32 && (v < -(1 << (bits - 1)) || v >= (1 << (bits - 1)))) ++bits;
  return bits;
}

int SignedBits(std::initializer_list<int32_t> values) {
  int bits = 1;
  for (int32_t v : values) bits = std::max(bits, SignedBits(v));
  return bits;
}

// 16.16 fixed point: 1.5 becomes 98304.
int32_t Fixed(double v) { return static_cast<int32_t>(std::lround(v * 65536)); }
int32_t Twips(double pixels) { return static_cast<int32_t>(std::lround(pixels * kTwips)); }

// The scale pair and the rotate pair are each written only when they differ from identity, each
// with its own 5-bit width; the translation is always written. Example: identity with tx = 40, ty
// = 0 gives two 0 flag bits, width 7, then 40 and 0 in 7 bits each.
void WriteMatrix(BitWriter& out, double a, double b, double c, double d, int32_t tx, int32_t ty) {
  out.Align();
  const bool scale = a != 1 || d != 1;
  out.UB(scale, 1);
  if (scale) {
    const int bits = SignedBits({Fixed(a), Fixed(d)});
    out.UB(bits, 5);
    out.SB(Fixed(a), bits);
    out.SB(Fixed(d), bits);
  }
  const bool rotate = b != 0 || c != 0;
  out.UB(rotate, 1);
  if (rotate) {
    const int bits = SignedBits({Fixed(b), Fixed(c)});
    out.UB(bits, 5);
    out.SB(Fixed(b), bits);
    out.SB(Fixed(c), bits);
  }
  const int bits = SignedBits({tx, ty});
  out.UB(bits, 5);
  out.SB(tx, bits);
  out.SB(ty, bits);
}

// Only the offsets are converted from pixels to twips; a, b, c and d go in as plain factors.
void WriteTransform(BitWriter& out, const Transform& m) { WriteMatrix(out, m.a, m.b, m.c, m.d, Twips(m.tx), Twips(m.ty)); }

// Multipliers are stored times 256, so 1.0 becomes 256 and 0.5 becomes 128; add terms are rounded
// as given.
void WriteColorShift(BitWriter& out, const ColorShift& s) {
  out.Align();
  int32_t mul[4], add[4];
  for (int k = 0; k < 4; ++k) {
    mul[k] = static_cast<int32_t>(std::lround(s.mul[k] * 256));
    add[k] = static_cast<int32_t>(std::lround(s.add[k]));
  }
  // The width field here has only four bits, hence the cap at 15.
  const int bits = std::min(15, SignedBits({mul[0], mul[1], mul[2], mul[3], add[0], add[1], add[2], add[3]}));
  // Both the add and the multiply flags are set, so all eight terms follow.
  out.UB(1, 1);
  out.UB(1, 1);
  out.UB(bits, 4);
  for (int32_t v : mul) out.SB(v, bits);
  for (int32_t v : add) out.SB(v, bits);
}

// Bounds go in x0, x1, y0, y1 order and share one field width.
void WriteRect(BitWriter& out, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  out.Align();
  const int bits = SignedBits({x0, x1, y0, y1});
  out.UB(bits, 5);
  out.SB(x0, bits);
  out.SB(x1, bits);
  out.SB(y0, bits);
  out.SB(y1, bits);
}

// A gradient of two stops at its ends, padded, interpolated in RGB.
void WriteTwoStops(BitWriter& out, const Color& first, const Color& last) {
  // Spread and interpolation fields are 0, the stop count is 2, and the ratios 0 and 255 pin the
  // two colours to the ends of the gradient square.
  out.Align();
  out.UB(0, 2);
  out.UB(0, 2);
  out.UB(2, 4);
  out.U8(0);
  out.Rgba(first);
  out.U8(255);
  out.Rgba(last);
}

// Compresses at level 9 into a buffer sized by compressBound, then shrinks it to the real size;
// any zlib error throws.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), data.size(), 9) != Z_OK) throw std::runtime_error("zlib failed");
  out.resize(size);
  return out;
}

// pixels must hold at least width × height values, read row by row at next_scanline. libjpeg
// allocates the memory destination, which is copied into the vector and then freed.
std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint32_t>& pixels, int quality) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    const uint32_t* p = pixels.data() + static_cast<size_t>(info.next_scanline) * width;
    for (int x = 0; x < width; ++x) {
      // Red, green and blue come from bits 16, 8 and 0; the alpha byte is dropped here.
      row[x * 3] = static_cast<uint8_t>(p[x] >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(p[x] >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(p[x]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace

// The columns are scale × (cos, sin) and scale × (−sin, cos), so with x' = a x + c y a positive
// angle turns the x axis toward y.
Transform Transform::RotateScale(double radians, double scale, double x, double y) {
  return Transform{std::cos(radians) * scale, std::sin(radians) * scale, -std::sin(radians) * scale,
                   std::cos(radians) * scale, x, y};
}

// The returned count is the new style's number, so the first style added is 1.
int ShapeBuilder::AddSolidFill(Color c) {
  BitWriter out;
  out.U8(0x00);
  out.Rgba(c);
  fills_.push_back(out.bytes);
  return static_cast<int>(fills_.size());
}

// The gradient square is turned to the segment's angle, scaled so its full width 2 × kGradientHalf
// covers the segment, and centred on the midpoint. Example: (0,0) to (100,0) gives dx = 2000
// twips, scale 2000 / 32768 ≈ 0.061, angle 0 and centre 1000 twips.
int ShapeBuilder::AddLinearGradient(Color from, Color to, double x0, double y0, double x1, double y1) {
  const double dx = (x1 - x0) * kTwips, dy = (y1 - y0) * kTwips;
  const double scale = std::hypot(dx, dy) / (2 * kGradientHalf);
  const double angle = std::atan2(dy, dx);
  BitWriter out;
  out.U8(0x10);
  WriteMatrix(out, std::cos(angle) * scale, std::sin(angle) * scale, -std::sin(angle) * scale, std::cos(angle) * scale,
              Twips((x0 + x1) / 2), Twips((y0 + y1) / 2));
  WriteTwoStops(out, from, to);
  fills_.push_back(out.bytes);
  return static_cast<int>(fills_.size());
}

// Maps the square's half width to the radius: a 10 px radius gives scale 200 / 16384.
int ShapeBuilder::AddRadialGradient(Color inner, Color outer, double cx, double cy, double radius) {
  const double scale = radius * kTwips / kGradientHalf;
  BitWriter out;
  out.U8(0x12);
  WriteMatrix(out, scale, 0, 0, scale, Twips(cx), Twips(cy));
  WriteTwoStops(out, inner, outer);
  fills_.push_back(out.bytes);
  return static_cast<int>(fills_.size());
}

// The type byte gains 1 when the bitmap should not repeat and 2 when it should not be smoothed.
// The matrix scales by 20 per pixel because a bitmap fill's matrix maps bitmap pixels to twips.
int ShapeBuilder::AddBitmapFill(uint16_t bitmapId, double x, double y, double scale, bool repeat, bool smooth) {
  BitWriter out;
  out.U8(static_cast<uint8_t>(0x40 | (repeat ? 0 : 1) | (smooth ? 0 : 2)));
  out.U16(bitmapId);
  WriteMatrix(out, scale * kTwips, 0, 0, scale * kTwips, Twips(x), Twips(y));
  fills_.push_back(out.bytes);
  return static_cast<int>(fills_.size());
}

// Width in twips as 16 bits, then colour; returns the 1-based line style number.
int ShapeBuilder::AddLineStyle(double width, Color c) {
  BitWriter out;
  out.U16(static_cast<uint16_t>(std::lround(width * kTwips)));
  out.Rgba(c);
  lines_.push_back(out.bytes);
  return static_cast<int>(lines_.size());
}

// Turns a pending move or style change into a record; with no flags set it adds nothing, so
// repeated calls are harmless.
void ShapeBuilder::Flush() {
  if (pending_.flags == 0) return;
  Record r;
  r.change = pending_;
  records_.push_back(r);
  pending_ = Pending{};
}

// Flushed at once, so styles set before the move share its record and styles set afterwards go
// into a later one. The point counts toward the bounds.
void ShapeBuilder::MoveTo(double x, double y) {
  pending_.flags |= 0x01;
  pending_.x = x_ = Twips(x);
  pending_.y = y_ = Twips(y);
  minX_ = std::min(minX_, x_), maxX_ = std::max(maxX_, x_), minY_ = std::min(minY_, y_), maxY_ = std::max(maxY_, y_);
  Flush();
}

// Flushing first puts pending styles ahead of the edge. The delta is taken from the current
// position, which then equals Twips(x) exactly, so rounding does not build up over many edges.
void ShapeBuilder::LineTo(double x, double y) {
  Flush();
  Record r;
  r.edge = true;
  r.ax = Twips(x) - x_;
  r.ay = Twips(y) - y_;
  x_ += r.ax;
  y_ += r.ay;
  minX_ = std::min(minX_, x_), maxX_ = std::max(maxX_, x_), minY_ = std::min(minY_, y_), maxY_ = std::max(maxY_, y_);
  records_.push_back(r);
}

// The control delta is measured from the current point and the anchor delta from the control
// point. Only the end point enters the bounds, not the control point.
void ShapeBuilder::CurveTo(double cx, double cy, double x, double y) {
  Flush();
  Record r;
  r.edge = r.curved = true;
  r.cx = Twips(cx) - x_;
  r.cy = Twips(cy) - y_;
  r.ax = Twips(x) - Twips(cx);
  r.ay = Twips(y) - Twips(cy);
  x_ = Twips(x);
  y_ = Twips(y);
  minX_ = std::min(minX_, x_), maxX_ = std::max(maxX_, x_), minY_ = std::min(minY_, y_), maxY_ = std::max(maxY_, y_);
  records_.push_back(r);
}

void ShapeBuilder::Rectangle(int fill, double x, double y, double w, double h) {
  SetFill0(0);
  SetFill1(fill);
  MoveTo(x, y);
  LineTo(x + w, y);
  LineTo(x + w, y + h);
  LineTo(x, y + h);
  LineTo(x, y);
}

// Eight 45° quadratic curves. Each control point lies on the bisecting angle at sqrt(1 +
// tan²(π/8)) = 1 / cos(π/8) ≈ 1.082 radii, where the tangents at both ends of the arc meet.
void ShapeBuilder::Ellipse(int fill, double cx, double cy, double rx, double ry) {
  SetFill0(0);
  SetFill1(fill);
  const double k = std::tan(M_PI / 8);
  MoveTo(cx + rx, cy);
  for (int i = 0; i < 8; ++i) {
    const double a0 = i * M_PI / 4, a1 = (i + 1) * M_PI / 4, am = (a0 + a1) / 2;
    const double reach = std::sqrt(1 + k * k);
    CurveTo(cx + rx * reach * std::cos(am), cy + ry * reach * std::sin(am), cx + rx * std::cos(a1), cy + ry * std::sin(a1));
  }
}

// Writes id, bounds, fill and line style arrays, the index widths, the records and an end record.
// pending_ is copied rather than flushed, so the builder can still be used afterwards.
std::vector<uint8_t> ShapeBuilder::Body(uint16_t id) const {
  BitWriter out;
  out.U16(id);
  // With no point recorded the bounds are still at their INT32 sentinels, so an empty rectangle is
  // written instead.
  if (minX_ > maxX_) {
    WriteRect(out, 0, 0, 0, 0);
  } else {
    WriteRect(out, minX_, maxX_, minY_, maxY_);
  }
  auto styles = [&out](const std::vector<std::vector<uint8_t>>& list) {
    // Counts below 255 take one byte; otherwise 0xFF is followed by a 16-bit count.
    if (list.size() < 0xFF) {
      out.U8(static_cast<uint8_t>(list.size()));
    } else {
      out.U8(0xFF);
      out.U16(static_cast<uint16_t>(list.size()));
    }
    for (const auto& style : list) out.Bytes(style);
  };
  styles(fills_);
  styles(lines_);
  // Bits needed for indices 0..count: 0 styles need 0 bits, 1 needs 1, 3 needs 2 and 4 needs 3.
  auto bitsFor = [](size_t count) {
    int bits = 0;
    while ((1u << bits) <= count) ++bits;
    return bits;
  };
  const int fillBits = bitsFor(fills_.size()), lineBits = bitsFor(lines_.size());
  out.UB(fillBits, 4);
  out.UB(lineBits, 4);
  Pending last = pending_;
  std::vector<Record> records = records_;
  // A style change still pending after the last edge is written too.
  if (last.flags) records.push_back(Record{false, false, last, 0, 0, 0, 0});
  for (const Record& r : records) {
    // Style change record: a 0 type bit and five flag bits; the move, fill0, fill1 and line fields
    // follow only when their flag is set.
    if (!r.edge) {
      out.UB(0, 1);
      out.UB(r.change.flags, 5);
      if (r.change.flags & 0x01) {
        const int bits = SignedBits({r.change.x, r.change.y});
        out.UB(bits, 5);
        out.SB(r.change.x, bits);
        out.SB(r.change.y, bits);
      }
      if (r.change.flags & 0x02) out.UB(r.change.fill0, fillBits);
      if (r.change.flags & 0x04) out.UB(r.change.fill1, fillBits);
      if (r.change.flags & 0x08) out.UB(r.change.line, lineBits);
    } else if (!r.curved) {
      // Straight edge: type bits 1 and 1, then the width minus 2 in four bits, so widths below 2
      // are raised to 2. The general-line flag makes both deltas present.
      const int bits = std::max(2, SignedBits({r.ax, r.ay}));
      out.UB(1, 1);
      out.UB(1, 1);
      out.UB(bits - 2, 4);
      out.UB(1, 1);
      out.SB(r.ax, bits);
      out.SB(r.ay, bits);
    } else {
      // Curved edge: type bits 1 and 0, then the control and anchor deltas, all four at one width.
      const int bits = std::max(2, SignedBits({r.cx, r.cy, r.ax, r.ay}));
      out.UB(1, 1);
      out.UB(0, 1);
      out.UB(bits - 2, 4);
      out.SB(r.cx, bits);
      out.SB(r.cy, bits);
      out.SB(r.ax, bits);
      out.SB(r.ay, bits);
    }
  }
  // End record: a 0 type bit with all five flags clear, then padding to a byte.
  out.UB(0, 1);
  out.UB(0, 5);
  out.Align();
  return out.bytes;
}

SwfWriter::SwfWriter(int widthPixels, int heightPixels, double framesPerSecond, int version)
    : width_(widthPixels), height_(heightPixels), fps_(framesPerSecond), version_(version) {}

// Bodies under 63 bytes pack code and length into one 16-bit word, e.g. code 9 with 3 bytes gives
// 0x0243. Otherwise 0x3F is followed by a 32-bit length; codes 20, 21, 35 and 36 always take this
// long form.
void SwfWriter::Tag(uint16_t code, const std::vector<uint8_t>& body) {
  std::vector<uint8_t>& out = inSprite_ ? spriteTags_ : tags_;
  BitWriter header;
  if (body.size() < 0x3F && code != 20 && code != 21 && code != 35 && code != 36) {
    header.U16(static_cast<uint16_t>((code << 6) | body.size()));
  } else {
    header.U16(static_cast<uint16_t>((code << 6) | 0x3F));
    header.U32(static_cast<uint32_t>(body.size()));
  }
  out.insert(out.end(), header.bytes.begin(), header.bytes.end());
  out.insert(out.end(), body.begin(), body.end());
}

void SwfWriter::RawTag(uint16_t code, const std::vector<uint8_t>& body) { Tag(code, body); }

// Three RGB bytes; the colour's alpha is not written.
void SwfWriter::SetBackground(Color c) { Tag(9, {c.r, c.g, c.b}); }

// Shapes, bitmaps and sprites all take ids from one counter, starting at 1.
uint16_t SwfWriter::DefineShape(const ShapeBuilder& shape) {
  const uint16_t id = NextId();
  Tag(32, shape.Body(id));
  return id;
}

// Pixels are reordered to A, R, G, B bytes and deflated as one block after the id, a format byte
// and the size.
uint16_t SwfWriter::DefineLosslessBitmap(int width, int height, const std::vector<uint32_t>& pixels) {
  const uint16_t id = NextId();
  std::vector<uint8_t> argb;
  argb.reserve(pixels.size() * 4);
  for (uint32_t p : pixels) {
    argb.push_back(static_cast<uint8_t>(p >> 24));
    argb.push_back(static_cast<uint8_t>(p >> 16));
    argb.push_back(static_cast<uint8_t>(p >> 8));
    argb.push_back(static_cast<uint8_t>(p));
  }
  BitWriter out;
  out.U16(id);
  out.U8(5);
  out.U16(static_cast<uint16_t>(width));
  out.U16(static_cast<uint16_t>(height));
  out.Bytes(Deflate(argb));
  Tag(36, out.bytes);
  return id;
}

// Opaque images get a plain JPEG tag. Otherwise the body holds the JPEG length, the JPEG data and
// then the deflated alpha plane, one byte per pixel in pixel order.
uint16_t SwfWriter::DefineJpegBitmap(int width, int height, const std::vector<uint32_t>& pixels, int quality) {
  const uint16_t id = NextId();
  const std::vector<uint8_t> jpeg = EncodeJpeg(width, height, pixels, quality);
  std::vector<uint8_t> alpha;
  bool opaque = true;
  for (uint32_t p : pixels) {
    alpha.push_back(static_cast<uint8_t>(p >> 24));
    opaque = opaque && (p >> 24) == 0xFF;
  }
  BitWriter out;
  out.U16(id);
  if (!opaque) out.U32(static_cast<uint32_t>(jpeg.size()));
  out.Bytes(jpeg);
  if (!opaque) out.Bytes(Deflate(alpha));
  Tag(opaque ? 21 : 35, out.bytes);
  return id;
}

// Sprites do not nest: calling this again before EndSprite starts over with a new id and an empty
// buffer.
uint16_t SwfWriter::BeginSprite() {
  spriteId_ = NextId();
  inSprite_ = true;
  spriteTags_.clear();
  spriteFrames_ = 0;
  return spriteId_;
}

// The end tag is written while inSprite_ is still set, so it closes the sprite's own timeline. The
// sprite (id, frame count, tags) then goes to the movie as a single tag.
void SwfWriter::EndSprite() {
  Tag(0, {});
  inSprite_ = false;
  BitWriter body;
  body.U16(spriteId_);
  body.U16(static_cast<uint16_t>(spriteFrames_));
  body.Bytes(spriteTags_);
  Tag(39, body.bytes);
}

// The flag bits match what follows: 0x02 for the character id, 0x04 for the matrix and 0x08 when a
// colour shift is written.
void SwfWriter::Place(uint16_t depth, uint16_t characterId, const Transform& m, const ColorShift* shift) {
  BitWriter out;
  out.U8(static_cast<uint8_t>(0x02 | 0x04 | (shift ? 0x08 : 0)));
  out.U16(depth);
  out.U16(characterId);
  WriteTransform(out, m);
  if (shift) WriteColorShift(out, *shift);
  out.Align();
  Tag(26, out.bytes);
}

// Uses flag 0x01 instead of 0x02, so no character id is written and the object already at this
// depth is changed.
void SwfWriter::Move(uint16_t depth, const Transform& m, const ColorShift* shift) {
  BitWriter out;
  out.U8(static_cast<uint8_t>(0x01 | 0x04 | (shift ? 0x08 : 0)));
  out.U16(depth);
  WriteTransform(out, m);
  if (shift) WriteColorShift(out, *shift);
  out.Align();
  Tag(26, out.bytes);
}

void SwfWriter::Remove(uint16_t depth) {
  BitWriter out;
  out.U16(depth);
  Tag(28, out.bytes);
}

// The frame counts toward the open sprite if there is one, otherwise toward the movie.
void SwfWriter::ShowFrame() {
  Tag(1, {});
  ++(inSprite_ ? spriteFrames_ : frames_);
}

// Adds the zero byte that ends the action list.
void SwfWriter::Action(const std::vector<uint8_t>& actions) {
  std::vector<uint8_t> body = actions;
  body.push_back(0);
  Tag(12, body);
}

void SwfWriter::Stop() { Action({0x07}); }

void SwfWriter::Play() { Action({0x06}); }

// Action code, a 2-byte length of 2, then the frame number low byte first.
void SwfWriter::GotoFrame(uint16_t frame) {
  Action({0x81, 2, 0, static_cast<uint8_t>(frame), static_cast<uint8_t>(frame >> 8)});
}

// Both strings are zero-terminated after a 3-byte head, and the length is patched in afterwards.
// Example: command "quit" with empty args gives the 14-byte "FSCommand:quit", a 0, then a 0 for
// args: length 16.
void SwfWriter::FsCommand(const std::string& command, const std::string& args) {
  const std::string url = "FSCommand:" + command;
  std::vector<uint8_t> a{0x83, 0, 0};
  a.insert(a.end(), url.begin(), url.end());
  a.push_back(0);
  a.insert(a.end(), args.begin(), args.end());
  a.push_back(0);
  const size_t length = a.size() - 3;
  a[1] = static_cast<uint8_t>(length);
  a[2] = static_cast<uint8_t>(length >> 8);
  Action(a);
}

// The stage is in twips, and the rate is 8.8 fixed point (30 fps becomes 7680). The stored length
// is the uncompressed size including the 8-byte header, and only what follows those 8 bytes is
// deflated.
std::vector<uint8_t> SwfWriter::Finish(bool compressed) {
  BitWriter body;
  WriteRect(body, 0, width_ * static_cast<int32_t>(kTwips), 0, height_ * static_cast<int32_t>(kTwips));
  const uint16_t rate = static_cast<uint16_t>(std::lround(fps_ * 256));
  body.U16(rate);
  body.U16(static_cast<uint16_t>(frames_));
  body.Bytes(tags_);
  body.U16(0);  // End
  const uint32_t length = static_cast<uint32_t>(8 + body.bytes.size());
  std::vector<uint8_t> file{static_cast<uint8_t>(compressed ? 'C' : 'F'), 'W', 'S', static_cast<uint8_t>(version_)};
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(length >> (8 * i)));
  const std::vector<uint8_t> rest = compressed ? Deflate(body.bytes) : body.bytes;
  file.insert(file.end(), rest.begin(), rest.end());
  return file;
}

}  // namespace swfw
