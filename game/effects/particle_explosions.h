#pragma once
// The explosions of killed targets, played by name from the particle manager's emitters: the emitter is
// moved to the kill point without a restart and started over (stopped, then played).

#include "game/targets/target.h"

class ParticleExplosions final : public ExplosionEffects {
 public:
  // The one shared player; it holds no state of its own.
  static ParticleExplosions* Shared();

  bool Start(const char* name, float x, float y) override;
};
