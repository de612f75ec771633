#pragma once
// ANSI (code page 936) text to UTF-16 for drawing.

#include <cstdint>

// Converts the NUL-terminated text, terminator included, into at most bufferBytes / 2 UTF-16 units.
// Returns the number written, 0 on failure (a null text, or a buffer too small).
int AnsiToWide(const char* text, char16_t* buffer, uint32_t bufferBytes);
