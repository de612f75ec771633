#pragma once
// Whether a block holds a WAV file of plain PCM samples that the mixer decodes for certain: a RIFF WAVE
// file whose format chunk tells 8- or 16-bit integer samples in one or two channels, followed by a data
// chunk of whole sample frames inside the block. Read from the chunk headers alone.

#include <cstddef>
#include <cstdint>

// The samples of a plain PCM WAV file, inside the file's bytes, and their format.
struct PlainPcm {
  uint16_t channels = 0;
  uint16_t bits = 0;
  uint32_t rate = 0;
  const uint8_t* samples = nullptr;
  uint32_t bytes = 0;
};

// On true, *pcm tells where the samples are and what they are.
bool IsPlainPcmWav(const uint8_t* data, size_t size, PlainPcm* pcm);
