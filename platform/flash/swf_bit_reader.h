#pragma once
// Reads the little-endian fields and the bit fields of a movie file from a block of bytes. It never
// reads past the block: a read that would gives 0 and marks the reader failed for good, so a caller
// may read a whole record and check Failed() once.

#include <cstddef>
#include <cstdint>
#include <string>

namespace swf {

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int16_t S16() { return static_cast<int16_t>(U16()); }
  // Bit fields, most significant bit first; the byte reads above start at the next whole byte.
  uint32_t UB(int bits);
  int32_t SB(int bits);
  double FB(int bits) { return SB(bits) / 65536.0; }
  void Align() { bitCount_ = 0; }
  // A NUL-terminated string (the NUL is consumed, not returned).
  std::string String();
  // Skips bytes; false (and failed) when fewer remain.
  bool Skip(size_t bytes);
  // A pointer to the next `bytes` bytes, which are consumed; null (and failed) when fewer remain.
  const uint8_t* Take(size_t bytes);

  size_t Position() const { return position_; }
  size_t Remaining() const { return size_ - position_; }
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  uint8_t bitBuffer_ = 0;
  int bitCount_ = 0;  // unread bits left in bitBuffer_
  bool failed_ = false;
};

}  // namespace swf
