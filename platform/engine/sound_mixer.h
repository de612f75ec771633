#pragma once
// Effects, music and streams over SDL_mixer. Every sound is decoded into a Mix_Chunk and played on a
// mixer channel of its own, so several streams (the music and the prize wheel) play at once. Volumes are
// the engine states HGE_FXVOLUME and HGE_STREAMVOLUME (0-100) and apply to channels already playing.
// Without an audio device the mixer plays silent on SDL's dummy driver; only when even that cannot open
// does every call do nothing and loads give 0.
// A plain PCM WAV file, whose header tells that it decodes, is decoded on the decode workers while the
// loader goes on, leaving only the decoded sound in the heap (pcm_conversion.h); whatever first uses the
// sound waits for it.

#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/decode_workers.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/pcm_conversion.h"
#include "platform/engine/reefcore.h"

class SoundMixer {
 public:
  SoundMixer(EngineLog& log, DecodeWorkers& workers) : log_(log), workers_(workers) {}
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;
  ~SoundMixer() { Close(); }

  // Opens the audio device, or else plays silent (with a log line saying why). False only when the mixer
  // cannot run at all; the engine then runs without sound.
  bool Open();
  void Close();
  bool IsOpen() const { return open_; }

  // A whole sound file in memory; 0 when it cannot be decoded, with the reason in error.
  uintptr_t Load(const void* data, uint32_t size, std::string* error);
  void Free(uintptr_t sound);

  HCHANNEL PlayEffect(uintptr_t sound);
  HCHANNEL PlayStream(uintptr_t sound, bool loop, int volume);
  void SetAmplification(uintptr_t sound, int amplification);
  void StopAll();

  void SetEffectVolume(int volume);
  void SetMusicVolume(int volume) { musicVolume_ = Clamp(volume); }
  void SetStreamVolume(int volume);
  int EffectVolume() const { return effectVolume_; }
  int MusicVolume() const { return musicVolume_; }
  int StreamVolume() const { return streamVolume_; }

  int ChannelVolume(HCHANNEL channel);

 private:
  enum class Kind { kEffect, kStream };
  // A sound being decoded on the workers: its samples to convert, then the decoded chunk.
  struct Decoding {
    Decoding(const PlainPcm& pcm, const MixerFormat& format) : conversion(pcm, format) {}
    PcmConversion conversion;
    Mix_Chunk* chunk = nullptr;
    std::string error;
  };
  struct Sound {
    Mix_Chunk* chunk = nullptr;
    int amplification = 50;
    std::shared_ptr<Decoding> decoding;
    DecodeWorkers::JobHandle job;
  };
  struct ChannelUse {
    Kind kind = Kind::kEffect;
    int volume = 100;  // the volume of this play, 0-100, before the state's volume
    uintptr_t sound = 0;
  };

  static bool OpenDevice(const char* driver, std::string* why);
  static Mix_Chunk* Decode(const void* data, uint32_t size, std::string* error);
  // The sound's chunk, waiting for its decoding first; null when it could not be decoded.
  Mix_Chunk* ChunkOf(uintptr_t handle, Sound& sound);
  static int Clamp(int volume) { return volume < 0 ? 0 : (volume > 100 ? 100 : volume); }
  HCHANNEL Play(uintptr_t sound, Kind kind, int loops, int volume);
  int EffectiveVolume(const ChannelUse& use) const;
  void ApplyVolumes(Kind kind);

  EngineLog& log_;
  DecodeWorkers& workers_;
  std::mutex mutex_;
  bool open_ = false;
  uintptr_t nextHandle_ = 1;
  std::unordered_map<uintptr_t, Sound> sounds_;
  std::vector<ChannelUse> channels_;
  std::atomic<int> effectVolume_{100};
  std::atomic<int> musicVolume_{100};
  std::atomic<int> streamVolume_{100};
};
