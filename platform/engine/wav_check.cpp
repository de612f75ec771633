/*
 * Walks the RIFF chunks of a WAV block, starting after the 12-byte header. It accepts the block
 * only when a single format chunk describing 8- or 16-bit integer PCM comes before a non-empty
 * data chunk made of whole frames. PcmFrameBytes fills the format fields of *pcm and returns the
 * frame size. IsPlainPcmWav checks the data length against that frame size, then points *pcm into
 * the caller's block.
 */
#include "platform/engine/wav_check.h"

#include <cstring>

#include "platform/engine/byte_order.h"

namespace {

constexpr size_t kRiffHeader = 12;
constexpr size_t kChunkHeader = 8;
constexpr size_t kPcmFormatSize = 16;
constexpr uint16_t kPcm = 1;
constexpr uint32_t kMaxRate = 384000;

// The frame size in bytes of a plain PCM format chunk, 0 for any other format; *pcm takes its format.
uint32_t PcmFrameBytes(const uint8_t* format, uint32_t length, PlainPcm* pcm) {
  if (length < kPcmFormatSize || Le16(format) != kPcm) return 0;
  const uint16_t channels = Le16(format + 2), bits = Le16(format + 14), blockAlign = Le16(format + 12);
  const uint32_t rate = Le32(format + 4);
  if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate == 0 || rate > kMaxRate) return 0;
  // Example: 2 channels of 16 bits give 2 * 16 / 8 = 4 bytes per frame, which the block alignment
  // at offset 12 must equal.
  const uint32_t frame = channels * bits / 8u;
  if (blockAlign != frame) return 0;
  pcm->channels = channels;
  pcm->bits = bits;
  pcm->rate = rate;
  return frame;
}

}  // namespace

bool IsPlainPcmWav(const uint8_t* data, size_t size, PlainPcm* pcm) {
  if (!data || size < kRiffHeader || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return false;
  uint32_t frame = 0;
  size_t pos = kRiffHeader;
  while (size - pos >= kChunkHeader) {
    const uint8_t* chunk = data + pos;
    const uint32_t length = Le32(chunk + 4);
    // Compared against the bytes left after the chunk header rather than added to pos, so a huge
    // length cannot wrap the sum.
    if (length > size - pos - kChunkHeader) return false;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (frame) return false;  // a second format chunk
      frame = PcmFrameBytes(chunk + kChunkHeader, length, pcm);
      if (!frame) return false;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!frame || length == 0 || length % frame != 0) return false;
      pcm->samples = chunk + kChunkHeader;
      pcm->bytes = length;
      return true;
    }
    // Chunks are padded to even length, so a 7-byte chunk advances pos by 8 + 7 + 1 = 16. An
    // unpadded last chunk can push pos one past size, and the check below stops the walk before
    // size - pos would wrap.
    pos += kChunkHeader + length + (length & 1);
    if (pos > size) return false;
  }
  return false;
}
