#pragma once
// Reads a movie file of the supported subset. Uncompressed ("FWS") and zlib-compressed ("CWS") files;
// tags outside the subset are skipped. A file that lies about a length, asks for more than the limits
// below or is cut short is refused with a one-line reason.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/flash/swf_movie.h"

namespace swf {

// The work one file may ask for.
struct Limits {
  static constexpr uint32_t kMaxFileBytes = 64u << 20;         // after decompression
  static constexpr uint32_t kMaxFrames = 16000;                // all timelines together
  static constexpr uint32_t kMaxShapeRecords = 1u << 20;       // all shapes together
  static constexpr uint32_t kMaxBitmapSide = 4096;
  static constexpr uint64_t kMaxBitmapPixels = 32ull << 20;    // all bitmaps together
  static constexpr uint32_t kMaxDisplayOps = 1u << 20;         // all frames together
  static constexpr uint32_t kMaxActions = 1u << 20;            // all frames together
};

bool ReadMovie(const uint8_t* data, size_t size, Movie* movie, std::string* error);

// Reading state shared by the tag readers of one file: the limits still available.
struct Budget {
  uint32_t frames = Limits::kMaxFrames;
  uint32_t shapeRecords = Limits::kMaxShapeRecords;
  uint64_t bitmapPixels = Limits::kMaxBitmapPixels;
  uint32_t displayOps = Limits::kMaxDisplayOps;
  uint32_t actions = Limits::kMaxActions;
};

class BitReader;

// Tag readers (swf_shape_reader.cpp, swf_bitmap_reader.cpp). Each reads one tag body; false refuses it
// and with it the file, with *error set.
bool ReadShape(BitReader& in, int shapeVersion, Budget& budget, Shape* shape, std::string* error);
bool ReadLosslessBitmap(BitReader& in, bool withAlpha, Budget& budget, Bitmap* bitmap, std::string* error);
bool ReadJpegBitmap(BitReader& in, bool withAlpha, Budget& budget, Bitmap* bitmap, std::string* error);

// Shared field readers.
Rgba ReadRgb(BitReader& in);
Rgba ReadRgba(BitReader& in);
Rect ReadRect(BitReader& in);
Matrix ReadMatrix(BitReader& in);
ColorTransform ReadColorTransform(BitReader& in, bool withAlpha);

// Inflates exactly `expected` bytes of zlib data; false for a stream that is shorter or corrupt.
bool Inflate(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>* out);

}  // namespace swf
