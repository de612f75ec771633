/*
 * Moves a named emitter to the kill point and restarts it; Start fails only when no emitter has
 * that name.
 */
#include "game/effects/particle_explosions.h"

#include "kit/particles/particle_manager.h"

ParticleExplosions* ParticleExplosions::Shared() {
  static ParticleExplosions explosions;
  return &explosions;
}

bool ParticleExplosions::Start(const char* name, float x, float y) {
  ParticleEmitter* emitter = ParticleManager::Instance()->GetEmitterByName(name);
  if (!emitter) return false;
  ParticlePosition position{};
  // The whole position is read first, so only x and y change.
  emitter->GetPosition(&position);
  position.x = x;
  position.y = y;
  emitter->Move(position, false);
  emitter->SetState(ParticleEmitter::kStopped);
  emitter->SetState(ParticleEmitter::kPlaying);
  return true;
}
