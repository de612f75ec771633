#pragma once
// Whether a block holds a WAV file of plain PCM samples that the mixer decodes for certain: a RIFF WAVE
// file whose format chunk tells 8- or 16-bit integer samples in one or two channels, followed by a data
// chunk of whole sample frames inside the block. Read from the chunk headers alone.

#include <cstddef>
#include <cstdint>

bool IsPlainPcmWav(const uint8_t* data, size_t size);
