#pragma once
// PNG files of canvases, made in memory with libpng. The bytes depend only on the pixels: no time or
// text chunks are written.

#include <cstdint>
#include <vector>

#include "tools/contentgen/canvas.h"

std::vector<uint8_t> EncodePng(const Canvas& canvas);
