#pragma once
// ParticleEmitter wraps one emitter of the particle library: its play state (0 stopped, 1 playing,
// 2 interrupted: it emits no more and its particles run out), its position and its drawing.
// EmitterCopy is the temporary file through which an emitter with a lead-in is rewound quickly. The
// particle manager owns both.

#include "kit/particles/wide_text.h"
#include "platform/particles/magic.h"

class ParticleManager;
class EmitterCopy;

struct ParticlePosition {
  float x, y, z;
};

class ParticleEmitter {
 public:
  enum State { kStopped = 0, kPlaying = 1, kInterrupted = 2 };

  ParticleEmitter(ParticleManager* manager, MagicEmitter handle);
  virtual ~ParticleEmitter();
  ParticleEmitter(const ParticleEmitter&) = delete;
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;

  void SetState(int state);
  int GetState() const { return state_; }
  void Restart();
  // With restart the emitter starts over at the position; without, its particles move along.
  void Move(const ParticlePosition& position, bool restart);
  void GetPosition(ParticlePosition* position) const;
  void Update(double milliseconds);
  // The number of particles drawn.
  int Render();

  MagicEmitter Handle() const { return handle_; }
  EmitterCopy* Copy() const { return copy_; }
  bool IsAtlasBuilt() const { return atlasBuilt_; }
  void SetAtlasBuilt() { atlasBuilt_ = true; }
  void SetFileName(const WideText& name) { fileName_ = name; }
  const WideText& FileName() const { return fileName_; }

 private:
  // When no restart is pending, a copy rewinds the emitter that stopped or left its interval.
  void RewindIfOut();
  void StopInLibrary();

  int state_ = kPlaying;
  ParticleManager* manager_;
  MagicEmitter handle_;
  float z_ = 0;
  bool restartPending_ = true;
  EmitterCopy* copy_ = nullptr;
  bool atlasBuilt_ = false;
  WideText fileName_;
};

class EmitterCopy {
 public:
  // Makes the temporary file and rewinds the emitter into it.
  explicit EmitterCopy(ParticleEmitter* emitter);
  // Removes the temporary file when this copy made it.
  virtual ~EmitterCopy();
  EmitterCopy(const EmitterCopy&) = delete;
  EmitterCopy& operator=(const EmitterCopy&) = delete;

  void Load(ParticleEmitter* emitter);
  unsigned Id() const { return id_; }
  const WideText& Path() const { return path_; }
  int useCount = 0;

  // The start of every temporary file's name, longer by one random digit after each name that was taken.
  static WideText prefix;

 private:
  void Make(ParticleEmitter* emitter);

  WideText path_;
  unsigned id_;
  static int counter_;
};
