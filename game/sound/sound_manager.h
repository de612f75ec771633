#pragma once
// The single owner of the game's sound handles: four background music streams played in turn, eight
// numbered effects, the prize wheel's rolling sound and the kill voices of some target kinds. The player's
// own uploaded music takes the place of a stock stream: the upload dialog writes the music into a slot
// file and the slot number into "Raviv\sounds\bgm\config.ini".

#include <cstdint>

#include "platform/engine/reefcore.h"

class ResourceManager;

class SoundManager {
 public:
  static constexpr int kMusicStreams = 4;
  static constexpr int kEffects = 8;

  // Made on first use.
  static SoundManager* Instance();
  static void Destroy();

  // Fetches every handle; false at the first one missing.
  bool Init(ResourceManager* resources);
  // Reads the slot count of the custom music; unless countOnly, loads that slot's stream in place of the
  // stock one and makes it the next to play. False when that load fails.
  bool LoadCustomMusic(bool countOnly);
  void PlayNextMusic();
  void StopAll();
  // ids 0-7: cannon switch, casting, catch, fire, super arm, bingo, wave 1, wave 2.
  void PlayEffect(int32_t id);
  // A random kill voice of kinds 9-16; other kinds have none.
  void PlayFishVoice(int32_t kind);
  void PlayWheelSound();

  int32_t GetCustomCount() const { return customCount; }
  int32_t GetCurrent() const { return current; }

 private:
  SoundManager();
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  void FreeCustomStream(int slot);

  HGE* engine;
  HSTREAM music[kMusicStreams] = {};
  HEFFECT effect[kEffects] = {};
  HSTREAM wheel = 0;
  int32_t current = 0;
  int32_t customCount = 0;
  // Slots whose stream was loaded here (the stock streams belong to the resource manager).
  bool customLoaded[kMusicStreams] = {};
  ResourceManager* resources = nullptr;
};
