/*
 * Reads fields from a byte block, keeping a byte position and one partly used byte for bit fields.
 * Every read checks the bytes that remain, and once the reader has failed, all reads return 0 or
 * null.
 */
#include "platform/flash/swf_bit_reader.h"

namespace swf {

uint8_t BitReader::U8() {
  Align();
  if (failed_ || position_ >= size_) {
    failed_ = true;
    return 0;
  }
  return data_[position_++];
}

uint16_t BitReader::U16() {
  const uint16_t low = U8();
  // Reading the low byte first, in its own statement, fixes the byte order: 0x34 then 0x12 gives
  // 0x1234.
  return static_cast<uint16_t>(low | (U8() << 8));
}

uint32_t BitReader::U32() {
  const uint32_t low = U16();
  return low | (static_cast<uint32_t>(U16()) << 16);
}

uint32_t BitReader::UB(int bits) {
  if (bits < 0 || bits > 32) {
    failed_ = true;
    return 0;
  }
  uint32_t value = 0;
  for (int i = 0; i < bits; ++i) {
    if (bitCount_ == 0) {
      if (failed_ || position_ >= size_) {
        failed_ = true;
        return 0;
      }
      bitBuffer_ = data_[position_++];
      bitCount_ = 8;
    }
    --bitCount_;
    // Bits come from the top of each byte, so reading 3 bits from 0xB0 gives binary 101, which is
    // 5.
    value = (value << 1) | ((bitBuffer_ >> bitCount_) & 1u);
  }
  return value;
}

int32_t BitReader::SB(int bits) {
  const uint32_t value = UB(bits);
  if (bits <= 0 || bits >= 32) return static_cast<int32_t>(value);
  const uint32_t sign = 1u << (bits - 1);
  // Sign extension: for bits = 3 and value 5, sign = 4 and (5 ^ 4) - 4 = -3.
  return static_cast<int32_t>((value ^ sign) - sign);
}

std::string BitReader::String() {
  Align();
  std::string text;
  while (!failed_) {
    const uint8_t c = U8();
    if (c == 0 || failed_) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

bool BitReader::Skip(size_t bytes) { return Take(bytes) != nullptr || bytes == 0; }

const uint8_t* BitReader::Take(size_t bytes) {
  Align();
  // Comparing with size_ - position_, rather than position_ + bytes, cannot overflow for huge
  // counts.
  if (failed_ || bytes > size_ - position_) {
    failed_ = true;
    return nullptr;
  }
  const uint8_t* start = data_ + position_;
  position_ += bytes;
  return start;
}

}  // namespace swf
