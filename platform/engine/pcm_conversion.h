#pragma once
// A plain PCM sound turned into the mixer's format as the mixer turns a WAV file that it loads (SDL's
// audio converter, to the same bytes), with the conversion's working memory kept out of the heap. The
// converter works in place in a block several times the sound (sixteen times the samples from 22 kHz mono
// 16-bit to 44.1 kHz stereo). The engine's heap keeps what is freed in it, and a decode worker's heap
// serves nothing else, so that block would stay resident for the life of the program: it is mapped for
// the conversion alone and goes back to the system as the conversion ends. Only the converted sound, of
// its exact size, comes from the heap.

#include <SDL2/SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/wav_check.h"

// The output format of the mixer, as Mix_QuerySpec tells it.
struct MixerFormat {
  int rate = 0;
  uint16_t format = 0;
  int channels = 0;
};

class PcmConversion {
 public:
  // Copies the samples, which need not outlive the object.
  PcmConversion(const PlainPcm& pcm, const MixerFormat& to);
  PcmConversion(const PcmConversion&) = delete;
  PcmConversion& operator=(const PcmConversion&) = delete;
  ~PcmConversion();

  // Once, on any thread: the converted sound, which Mix_FreeChunk frees whole; null with why.
  Mix_Chunk* Convert(std::string* error);

 private:
  // The converted bytes, copied out of the block into a chunk of their own.
  Mix_Chunk* Converted(std::string* error);
  void Unmap();

  SDL_AudioCVT cvt_{};
  std::string error_;
  uint8_t* block_ = nullptr;
  size_t blockSize_ = 0;
};
