/*
 * Simulates the particles of one emitter. Each step ages, accelerates and moves the existing
 * particles, wraps looping time, and then emits each layer's one-off burst and its steady rate.
 * Advance splits a span of time into steps no longer than the definition's step. Time, per-layer
 * state and the random state can be saved to bytes and restored. Positions are stored relative to
 * the emitter, so a restored run follows the emitter's current position.
 */
#include "platform/particles/emitter_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace magic {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr char kStateMagic[4] = {'M', 'P', 'T', 'S'};
constexpr uint32_t kStateVersion = 1;

#pragma pack(push, 1)
// Packed so the byte layout is fixed, as the asserts below check. The state is raw memory, so it
// reads back correctly only with the same byte order and float format.
struct StateHeader {
  char magic[4];
  uint32_t version;
  uint32_t id;
  uint32_t layers;
  double time;
  uint64_t random;
};
struct LayerHeader {
  uint32_t burstDone;
  double pending;
  uint32_t count;
};
#pragma pack(pop)
static_assert(sizeof(StateHeader) == 32, "state header layout");
static_assert(sizeof(LayerHeader) == 16, "layer header layout");
static_assert(sizeof(Particle) == 36, "nine floats");

template <class T>
void Append(std::string* out, const T& value) {
  out->append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool Take(const std::string& in, size_t* at, T* value) {
  // Written as a subtraction so that a large sizeof cannot overflow the check; *at never passes
  // the size, because it only grows by bytes already read.
  if (in.size() - *at < sizeof *value) return false;
  std::memcpy(value, in.data() + *at, sizeof *value);
  *at += sizeof *value;
  return true;
}

bool Finite(const Particle& p) {
  const float values[] = {p.x, p.y, p.vx, p.vy, p.age, p.life, p.angle, p.spin, p.vary};
  return std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); });
}

}  // namespace

// Three shift-xors advance the 64-bit state. The product's top 24 bits divided by 2^24 give a
// fraction in [0, 1), which is then scaled onto lo..hi.
float Random::Uniform(float lo, float hi) {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const uint64_t bits = (state_ * 0x2545F4914F6CDD1Dull) >> 40;  // 24 bits
  return lo + (hi - lo) * (static_cast<float>(bits) / 16777216.0f);
}

EmitterRun::EmitterRun(std::shared_ptr<const EmitterDef> def, uint64_t seed)
    : def_(std::move(def)), layers_(def_->layers.size()), random_(seed) {}

void EmitterRun::Rewind() {
  time_ = 0;
  for (LayerRun& layer : layers_) layer = LayerRun();
}

int EmitterRun::ParticleCount() const {
  size_t count = 0;
  for (const LayerRun& layer : layers_) count += layer.particles.size();
  return static_cast<int>(count);
}

bool EmitterRun::Ended() const {
  // A run has ended once it no longer emits, because it was interrupted or passed its duration
  // without looping, and its last particle has died.
  const bool emitting = !interrupted && (loop || time_ < def_->duration);
  return !emitting && ParticleCount() == 0;
}

bool EmitterRun::Advance(double milliseconds, float scale) {
  // Zero, negative or non-finite time does nothing. Otherwise the span runs in steps of at most
  // def_->step ms, stopping early once the run ends: 50 ms with a 16 ms step runs 16, 16, 16 and
  // 2.
  if (!std::isfinite(milliseconds) || milliseconds <= 0) return !Ended();
  double left = milliseconds;
  while (left > 0 && !Ended()) {
    const double dt = std::min<double>(left, def_->step);
    Step(dt, scale);
    left -= dt;
  }
  return !Ended();
}

void EmitterRun::RunToInterval1(float speed, float scale) {
  Rewind();
  // A larger speed makes fewer, longer steps, and the last step is shortened so that time lands on
  // interval1 exactly.
  const double step = def_->step * (std::isfinite(speed) && speed > 0 ? speed : 1.0f);
  while (time_ < def_->interval1) Step(std::min<double>(step, def_->interval1 - time_), scale);
}

void EmitterRun::Step(double dt, float scale) {
  const float seconds = static_cast<float>(dt / 1000);
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerDef& def = def_->layers[i];
    std::vector<Particle>& particles = layers_[i].particles;
    // Drag removes a share of velocity proportional to the step's length, floored at 0 so a long
    // step stops particles rather than reversing them. Drag 2 over 0.25 s keeps half the velocity.
    const float keep = std::max(0.0f, 1.0f - def.drag * seconds);
    for (Particle& p : particles) {
      // Age and life are in milliseconds like dt, while velocities and gravity are per second.
      p.age += static_cast<float>(dt);
      p.vx = (p.vx + def.gravityX * scale * seconds) * keep;
      p.vy = (p.vy + def.gravityY * scale * seconds) * keep;
      p.x += p.vx * seconds;
      p.y += p.vy * seconds;
      p.angle += p.spin * seconds;
    }
    particles.erase(std::remove_if(particles.begin(), particles.end(), [](const Particle& p) { return p.age >= p.life; }),
                    particles.end());
  }

  const double before = time_;
  time_ += dt;
  // Looping wraps time back into the cycle from interval1 to duration, keeping the overshoot: with
  // duration 1000 and interval1 200, a time of 1030 becomes 230. The cycle is at least 1 ms long,
  // and bursts fire again on every cycle.
  if (loop && !interrupted && time_ >= def_->duration) {
    const double cycle = std::max(1.0f, def_->duration - def_->interval1);
    time_ = def_->interval1 + std::fmod(time_ - def_->duration, cycle);
    for (LayerRun& layer : layers_) layer.burstDone = false;
  }
  // An interrupted run still moves and ages its particles, but emits no new ones.
  if (interrupted) return;
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerDef& def = def_->layers[i];
    LayerRun& run = layers_[i];
    if (!run.burstDone && time_ >= def.emitFrom) {
      run.burstDone = true;
      Emit(def, run, def.burst, scale);
    }
    // After a wrap, before is no longer below time_, so the span restarts at interval1. The span
    // is then clipped to the layer's emit window.
    const double from = std::max<double>(before < time_ ? before : def_->interval1, def.emitFrom);
    const double to = std::min<double>(time_, def.emitTo);
    if (to > from && def.rate > 0) {
      // Rate is per second, and the fraction left over carries to later steps: a rate of 30 over
      // 50 ms adds 1.5, emits 1 and keeps 0.5.
      run.pending += def.rate * (to - from) / 1000;
      const double whole = std::floor(run.pending);
      run.pending -= whole;
      Emit(def, run, static_cast<int>(std::min<double>(whole, kMaxParticlesPerLayer)), scale);
    }
  }
}

void EmitterRun::Emit(const LayerDef& def, LayerRun& run, int count, float scale) {
  // Each layer holds at most kMaxParticlesPerLayer particles; any emission beyond that is dropped.
  const int room = kMaxParticlesPerLayer - static_cast<int>(run.particles.size());
  count = std::min(count, room);
  for (int n = 0; n < count; ++n) {
    Particle p{};
    const float around = random_.Uniform(0, static_cast<float>(2 * kPi));
    // The square root of a uniform value spreads positions evenly over the disc's area, instead of
    // bunching them at the centre.
    const float distance = def.area * scale * std::sqrt(random_.Uniform(0, 1));
    p.x = x_ + std::cos(around) * distance;
    p.y = y_ + std::sin(around) * distance;
    // direction and spread are in degrees.
    const float heading =
        static_cast<float>((def.direction + random_.Uniform(-def.spread / 2, def.spread / 2)) * kPi / 180);
    const float speed = random_.Uniform(def.speedMin, def.speedMax) * scale;
    p.vx = std::cos(heading) * speed;
    p.vy = std::sin(heading) * speed;
    p.life = random_.Uniform(def.lifeMin, def.lifeMax);
    p.angle = random_.Uniform(def.angleMin, def.angleMax);
    p.spin = random_.Uniform(def.spinMin, def.spinMax);
    p.vary = random_.Uniform(def.varyMin, def.varyMax);
    run.particles.push_back(p);
  }
}

void EmitterRun::SetPosition(float x, float y, bool moveParticles) {
  if (moveParticles) {
    for (LayerRun& layer : layers_) {
      for (Particle& p : layer.particles) {
        // Particles are shifted by the move, so they keep their place relative to the emitter.
        p.x += x - x_;
        p.y += y - y_;
      }
    }
  }
  x_ = x;
  y_ = y;
}

std::string EmitterRun::SaveState(unsigned id) const {
  std::string out;
  StateHeader header{};
  std::memcpy(header.magic, kStateMagic, sizeof header.magic);
  header.version = kStateVersion;
  header.id = id;
  header.layers = static_cast<uint32_t>(layers_.size());
  header.time = time_;
  header.random = random_.State();
  Append(&out, header);
  for (const LayerRun& layer : layers_) {
    Append(&out, LayerHeader{layer.burstDone ? 1u : 0u, layer.pending, static_cast<uint32_t>(layer.particles.size())});
    for (Particle p : layer.particles) {
      // Positions are stored relative to the emitter, and p is a copy, so the live particles are
      // untouched.
      p.x -= x_;
      p.y -= y_;
      Append(&out, p);
    }
  }
  return out;
}

bool EmitterRun::RestoreState(const std::string& bytes, unsigned id) {
  size_t at = 0;
  StateHeader header{};
  // Every check runs before anything changes. The new state is built in a separate vector and
  // swapped in only if the whole string parses and is used up exactly, so a failed restore leaves
  // the run as it was.
  if (!Take(bytes, &at, &header) || std::memcmp(header.magic, kStateMagic, sizeof header.magic) != 0 ||
      header.version != kStateVersion || header.id != id || header.layers != layers_.size() ||
      !std::isfinite(header.time) || header.time < 0 || header.time > def_->duration)
    return false;
  std::vector<LayerRun> layers(layers_.size());
  for (LayerRun& layer : layers) {
    LayerHeader lh{};
    if (!Take(bytes, &at, &lh) || lh.count > static_cast<uint32_t>(kMaxParticlesPerLayer) || !std::isfinite(lh.pending))
      return false;
    layer.burstDone = lh.burstDone != 0;
    const double pending = lh.pending;  // a copy: the packed field is not aligned for a reference
    // pending is the fraction left after whole particles have been emitted, so it is kept in 0..1.
    layer.pending = std::clamp(pending, 0.0, 1.0);
    for (uint32_t i = 0; i < lh.count; ++i) {
      Particle p{};
      if (!Take(bytes, &at, &p) || !Finite(p)) return false;
      p.x += x_;
      p.y += y_;
      layer.particles.push_back(p);
    }
  }
  if (at != bytes.size()) return false;
  layers_ = std::move(layers);
  time_ = header.time;
  random_.SetState(header.random);
  return true;
}

}  // namespace magic
