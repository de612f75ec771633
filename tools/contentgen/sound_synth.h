#pragma once
// Short synthesised sounds and looping music as 16-bit mono PCM WAV files.

#include <cstdint>
#include <vector>

constexpr int kSampleRate = 22050;

enum class Waveform { Sine, Square, Triangle, Saw };

// A mono sample buffer that notes and noises are mixed into.
class SoundBuffer {
 public:
  explicit SoundBuffer(float seconds);

  float Seconds() const { return static_cast<float>(samples_.size()) / kSampleRate; }
  // A tone from start for length seconds, its frequency gliding from f0 to f1, with a linear attack and
  // an exponential-looking release at the end.
  void Tone(float start, float length, float f0, float f1, Waveform wave, float amplitude, float attack = 0.005f,
            float release = 0.05f);
  // Filtered noise (one-pole low-pass with the given cutoff in Hz), attack then decay to silence.
  void Noise(float start, float length, float amplitude, float cutoff, float attack, uint64_t seed);
  // Scales the loudest sample to peak and softens anything above it.
  void Normalise(float peak);
  std::vector<uint8_t> ToWav() const;

 private:
  std::vector<float> samples_;
};
