#pragma once
// RIFF WAVE files made in memory for tests: whole ones, cut ones and odd ones.

#include <cstdint>
#include <vector>

struct WavFormat {
  uint16_t format;  // 1: PCM
  uint16_t channels;
  uint32_t rate;
  uint16_t bits;
};

inline void AppendLe16(std::vector<uint8_t>* out, uint16_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

inline void AppendLe32(std::vector<uint8_t>* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The fmt chunk, then a data chunk that declares declaredDataBytes and holds data (fewer bytes make a cut
// file); listChunkFirst puts a LIST chunk of odd length, padded, before the fmt chunk.
inline std::vector<uint8_t> WavFile(const WavFormat& format, uint32_t declaredDataBytes,
                                    const std::vector<uint8_t>& data, bool listChunkFirst = false) {
  std::vector<uint8_t> out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  if (listChunkFirst) {
    out.insert(out.end(), {'L', 'I', 'S', 'T'});
    AppendLe32(&out, 3);
    out.insert(out.end(), {'a', 'b', 'c', 0});
  }
  out.insert(out.end(), {'f', 'm', 't', ' '});
  AppendLe32(&out, 16);
  AppendLe16(&out, format.format);
  AppendLe16(&out, format.channels);
  AppendLe32(&out, format.rate);
  AppendLe32(&out, format.rate * format.channels * format.bits / 8);
  AppendLe16(&out, static_cast<uint16_t>(format.channels * format.bits / 8));
  AppendLe16(&out, format.bits);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  AppendLe32(&out, declaredDataBytes);
  out.insert(out.end(), data.begin(), data.end());
  const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return out;
}
