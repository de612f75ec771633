/*
 * Mixes sound by adding into float samples. Tone and Noise each add their part over a time window
 * clipped to the buffer, so calls may overlap and come in any order. Normalise rescales and
 * soft-clips the finished mix, and ToWav writes a 44-byte header followed by 16-bit little-endian
 * samples.
 */
#include "tools/contentgen/sound_synth.h"

#include "tools/contentgen/random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kTwoPi = 6.283185307179586;

double Wave(Waveform wave, double phase) {
  // Only the fractional part of the phase matters. Each waveform spans -1..1 over one cycle,
  // except the square, which stays at ±0.8.
  double t = phase - std::floor(phase);
  switch (wave) {
    case Waveform::Sine: return std::sin(kTwoPi * t);
    case Waveform::Square: return t < 0.5 ? 0.8 : -0.8;
    case Waveform::Triangle: return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
    case Waveform::Saw: return 2 * t - 1;
  }
  return 0;
}

// Writes the value's low bytes, least significant first.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

SoundBuffer::SoundBuffer(float seconds)
    : samples_(static_cast<size_t>(std::max(0.0f, seconds) * kSampleRate), 0.0f) {}

void SoundBuffer::Tone(float start, float length, float f0, float f1, Waveform wave, float amplitude, float attack,
                       float release) {
  int first = static_cast<int>(start * kSampleRate);
  int count = static_cast<int>(length * kSampleRate);
  double phase = 0;
  for (int i = 0; i < count; ++i) {
    int at = first + i;
    if (at < 0 || at >= static_cast<int>(samples_.size())) continue;
    double t = static_cast<double>(i) / kSampleRate;
    // A linear glide: halfway through a 900→700 Hz tone, f is 800 Hz.
    double f = f0 + (f1 - f0) * (t / std::max(1e-6f, length));
    // Accumulating phase per sample keeps the wave continuous as the frequency glides.
    phase += f / kSampleRate;
    double env = 1;
    if (t < attack) env = t / attack;
    double left = length - t;
    // A quadratic fade over the last release seconds; with release 0.1 and 0.05 s left, env is
    // 0.25.
    if (left < release) env *= std::pow(std::max(0.0, left / release), 2.0);
    samples_[at] += static_cast<float>(Wave(wave, phase) * env * amplitude);
  }
}

void SoundBuffer::Noise(float start, float length, float amplitude, float cutoff, float attack, uint64_t seed) {
  Random rng(seed);
  int first = static_cast<int>(start * kSampleRate);
  int count = static_cast<int>(length * kSampleRate);
  // One-pole low-pass coefficient: a 2500 Hz cutoff gives k = 1 - exp(-0.712) ≈ 0.51.
  double k = 1 - std::exp(-kTwoPi * cutoff / kSampleRate);
  double low = 0;
  for (int i = 0; i < count; ++i) {
    // The random draw and filter step run before the bounds check, so clipping never changes the
    // noise pattern for a given seed.
    double white = rng.Uniform(-1, 1);
    low += (white - low) * k;
    int at = first + i;
    if (at < 0 || at >= static_cast<int>(samples_.size())) continue;
    double t = static_cast<double>(i) / kSampleRate;
    // After the attack, the level falls as the square of the fraction remaining and reaches 0 at
    // the end.
    double env = t < attack ? t / attack : std::pow(1 - (t - attack) / std::max(1e-6, static_cast<double>(length - attack)), 2.0);
    samples_[at] += static_cast<float>(low * env * amplitude * 2.5);
  }
}

void SoundBuffer::Normalise(float peak) {
  float loudest = 0;
  for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
  // A silent buffer is left as it is, which avoids dividing by zero.
  if (loudest <= 0) return;
  float gain = peak / loudest;
  // The gain maps the loudest sample to peak, then tanh(x * 1.2) / tanh(1.2) softens the result.
  // For peak 0.7 the loudest sample ends near 0.82, not 0.7.
  for (float& s : samples_) s = std::tanh(s * gain * 1.2f) / std::tanh(1.2f);
}

std::vector<uint8_t> SoundBuffer::ToWav() const {
  std::vector<uint8_t> out;
  // Two bytes per mono sample.
  uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after this field: 36 header bytes plus the data.
  PutLe(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, kSampleRate, 4);
  // Byte rate is rate × 2, followed by a 2-byte block align and 16 bits per sample.
  PutLe(out, kSampleRate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(out, dataBytes, 4);
  for (float s : samples_) {
    // Clamped to ±1 and scaled to ±32767; the mask keeps the 16 two's-complement bits.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    PutLe(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF, 2);
  }
  return out;
}
