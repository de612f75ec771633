/*
 * Advances the splitmix64 state, and hashes names by xoring in each byte and then multiplying;
 * Uniform and Below both draw from Next.
 */
#include "tools/contentgen/random.h"

uint64_t Random::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float Random::Uniform(float lo, float hi) {
  // The top 24 bits divided by 2^24 give a fraction in [0, 1) that a float holds exactly.
  return lo + (hi - lo) * static_cast<float>((Next() >> 40) / 16777216.0);
}

// When n is zero or negative the result is 0 and no division happens.
int Random::Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

uint64_t HashName(const char* text) {
  uint64_t h = 1469598103934665603ull;
  for (; *text; ++text) h = (h ^ static_cast<uint8_t>(*text)) * 1099511628211ull;
  return h;
}
