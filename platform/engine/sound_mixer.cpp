/*
 * SoundMixer keeps its sounds in a handle map and its per-channel records in channels_, both
 * guarded by mutex_, and Load and Play do nothing until Open has succeeded. Load either decodes at
 * once through Decode or hands a plain PCM WAV to the decode workers. The first Play, Free or
 * Close of that sound then collects the result through ChunkOf, under the lock. Play takes any
 * free mixer channel and records its kind and volume, so that later changes to the volume states
 * can be applied again. Sound handles count up from 1 and channels are returned as their index
 * plus 1, so 0 always means failure.
 */
#include "platform/engine/sound_mixer.h"

#include <SDL2/SDL.h>

namespace {

constexpr int kChannels = 64;

}  // namespace

bool SoundMixer::Open() {
  if (open_) return true;
  std::string why;
  if (!OpenDevice(nullptr, &why)) {
    // Without a device the mixer runs on SDL's dummy driver, which takes the sound at the device's pace:
    // sounds load, play and end as they would, and nobody hears them.
    std::string dummyWhy;
    if (!OpenDevice("dummy", &dummyWhy)) {
      log_.Writef("Sound: cannot open the audio device (%s) nor play silent (%s), sound is off", why.c_str(),
                  dummyWhy.c_str());
      return false;
    }
    log_.Writef("Sound: cannot open the audio device (%s), sound is off: playing silent", why.c_str());
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  const int allocated = Mix_AllocateChannels(kChannels);
  std::lock_guard<std::mutex> lock(mutex_);
  // The mixer may allocate fewer channels than asked, so channels_ is sized by what it returned. A
  // negative result leaves the vector empty, and then every Play halts its channel and logs that
  // no channel is free.
  channels_.assign(static_cast<size_t>(allocated > 0 ? allocated : 0), ChannelUse());
  open_ = true;
  return true;
}

// Opens the mixer on the audio driver that SDL chooses, or on the one named.
bool SoundMixer::OpenDevice(const char* driver, std::string* why) {
  // The override hint forces the named driver for this initialisation only. It is reset afterwards
  // so that a later initialisation does not inherit "dummy".
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!started) {
    *why = SDL_GetError();
    return false;
  }
  // The format is 44100 Hz, the default sample format, stereo, with a 1024-sample buffer. On
  // failure the audio subsystem that was just started is shut again, so the dummy attempt begins
  // from a clean state.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    *why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void SoundMixer::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return;
  Mix_HaltChannel(-1);
  // ChunkOf first waits for any pending decode, so no worker job still refers to a sound after
  // sounds_ is cleared.
  for (auto& entry : sounds_) Mix_FreeChunk(ChunkOf(entry.first, entry.second));
  sounds_.clear();
  channels_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

Mix_Chunk* SoundMixer::Decode(const void* data, uint32_t size, std::string* error) {
  // Null data, a size of zero, or a size beyond int range (which SDL_RWFromConstMem cannot take)
  // gives no stream, and the error becomes "empty".
  SDL_RWops* rw =
      data && size > 0 && size <= INT32_MAX ? SDL_RWFromConstMem(data, static_cast<int>(size)) : nullptr;
  // The mixer does not free the stream it was given when the data is too short for a header, so the
  // stream stays ours; a chunk holds its samples decoded, nothing of the stream.
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
  // The mixer's error text is taken before the stream is closed.
  if (!chunk) *error = rw ? Mix_GetError() : "empty";
  if (rw) SDL_RWclose(rw);
  if (!chunk) return nullptr;
  // The mixer keeps its conversion buffer, several times the converted sound: keep only the sound.
  if (chunk->allocated && chunk->alen > 0) {
    // When the shrinking realloc fails, the chunk keeps its original, larger buffer.
    if (void* exact = SDL_realloc(chunk->abuf, chunk->alen)) chunk->abuf = static_cast<Uint8*>(exact);
  }
  return chunk;
}

uintptr_t SoundMixer::Load(const void* data, uint32_t size, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) {
    *error = "no audio";
    return 0;
  }
  Sound sound;
  PlainPcm pcm;
  // The conversion targets the format the device actually opened with. The job holds a shared_ptr
  // to the Decoding, so that object outlives the Sound entry while the job runs.
  if (data && IsPlainPcmWav(static_cast<const uint8_t*>(data), size, &pcm)) {
    MixerFormat format;
    Mix_QuerySpec(&format.rate, &format.format, &format.channels);
    auto decoding = std::make_shared<Decoding>(pcm, format);
    sound.job = workers_.Submit([decoding] { decoding->chunk = decoding->conversion.Convert(&decoding->error); });
    sound.decoding = std::move(decoding);
  } else if (!(sound.chunk = Decode(data, size, error))) {
    return 0;
  }
  const uintptr_t handle = nextHandle_++;
  sounds_[handle] = std::move(sound);
  return handle;
}

Mix_Chunk* SoundMixer::ChunkOf(uintptr_t handle, Sound& sound) {
  // A sound with no job already holds its final chunk, which is null if decoding failed.
  if (!sound.job) return sound.chunk;
  DecodeWorkers::Wait(sound.job);
  sound.chunk = sound.decoding->chunk;
  if (!sound.chunk) {
    log_.Writef("Sound: sound %zu cannot be decoded (%s)", static_cast<size_t>(handle),
                sound.decoding->error.c_str());
  }
  // The job and its state are dropped after the first call, so a failed decode is logged once and
  // later calls return the stored chunk at once.
  sound.job.reset();
  sound.decoding.reset();
  return sound.chunk;
}

void SoundMixer::Free(uintptr_t sound) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sounds_.find(sound);
  if (it == sounds_.end()) return;
  Mix_FreeChunk(ChunkOf(sound, it->second));  // halts the channels that play it
  sounds_.erase(it);
}

// An effect plays once at a play volume of 100, so only the effect-volume state scales it.
HCHANNEL SoundMixer::PlayEffect(uintptr_t sound) { return Play(sound, Kind::kEffect, 0, 100); }

HCHANNEL SoundMixer::PlayStream(uintptr_t sound, bool loop, int volume) {
  // A loop count of -1 makes the mixer repeat the chunk until it is halted.
  return Play(sound, Kind::kStream, loop ? -1 : 0, Clamp(volume));
}

HCHANNEL SoundMixer::Play(uintptr_t sound, Kind kind, int loops, int volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return 0;
  auto it = sounds_.find(sound);
  Mix_Chunk* chunk = it == sounds_.end() ? nullptr : ChunkOf(sound, it->second);
  if (!chunk) return 0;
  const int channel = Mix_PlayChannel(-1, chunk, loops);
  // A channel outside channels_ cannot be tracked for volume changes, so it is halted rather than
  // left playing.
  if (channel < 0 || static_cast<size_t>(channel) >= channels_.size()) {
    if (channel >= 0) Mix_HaltChannel(channel);
    log_.Write("Sound: no free channel");
    return 0;
  }
  ChannelUse& use = channels_[static_cast<size_t>(channel)];
  use.kind = kind;
  use.volume = volume;
  use.sound = sound;
  // For a stream played at 80 with the stream state at 50, the effective volume is 80*50/100 = 40,
  // and the mixer volume is 40*128/100 = 51.
  Mix_Volume(channel, EffectiveVolume(use) * MIX_MAX_VOLUME / 100);
  // The value is one-based, so that mixer channel 0 does not collide with 0 meaning failure.
  return static_cast<HCHANNEL>(channel) + 1;
}

void SoundMixer::SetAmplification(uintptr_t sound, int amplification) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sounds_.find(sound);
  if (it != sounds_.end()) it->second.amplification = amplification;
}

void SoundMixer::StopAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (open_) Mix_HaltChannel(-1);
}

int SoundMixer::EffectiveVolume(const ChannelUse& use) const {
  // The volume states are atomics written without mutex_, so they are read here with load.
  const int state = use.kind == Kind::kEffect ? effectVolume_.load() : streamVolume_.load();
  return use.volume * state / 100;
}

void SoundMixer::ApplyVolumes(Kind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return;
  for (size_t i = 0; i < channels_.size(); ++i) {
    // Channels that have stopped keep their old record; a later Play overwrites it.
    if (channels_[i].kind != kind || !Mix_Playing(static_cast<int>(i))) continue;
    Mix_Volume(static_cast<int>(i), EffectiveVolume(channels_[i]) * MIX_MAX_VOLUME / 100);
  }
}

void SoundMixer::SetEffectVolume(int volume) {
  effectVolume_ = Clamp(volume);
  ApplyVolumes(Kind::kEffect);
}

void SoundMixer::SetStreamVolume(int volume) {
  streamVolume_ = Clamp(volume);
  ApplyVolumes(Kind::kStream);
}

int SoundMixer::ChannelVolume(HCHANNEL channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The handle is one-based. A value of 0, a handle past the channel count, or a channel that has
  // finished playing all give -1.
  if (!open_ || channel == 0 || channel > channels_.size()) return -1;
  const int index = static_cast<int>(channel - 1);
  if (!Mix_Playing(index)) return -1;
  return EffectiveVolume(channels_[static_cast<size_t>(index)]);
}
