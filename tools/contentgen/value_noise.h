#pragma once
// Smooth deterministic value noise and its fractal sums, for terrain, clouds and ink.

#include <cstdint>

// Noise in [0, 1] at (x, y) for the given seed; the lattice has unit spacing.
float ValueNoise(float x, float y, uint32_t seed);
// Sum of `octaves` layers, each of double frequency and half weight, normalised to [0, 1].
float FractalNoise(float x, float y, int octaves, uint32_t seed);
