#pragma once
// One playing emitter of the library: its time, its particles per layer and its random numbers. Time is
// emitter milliseconds from its start; positions are screen pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/particles/ptc_file.h"

namespace magic {

struct Particle {
  float x, y, vx, vy;
  float age, life;  // milliseconds
  float angle, spin;  // degrees, degrees per second
  float vary;         // size factor
};

// xorshift64*: small, fast and the same on every machine, so effects replay alike.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  float Uniform(float lo, float hi);
  uint64_t State() const { return state_; }
  void SetState(uint64_t state) { state_ = state ? state : 1; }

 private:
  uint64_t state_;
};

class EmitterRun {
 public:
  EmitterRun(std::shared_ptr<const EmitterDef> def, uint64_t seed);

  const EmitterDef& Def() const { return *def_; }
  // Back to the start: time 0, no particles, every burst armed.
  void Rewind();
  // False once the emitter has ended: it emits no more and its last particle has died.
  bool Advance(double milliseconds, float scale);
  // Rewinds and runs up to interval 1 in steps of the update time times speed.
  void RunToInterval1(float speed, float scale);

  void SetPosition(float x, float y, bool moveParticles);
  float X() const { return x_; }
  float Y() const { return y_; }
  bool InInterval() const { return time_ >= def_->interval1; }
  int ParticleCount() const;
  const std::vector<Particle>& Particles(size_t layer) const { return layers_[layer].particles; }

  bool loop = false;
  bool interrupted = false;

  // The state as bytes (particles relative to the emitter), and back; Restore refuses bytes that do not
  // hold a state of this definition and id, and changes nothing then.
  std::string SaveState(unsigned id) const;
  bool RestoreState(const std::string& bytes, unsigned id);

 private:
  struct LayerRun {
    std::vector<Particle> particles;
    double pending = 0;  // fraction of a particle owed by the rate
    bool burstDone = false;
  };

  void Step(double dt, float scale);
  void Emit(const LayerDef& def, LayerRun& run, int count, float scale);
  bool Ended() const;

  std::shared_ptr<const EmitterDef> def_;
  std::vector<LayerRun> layers_;
  Random random_;
  double time_ = 0;
  float x_ = 0, y_ = 0;
};

}  // namespace magic
