/*
 * Prepares an SDL audio conversion from 8-bit unsigned or 16-bit signed samples. The constructor
 * copies the samples into an anonymous mapping len_mult times their size; any failure there leaves
 * block_ null with the reason in error_. Convert runs the converter once in that mapping, copies
 * the result into a heap chunk, then unmaps.
 */
#include "platform/engine/pcm_conversion.h"

#include <sys/mman.h>

#include <cerrno>
#include <climits>
#include <cstring>

PcmConversion::PcmConversion(const PlainPcm& pcm, const MixerFormat& to) {
  const SDL_AudioFormat from = pcm.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  if (SDL_BuildAudioCVT(&cvt_, from, static_cast<Uint8>(pcm.channels), static_cast<int>(pcm.rate), to.format,
                        static_cast<Uint8>(to.channels), to.rate) < 0) {
    error_ = SDL_GetError();
    return;
  }
  // cvt_.len is an int and the block holds len_mult times the bytes, so with len_mult 16 at most
  // INT_MAX / 16 bytes pass.
  if (pcm.bytes > static_cast<uint32_t>(INT_MAX / cvt_.len_mult)) {
    error_ = "too long to convert";
    return;
  }
  const size_t size = static_cast<size_t>(pcm.bytes) * static_cast<size_t>(cvt_.len_mult);
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) {
    error_ = std::strerror(errno);
    return;
  }
  block_ = static_cast<uint8_t*>(block);
  blockSize_ = size;
  std::memcpy(block_, pcm.samples, pcm.bytes);
  cvt_.buf = block_;
  cvt_.len = static_cast<int>(pcm.bytes);
}

PcmConversion::~PcmConversion() { Unmap(); }

void PcmConversion::Unmap() {
  if (block_) munmap(block_, blockSize_);
  block_ = nullptr;
  cvt_.buf = nullptr;
}

Mix_Chunk* PcmConversion::Convert(std::string* error) {
  Mix_Chunk* chunk = block_ ? Converted(error) : nullptr;
  if (!block_) *error = error_;
  // Unmapping after every call leaves no block, so a second call returns null.
  Unmap();
  return chunk;
}

Mix_Chunk* PcmConversion::Converted(std::string* error) {
  if (SDL_ConvertAudio(&cvt_) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  const auto size = static_cast<size_t>(cvt_.len_cvt);
  auto* sound = static_cast<Uint8*>(SDL_malloc(size));
  if (!sound) {
    *error = "out of memory";
    return nullptr;
  }
  std::memcpy(sound, block_, size);
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(sound, static_cast<Uint32>(size));
  if (!chunk) {
    *error = Mix_GetError();
    SDL_free(sound);
    return nullptr;
  }
  chunk->allocated = 1;  // the chunk owns its samples, as that of a loaded WAV file does
  return chunk;
}
