#pragma once
// The table server's dice: a small seeded generator (splitmix64) whose sequence is the same on every
// machine and build, so that a seed replays a whole table.

#include <cstdint>

class SimRandom {
 public:
  explicit SimRandom(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1; 0 for n <= 0.
  int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint64_t>(n)) : 0; }
  // low .. high, both included.
  int Between(int low, int high) { return low + Below(high - low + 1); }
  // [0, 1) with 53 bits.
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  float Range(float low, float high) { return low + static_cast<float>(Unit()) * (high - low); }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t state_;
};
