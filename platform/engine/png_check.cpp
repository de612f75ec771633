#include "platform/engine/png_check.h"

#include <cstring>

#include "platform/engine/byte_order.h"

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kHeaderDataSize = 13;
// Length and type before a chunk's data, its checksum after.
constexpr size_t kChunkHead = 8;
constexpr size_t kChunkFrame = 12;
// Where the image header's bit depth and colour type stand in the file.
constexpr size_t kDepthAndColour = sizeof kSignature + kChunkHead + 8;
// Deflate turns two bits into at most 258 bytes: no image data expands more than this.
constexpr double kMostInflation = 1032;

int ChannelsOf(uint8_t colourType) {
  switch (colourType) {
    case 2: return 3;  // RGB
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return 1;  // grey, palette indices
  }
}

// Whether compressed image data of that many bytes could hold the picture's pixels at all.
bool DataCanFill(const FileBytes& read, int width, int height, uint64_t imageDataBytes) {
  uint8_t depthAndColour[2];
  if (!read(kDepthAndColour, sizeof depthAndColour, depthAndColour)) return false;
  // In floating point, as the bound needs no exactness and the product may pass 64 bits.
  const double pixelBytes = static_cast<double>(width) * height * depthAndColour[0] * ChannelsOf(depthAndColour[1]) / 8;
  return pixelBytes <= static_cast<double>(imageDataBytes) * kMostInflation;
}

}  // namespace

FileBytes BytesIn(const uint8_t* data, size_t size) {
  return [data, size](size_t offset, size_t count, uint8_t* out) {
    if (offset > size || count > size - offset) return false;
    std::memcpy(out, data + offset, count);
    return true;
  };
}

bool PngHeaderSize(const FileBytes& read, int* width, int* height) {
  uint8_t start[sizeof kSignature + kChunkHead + 8];
  if (!read(0, sizeof start, start) || std::memcmp(start, kSignature, sizeof kSignature) != 0) return false;
  const uint8_t* header = start + sizeof kSignature;
  if (Be32(header) != kHeaderDataSize || std::memcmp(header + 4, "IHDR", 4) != 0) return false;
  const uint32_t w = Be32(header + 8), h = Be32(header + 12);
  if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

bool PngIsWhole(const FileBytes& read, size_t fileSize, int* width, int* height) {
  int w = 0, h = 0;
  if (!PngHeaderSize(read, &w, &h)) return false;
  uint64_t imageDataBytes = 0;
  bool imageData = false;
  size_t pos = sizeof kSignature;
  uint8_t head[kChunkHead];
  while (fileSize - pos >= kChunkFrame && read(pos, kChunkHead, head)) {
    const uint32_t length = Be32(head);
    if (length > fileSize - pos - kChunkFrame) return false;
    if (std::memcmp(head + 4, "IDAT", 4) == 0) {
      imageData = true;
      imageDataBytes += length;
    }
    if (std::memcmp(head + 4, "IEND", 4) == 0) {
      if (!imageData || !DataCanFill(read, w, h, imageDataBytes)) return false;
      *width = w;
      *height = h;
      return true;
    }
    pos += kChunkFrame + length;
  }
  return false;
}
