#pragma once
// printf-style formatting of UTF-16 text, as the wide printf functions of the original platform
// format it: %s and %c take UTF-16 (a const char16_t* and a char16_t promoted to int), %hs and %hc take
// code page 936 bytes; %d %i %u %x %X %o with the length modifiers h, l, ll, I64, I32 and z; %f %F %e %E
// %g %G; %p; %%; flags "-+ #0", widths and precisions (also "*"). A conversion it does not know is
// copied as it stands. The format is trusted: never pass outside text as a format.

#include <cstdarg>
#include <cstddef>

// Writes at most capacity - 1 units and always terminates (capacity > 0). Returns the units written,
// or -1 when the result was cut.
int FormatWideV(char16_t* out, size_t capacity, const char16_t* format, va_list args);
int FormatWide(char16_t* out, size_t capacity, const char16_t* format, ...);
