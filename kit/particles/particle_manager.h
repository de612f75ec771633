#pragma once
// The single particle manager: loads every emitter of every particle file of the particle folder, keeps
// them by library handle and in load order, builds the atlases the library asks for, advances the playing
// emitters by a millisecond timer and lets the game find an emitter by name. It owns the platform, the
// emitters, the atlases and the emitter copies; Destroy empties it.

#include <vector>

#include "kit/particles/particle_atlas.h"
#include "kit/particles/particle_emitter.h"
#include "kit/particles/particle_platform.h"
#include "platform/particles/magic.h"

class ParticleManager {
 public:
  static ParticleManager* Instance();

  // Takes the platform (owned from now on) and the library settings.
  void Initialization(ParticlePlatform* platform, int interpolation, int loopMode, int positionMode, int atlasWidth,
                      int atlasHeight, int frameStep, float startingScale, float scaleStep, bool copyMode);
  void LoadAllEmitters();
  // The number of emitters loaded from the file; 0 when it cannot be opened.
  int LoadFile(const char16_t* fileName);
  void LoadFolder(MagicFile file, const char* folder);
  ParticleEmitter* LoadEmitter(MagicFile file, const char* name);
  void AddEmitter(ParticleEmitter* emitter);
  void RefreshAtlas();
  void CloseFiles();

  // Iteration in load order; 0 ends it.
  MagicEmitter GetFirstEmitter();
  MagicEmitter GetNextEmitter(MagicEmitter handle);
  ParticleEmitter* GetEmitter(MagicEmitter handle) const;
  ParticleEmitter* GetEmitterByName(const char* name) const;
  int GetEmitterCount() const { return count_; }

  void StopAll();
  void UpdateAll(double milliseconds);
  // Advances by the platform's tick since the last call (0.01 ms for a tick that did not grow or jumped
  // more than 500 ms).
  void UpdateByTimer();

  EmitterCopy* FindCopy(unsigned id) const;
  EmitterCopy* AddCopy(ParticleEmitter* emitter);
  void DeleteCopy(EmitterCopy* copy);
  bool CopyMode() const { return copyMode_; }

  // Atlases in the library's order; a slot is null where the library's atlas could not be made.
  int GetAtlasCount() const { return static_cast<int>(atlases_.size()); }
  ParticleAtlas* GetAtlas(int index) const;

  ParticlePlatform* Platform() const { return platform_; }
  virtual void Destroy();

 protected:
  ParticleManager() = default;
  virtual ~ParticleManager() = default;

 private:
  void ApplyAtlasChange(const MagicAtlasChange& change);
  void ApplyModes(MagicEmitter handle);

  ParticlePlatform* platform_ = nullptr;
  int count_ = 0;
  int capacity_ = 10;
  std::vector<ParticleEmitter*> emitters_ = std::vector<ParticleEmitter*>(10, nullptr);  // by handle
  std::vector<MagicEmitter> order_ = std::vector<MagicEmitter>(10, 0);                 // load order
  std::vector<ParticleAtlas*> atlases_;
  std::vector<EmitterCopy*> copies_;
  int interpolation_ = 1, loopMode_ = 1, positionMode_ = 2;
  int atlasWidth_ = 1024, atlasHeight_ = 1024, frameStep_ = 1;
  float scaleStep_ = 0.01f;
  bool copyMode_ = false;
  MagicEmitter current_ = 0;
  int currentIndex_ = -1;
  bool newEmitters_ = false;
  uint32_t lastTick_ = 0;
};
