#pragma once
// Writes ARGB pixels (top row first) as an 8-bit RGBA PNG file.

#include <cstdint>

bool WritePngFile(const char* path, const uint32_t* argb, int width, int height);
