#pragma once
// The preset of a sprite particle system: the settings block of a preset file with the sprite that the
// particles would be drawn with. The program loads presets through the resource script but never runs
// or draws them.

#include <atomic>
#include <cstdint>

#include "platform/engine/reefcore.h"

class EngineSprite;

// The preset file's 128-byte block: its first four bytes are where the sprite goes; the rest are the
// emitter settings, kept as read.
struct ParticlePreset {
  static constexpr size_t kFileSize = 128;
  static constexpr size_t kSpriteSlot = 4;

  EngineSprite* sprite = nullptr;
  uint8_t settings[kFileSize - kSpriteSlot] = {};
};

class SpriteParticleSystem {
 public:
  // A file that does not load, or holds less than a whole block, leaves the preset unset.
  SpriteParticleSystem(const char* filename, EngineSprite* sprite);
  ~SpriteParticleSystem();
  SpriteParticleSystem(const SpriteParticleSystem&) = delete;
  SpriteParticleSystem& operator=(const SpriteParticleSystem&) = delete;

  bool HasPreset() const { return hasPreset_; }
  const ParticlePreset& GetPreset() const { return preset_; }

 private:
  static HGE* Engine() { return engine_.load(std::memory_order_relaxed); }

  ParticlePreset preset_;
  bool hasPreset_ = false;

  static std::atomic<HGE*> engine_;
};
