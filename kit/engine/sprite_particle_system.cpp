/*
 * Reads a preset file through the engine's resource loader and keeps its settings bytes with the
 * given sprite. The constructor takes the engine interface, and the destructor releases it.
 */
#include "kit/engine/sprite_particle_system.h"

#include <cstring>

std::atomic<HGE*> SpriteParticleSystem::engine_{nullptr};

SpriteParticleSystem::SpriteParticleSystem(const char* filename, EngineSprite* sprite) {
  engine_.store(hgeCreate(HGE_VERSION), std::memory_order_relaxed);
  uint32_t size = 0;
  void* data = Engine()->Resource_Load(filename, &size);
  if (!data) return;
  if (size >= ParticlePreset::kFileSize) {
    std::memcpy(preset_.settings, static_cast<const uint8_t*>(data) + ParticlePreset::kSpriteSlot,
                sizeof(preset_.settings));
    preset_.sprite = sprite;
    hasPreset_ = true;
  }
  // The loaded data is freed whether or not it was long enough to use.
  Engine()->Resource_Free(data);
}

SpriteParticleSystem::~SpriteParticleSystem() { Engine()->Release(); }
