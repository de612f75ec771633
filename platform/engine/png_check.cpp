#include "platform/engine/png_check.h"

#include <cstring>

#include "platform/engine/byte_order.h"

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kHeaderDataSize = 13;
// Length and type before a chunk's data, its checksum after.
constexpr size_t kChunkHead = 8;
constexpr size_t kChunkFrame = 12;

}  // namespace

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
  bool imageData = false;
  size_t pos = sizeof kSignature;
  uint8_t head[kChunkHead];
  while (fileSize - pos >= kChunkFrame && read(pos, kChunkHead, head)) {
    const uint32_t length = Be32(head);
    if (length > fileSize - pos - kChunkFrame) return false;
    if (std::memcmp(head + 4, "IDAT", 4) == 0) imageData = true;
    if (std::memcmp(head + 4, "IEND", 4) == 0) {
      if (!imageData) return false;
      *width = w;
      *height = h;
      return true;
    }
    pos += kChunkFrame + length;
  }
  return false;
}
