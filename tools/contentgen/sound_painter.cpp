/*
 * Composes each sound from SoundBuffer tones and filtered noise placed at fixed times, then
 * normalises it and encodes it as WAV. Notes are given in semitones from A4 and converted to Hz by
 * Note. Noise seeds are constants or derived from the sound's numbers, as are the generator seeds
 * for the voices and the music, so every file comes out the same on each run.
 */
#include "tools/contentgen/sound_painter.h"

#include <cmath>

#include "tools/contentgen/random.h"
#include "tools/contentgen/sound_synth.h"

namespace {

// Equal temperament, where 12 semitones double the frequency: 3 gives about 523.3 Hz and 12 gives
// 880 Hz.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

}  // namespace

std::vector<uint8_t> EffectWav(EffectSound effect) {
  switch (effect) {
    case EffectSound::CannonSwitch: {
      SoundBuffer s(0.18f);
      s.Tone(0, 0.05f, 900, 700, Waveform::Square, 0.4f, 0.002f, 0.03f);
      s.Tone(0.06f, 0.1f, 1300, 1500, Waveform::Square, 0.35f, 0.002f, 0.05f);
      s.Normalise(0.7f);
      return s.ToWav();
    }
    case EffectSound::Casting: {
      SoundBuffer s(0.5f);
      s.Noise(0, 0.5f, 0.6f, 1800, 0.15f, 11);
      s.Tone(0, 0.45f, 300, 900, Waveform::Sine, 0.3f, 0.1f, 0.2f);
      s.Normalise(0.6f);
      return s.ToWav();
    }
    case EffectSound::Catch: {
      SoundBuffer s(0.5f);
      const int notes[3] = {3, 7, 10};
      // The notes 3, 7 and 10 an octave up (15, 19 and 22 semitones) start 0.07 s apart and
      // overlap as they ring.
      for (int i = 0; i < 3; ++i) s.Tone(i * 0.07f, 0.3f, Note(notes[i] + 12), Note(notes[i] + 12), Waveform::Triangle, 0.4f, 0.005f, 0.2f);
      s.Normalise(0.7f);
      return s.ToWav();
    }
    case EffectSound::Fire: {
      SoundBuffer s(0.3f);
      s.Noise(0, 0.25f, 0.8f, 3000, 0.003f, 12);
      s.Tone(0, 0.2f, 220, 60, Waveform::Sine, 0.8f, 0.002f, 0.1f);
      s.Normalise(0.75f);
      return s.ToWav();
    }
    case EffectSound::SuperArm: {
      SoundBuffer s(1.4f);
      s.Noise(0, 1.4f, 1.0f, 600, 0.01f, 13);
      s.Tone(0, 1.0f, 90, 35, Waveform::Sine, 0.9f, 0.005f, 0.6f);
      s.Normalise(0.85f);
      return s.ToWav();
    }
    case EffectSound::Bingo: {
      SoundBuffer s(1.6f);
      const int notes[6] = {0, 4, 7, 12, 7, 12};
      for (int i = 0; i < 6; ++i) {
        float start = i * 0.16f;
        float len = i == 5 ? 0.7f : 0.18f;
        // Six notes 0.16 s apart, the last held for 0.7 s. The square voice sits 3 semitones above
        // the note and the triangle 9 below, exactly an octave apart.
        s.Tone(start, len, Note(notes[i] + 3), Note(notes[i] + 3), Waveform::Square, 0.3f, 0.005f, 0.08f);
        s.Tone(start, len, Note(notes[i] - 9), Note(notes[i] - 9), Waveform::Triangle, 0.3f, 0.005f, 0.08f);
      }
      s.Normalise(0.75f);
      return s.ToWav();
    }
    case EffectSound::Wave1:
    case EffectSound::Wave2:
    // Any other value takes this branch too. Wave2 differs from Wave1 only in the first noise's
    // cutoff, the tone's pitches and the noise seeds.
    default: {
      bool second = effect == EffectSound::Wave2;
      SoundBuffer s(3.0f);
      s.Noise(0, 3.0f, 0.9f, second ? 500 : 900, 1.4f, second ? 15 : 14);
      s.Noise(0.5f, 2.4f, 0.5f, 2500, 0.9f, second ? 17 : 16);
      s.Tone(0, 3.0f, second ? 55 : 65, second ? 45 : 50, Waveform::Sine, 0.4f, 1.0f, 1.2f);
      s.Normalise(0.7f);
      return s.ToWav();
    }
  }
}

std::vector<uint8_t> VoiceWav(int number, int a, int b) {
  // A large aircraft's end: its engine note dives while the airframe breaks up.
  Random rng(HashName("voice") + number * 131u + a * 17u + b);
  // For number 12, a = 1 and b = 0: 180 + 80 + 25 = 285 Hz, so the saw glides from 427.5 Hz down
  // to 114 Hz.
  float pitch = 180.0f + (number - 10) * 40.0f + a * 25.0f + b * 15.0f;
  SoundBuffer s(0.9f);
  s.Tone(0, 0.8f, pitch * 1.5f, pitch * 0.4f, Waveform::Saw, 0.35f, 0.01f, 0.3f);
  s.Tone(0.05f, 0.7f, pitch * 2.01f, pitch * 0.5f, Waveform::Square, 0.15f, 0.01f, 0.3f);
  s.Noise(0.1f, 0.8f, 0.6f, 1200 + rng.Uniform(0, 800), 0.02f, rng.Next());
  s.Normalise(0.7f);
  return s.ToWav();
}

std::vector<uint8_t> WheelTickWav() {
  SoundBuffer s(0.06f);
  s.Tone(0, 0.04f, 2200, 1800, Waveform::Square, 0.4f, 0.001f, 0.03f);
  s.Noise(0, 0.02f, 0.3f, 5000, 0.001f, 21);
  s.Normalise(0.6f);
  return s.ToWav();
}

std::vector<uint8_t> MusicWav(int number) {
  // Eight bars of four beats with a melody on a pentatonic scale over a four-chord bass, bright drums;
  // each loop has its own key, tempo and tune. The last beat leads back into the first.
  const int keys[4] = {-9, -7, -4, -5};          // roots relative to A4
  const float tempos[4] = {128, 116, 140, 122};  // beats per minute
  const int progressions[4][4] = {{0, 5, 7, 3}, {0, 3, 5, 7}, {0, 7, 9, 5}, {0, 5, 3, 7}};
  const int pentatonic[5] = {0, 2, 4, 7, 9};
  // Loops 1-4 take indices 0-3 for their key, tempo and progression; higher numbers wrap around,
  // so 5 uses the same as 1.
  int n = (number - 1) % 4;
  // At 128 bpm a beat lasts 0.46875 s, and 32 beats make a 15 s buffer.
  float beat = 60.0f / tempos[n];
  const int beats = 32;
  SoundBuffer s(beat * beats);
  Random rng(HashName("bgm_normal") + number);
  int degree = 2;
  for (int b = 0; b < beats; ++b) {
    float t = b * beat;
    // The chord changes every 8 beats, so the 32 beats run through the four chords once.
    int chord = progressions[n][(b / 8) % 4];
    int root = keys[n] + chord;
    // Bass: root on the beat, fifth on the off-beat.
    s.Tone(t, beat * 0.45f, Note(root - 12), Note(root - 12), Waveform::Triangle, 0.45f, 0.005f, 0.08f);
    s.Tone(t + beat * 0.5f, beat * 0.4f, Note(root - 5), Note(root - 5), Waveform::Triangle, 0.3f, 0.005f, 0.08f);
    // Drums: kick on 1 and 3, hat on every half beat, snare on 2 and 4.
    if (b % 2 == 0) s.Tone(t, 0.15f, 120, 45, Waveform::Sine, 0.7f, 0.002f, 0.1f);
    else s.Noise(t, 0.12f, 0.35f, 2500, 0.002f, 1000u + b);
    s.Noise(t + beat * 0.5f, 0.05f, 0.12f, 7000, 0.001f, 2000u + b);
    // Melody: two notes per beat, wandering over the scale, resting now and then.
    for (int half = 0; half < 2; ++half) {
      // About one half-beat in six is a rest, and a rest also skips that step of the walk.
      if (rng.Below(6) == 0) continue;
      // A random walk of -2..+2 scale steps, clamped to 0..9, which is two octaves of the
      // five-note scale.
      degree = std::max(0, std::min(9, degree + rng.Below(5) - 2));
      // Degree 7 gives pentatonic[2] = 4 plus 12, so the note is 16 semitones above the melody's
      // base of key + 12.
      int pitch = keys[n] + 12 + pentatonic[degree % 5] + 12 * (degree / 5);
      float at = t + half * beat * 0.5f;
      s.Tone(at, beat * 0.45f, Note(pitch), Note(pitch), Waveform::Square, 0.18f, 0.005f, 0.06f);
      s.Tone(at, beat * 0.45f, Note(pitch + 12), Note(pitch + 12), Waveform::Sine, 0.06f, 0.005f, 0.06f);
    }
  }
  s.Normalise(0.6f);
  return s.ToWav();
}
