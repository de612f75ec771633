/*
 * Makes deterministic noise: Lattice hashes a grid point and a seed to a value in [0, 1],
 * ValueNoise blends the four grid corners around a point with smoothstep weights, and FractalNoise
 * averages octaves at doubling frequency and halving weight.
 */
#include "tools/contentgen/value_noise.h"

#include <cmath>

namespace {

float Lattice(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // Keeps 24 bits, so the division yields 0 to 1 inclusive.
  return (h & 0xFFFFFF) / 16777215.0f;
}

// Smoothstep: zero slope at 0 and 1 keeps the grid lines from showing.
float Smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

float ValueNoise(float x, float y, uint32_t seed) {
  float fx0 = std::floor(x), fy0 = std::floor(y);
  int ix = static_cast<int>(fx0), iy = static_cast<int>(fy0);
  float fx = Smooth(x - fx0), fy = Smooth(y - fy0);
  float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
  float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
  float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
  return top + (bottom - top) * fy;
}

float FractalNoise(float x, float y, int octaves, uint32_t seed) {
  float sum = 0, weight = 1, total = 0, f = 1;
  for (int i = 0; i < octaves; ++i) {
    // Each octave uses its own seed (seed + 101 i), so the layers are not copies of one another.
    sum += ValueNoise(x * f, y * f, seed + i * 101u) * weight;
    total += weight;
    weight *= 0.5f;
    f *= 2.0f;
  }
  // Dividing by the weight sum keeps the result in [0, 1]; octaves must be at least 1, or total
  // stays 0.
  return sum / total;
}
