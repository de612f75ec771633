#pragma once
// The deterministic pseudo-random generator that every painter and synthesiser uses (splitmix64), and the
// name hash that seeds it, so that each resource's look depends only on its name.

#include <cstdint>

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  float Uniform(float lo, float hi);  // [lo, hi)
  int Below(int n);                   // [0, n)

 private:
  uint64_t state_;
};

uint64_t HashName(const char* text);
