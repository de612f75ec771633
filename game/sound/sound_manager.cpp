/*
 * Holds the game's sound handles in one lazily made instance that Destroy deletes. Init takes the
 * stock streams and effects from the ResourceManager, checks that every kill voice exists and
 * reads the custom music count. A later LoadCustomMusic(false) puts a stream loaded from disk into
 * one slot. Streams loaded here are flagged in customLoaded so that only they are freed, and
 * PlayNextMusic plays the current slot and moves on to the next.
 */
#include "game/sound/sound_manager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/resources/resource_manager.h"
#include "platform/win/win_file.h"
#include "platform/win/win_profile.h"

namespace {

SoundManager* g_soundManager = nullptr;

const char* const kMusicNames[SoundManager::kMusicStreams] = {"bgm_normal1", "bgm_normal2", "bgm_normal3",
                                                                "bgm_normal4"};
const char* const kEffectNames[SoundManager::kEffects] = {
    "effect_cannon_switch", "effect_casting", "effect_catch",  "effect_fire",
    "effect_superarm",      "effect_bingo",   "effect_wave_1", "effect_wave_2"};

// Kinds 9-15 have two voices ("effect_fish%d_%d" with kind + 1); kind 16 has six under number 17.
constexpr int32_t kFirstVoiceKind = 9;
constexpr int32_t kLastVoiceKind = 16;

std::string CustomMusicIni() {
  char folder[MAX_PATH] = {};
  // The ini path is made absolute from the current directory, since GetPrivateProfileIntA looks in
  // the Windows directory for a bare file name.
  GetCurrentDirectoryA(sizeof folder, folder);
  char path[MAX_PATH + 64];
  std::snprintf(path, sizeof path, "%s\\Raviv\\sounds\\bgm\\config.ini", folder);
  return path;
}

}  // namespace

SoundManager* SoundManager::Instance() {
  if (!g_soundManager) g_soundManager = new SoundManager();
  return g_soundManager;
}

void SoundManager::Destroy() {
  delete g_soundManager;
  g_soundManager = nullptr;
}

SoundManager::SoundManager() : engine(hgeCreate(HGE_VERSION)) {}

SoundManager::~SoundManager() {
  for (int slot = 0; slot < kMusicStreams; ++slot) FreeCustomStream(slot);
  engine->Release();
}

void SoundManager::FreeCustomStream(int slot) {
  if (customLoaded[slot] && music[slot]) engine->Stream_Free(music[slot]);
  customLoaded[slot] = false;
  music[slot] = 0;
}

bool SoundManager::Init(ResourceManager* rm) {
  resources = rm;
  for (int i = 0; i < kMusicStreams; ++i) {
    // A custom stream left from an earlier Init is freed before the stock stream takes its slot
    // again.
    FreeCustomStream(i);
    if (!(music[i] = rm->GetStream(kMusicNames[i]))) return false;
  }
  for (int i = 0; i < kEffects; ++i)
    if (!(effect[i] = rm->GetEffect(kEffectNames[i]))) return false;
  if (!(wheel = rm->GetStream("rotaryturn"))) return false;
  char name[32];
  // Voices are only checked here and fetched by name when played: numbers 10-16 serve kinds 9-15.
  for (int number = 10; number <= 16; ++number) {
    for (int v = 1; v <= 2; ++v) {
      std::snprintf(name, sizeof name, "effect_fish%d_%d", number, v);
      if (!rm->GetEffect(name)) return false;
    }
  }
  for (int a = 1; a <= 3; ++a) {
    for (int b = 1; b <= 2; ++b) {
      std::snprintf(name, sizeof name, "effect_fish17_%d_%d", a, b);
      if (!rm->GetEffect(name)) return false;
    }
  }
  LoadCustomMusic(true);
  return true;
}

bool SoundManager::LoadCustomMusic(bool countOnly) {
  const std::string ini = CustomMusicIni();
  customCount = static_cast<int32_t>(GetPrivateProfileIntA("Config", "count", 0, ini.c_str()));
  // Counts outside 1-4 load nothing and still succeed; a count of 3 loads bgm3.packet into slot 2.
  if (countOnly || customCount < 1 || customCount > kMusicStreams) return true;
  const int slot = customCount - 1;
  char name[64];
  std::snprintf(name, sizeof name, "Raviv\\sounds\\bgm\\bgm%d.packet", static_cast<int>(customCount));
  FreeCustomStream(slot);
  music[slot] = engine->Stream_Load(name, 0);
  if (!music[slot]) return false;
  customLoaded[slot] = true;
  // The loaded slot plays next, and the rotation continues from it.
  current = slot;
  return true;
}

void SoundManager::PlayNextMusic() {
  if (music[current]) engine->Stream_Play(music[current], true, 100);
  // After slot 3 the rotation returns to slot 0.
  current = (current + 1) % kMusicStreams;
}

void SoundManager::StopAll() { engine->Channel_StopAll(); }

void SoundManager::PlayEffect(int32_t id) {
  if (id < 0 || id >= kEffects || !effect[id]) return;
  engine->Effect_Play(effect[id]);
}

void SoundManager::PlayFishVoice(int32_t kind) {
  if (kind < kFirstVoiceKind || kind > kLastVoiceKind || !resources) return;
  char name[40];
  if (kind == kLastVoiceKind) {
    const int a = std::rand() % 3 + 1;
    const int b = std::rand() % 2 + 1;
    std::snprintf(name, sizeof name, "effect_fish%d_%d_%d", 17, a, b);
  } else {
    // Kind 12, for example, plays effect_fish13_1 or effect_fish13_2.
    std::snprintf(name, sizeof name, "effect_fish%d_%d", static_cast<int>(kind) + 1, std::rand() % 2 + 1);
  }
  if (HEFFECT voice = resources->GetEffect(name)) engine->Effect_Play(voice);
}

void SoundManager::PlayWheelSound() {
  if (wheel) engine->Stream_Play(wheel, false, 100);
}
