/*
 * Formats UTF-16 text printf-style by walking the format one unit at a time. Plain units are
 * copied as they are. Each '%' is parsed by ReadSpec into a Spec, and PutConversion then takes the
 * matching argument from one shared va_list. Numbers are rebuilt as a narrow printf spec,
 * formatted by snprintf and widened. Strings and characters are copied, or converted with
 * MultiByteToWideChar, and padded here. Every unit goes through one Output, which keeps room for
 * the terminator and records whether anything was dropped.
 */
#include "kit/text/wide_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/win_text.h"

namespace {

class Output {
 public:
  Output(char16_t* out, size_t capacity) : out_(out), capacity_(capacity) {}

  void Put(char16_t unit) {
    // One unit is kept for the terminator. With capacity 4 at most three units are stored, and
    // every later Put only marks the result as cut.
    if (length_ + 1 < capacity_) {
      out_[length_++] = unit;
    } else {
      cut_ = true;
    }
  }
  void PutAscii(const char* text, size_t count) {
    for (size_t i = 0; i < count; ++i) Put(static_cast<unsigned char>(text[i]));
  }
  void Pad(char16_t unit, int count) {
    for (int i = 0; i < count; ++i) Put(unit);
  }
  int Finish() {
    // length_ is always below capacity_ here, so the terminator fits; FormatWideV rejects capacity
    // 0 before an Output is made.
    if (capacity_ > 0) out_[length_] = 0;
    // Returns -1 when any unit was dropped, although the shortened text is still written and
    // terminated.
    return cut_ ? -1 : static_cast<int>(length_);
  }

 private:
  char16_t* out_;
  size_t capacity_;
  size_t length_ = 0;
  bool cut_ = false;
};

enum class Length { None, Short, Long, LongLong, Size };

struct Spec {
  std::string flags;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  Length length = Length::None;
  bool narrow = false;  // 'h' on %s or %c
  char conversion = 0;
};

bool IsFlag(char16_t c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }

// Consumes a run of digits, but stops adding them once the value reaches 100000, so it cannot
// overflow. For example, "1234567" gives 123456.
int ReadNumber(const char16_t*& p) {
  int value = 0;
  while (IsDigit(*p)) {
    if (value < 100000) value = value * 10 + (*p - '0');
    ++p;
  }
  return value;
}

// Reads the part after '%'; false when it is no conversion this formatter knows.
bool ReadSpec(const char16_t*& p, va_list& args, Spec* spec) {
  while (IsFlag(*p)) spec->flags += static_cast<char>(*p++);
  // A '*' width is taken from the arguments. A negative one means left alignment, with its
  // magnitude used as the width.
  if (*p == '*') {
    ++p;
    spec->width = va_arg(args, int);
    if (spec->width < 0) {
      spec->flags += '-';
      spec->width = -spec->width;
    }
  } else if (IsDigit(*p)) {
    spec->width = ReadNumber(p);
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      spec->precision = va_arg(args, int);
      // A negative '*' precision counts as no precision.
      if (spec->precision < 0) spec->precision = -1;
    } else {
      spec->precision = ReadNumber(p);
    }
  }
  // I64 and ll select 64-bit arguments. I32 is consumed without changing the length, so its
  // argument is read as an int.
  if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
    spec->length = Length::LongLong;
    p += 3;
  } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
    p += 3;
  } else if (p[0] == 'l' && p[1] == 'l') {
    spec->length = Length::LongLong;
    p += 2;
  } else if (*p == 'l' || *p == 'w') {
    spec->length = Length::Long;
    ++p;
  } else if (*p == 'h') {
    // 'h' shortens integers and also marks %s and %c as narrow, meaning bytes of the active code
    // page.
    spec->length = Length::Short;
    spec->narrow = true;
    ++p;
  } else if (*p == 'z') {
    spec->length = Length::Size;
    ++p;
  }
  // Stopping at the terminator keeps strchr from matching the list's own terminating zero. A unit
  // beyond ASCII cannot be a conversion letter.
  if (*p == 0 || *p > 0x7F) return false;
  spec->conversion = static_cast<char>(*p);
  return std::strchr("diuxXofFeEgGpcsS", spec->conversion) != nullptr;
}

// Rebuilds the spec for snprintf. For example, flags "0", width 5, "ll" and 'd' give "%05lld".
std::string NarrowSpec(const Spec& spec, const char* length, char conversion) {
  std::string s = "%" + spec.flags;
  if (spec.width >= 0) s += std::to_string(spec.width);
  if (spec.precision >= 0) s += "." + std::to_string(spec.precision);
  return s + length + conversion;
}

// Numbers are formatted by the C library in the "C" manner and widened; they are ASCII.
template <typename T>
void PutNumber(Output& out, const std::string& narrowSpec, T value) {
  char buffer[512];
  // snprintf returns the length it wanted even when it truncated, so the count is clamped to the
  // 511 characters the buffer holds.
  int n = std::snprintf(buffer, sizeof(buffer), narrowSpec.c_str(), value);
  if (n > 0) out.PutAscii(buffer, std::min(static_cast<size_t>(n), sizeof(buffer) - 1));
}

// The type read must match the caller's argument after promotion. The length modifier selects that
// type and is repeated in the narrow spec.
void PutInteger(Output& out, const Spec& spec, va_list& args) {
  bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
  switch (spec.length) {
    case Length::LongLong:
      if (isSigned) {
        PutNumber(out, NarrowSpec(spec, "ll", spec.conversion), va_arg(args, long long));
      } else {
        PutNumber(out, NarrowSpec(spec, "ll", spec.conversion), va_arg(args, unsigned long long));
      }
      return;
    case Length::Long:
      if (isSigned) {
        PutNumber(out, NarrowSpec(spec, "l", spec.conversion), va_arg(args, long));
      } else {
        PutNumber(out, NarrowSpec(spec, "l", spec.conversion), va_arg(args, unsigned long));
      }
      return;
    case Length::Size:
      PutNumber(out, NarrowSpec(spec, "z", spec.conversion), va_arg(args, size_t));
      return;
    case Length::Short:
      if (isSigned) {
        // A short argument arrives promoted to int, so an int is read; the "h" in the spec narrows
        // it again while formatting.
        PutNumber(out, NarrowSpec(spec, "h", spec.conversion), va_arg(args, int));
      } else {
        PutNumber(out, NarrowSpec(spec, "h", spec.conversion), va_arg(args, unsigned));
      }
      return;
    case Length::None:
      if (isSigned) {
        PutNumber(out, NarrowSpec(spec, "", spec.conversion), va_arg(args, int));
      } else {
        PutNumber(out, NarrowSpec(spec, "", spec.conversion), va_arg(args, unsigned));
      }
      return;
  }
}

void PutPadded(Output& out, const Spec& spec, const char16_t* text, size_t length) {
  // Pads only when the text is shorter than the width. For example, width 6 and "abc" give three
  // spaces: before the text, or after it when '-' was given.
  int pad = spec.width > static_cast<int>(length) ? spec.width - static_cast<int>(length) : 0;
  bool left = spec.flags.find('-') != std::string::npos;
  if (!left) out.Pad(u' ', pad);
  for (size_t i = 0; i < length; ++i) out.Put(text[i]);
  if (left) out.Pad(u' ', pad);
}

size_t LimitedLength(const char16_t* text, int precision) {
  size_t n = 0;
  while (text[n] && (precision < 0 || n < static_cast<size_t>(precision))) ++n;
  return n;
}

void PutString(Output& out, const Spec& spec, va_list& args) {
  // %S is narrow even without 'h'.
  bool narrow = spec.narrow || spec.conversion == 'S';
  if (!narrow) {
    const char16_t* text = va_arg(args, const char16_t*);
    if (!text) text = u"(null)";
    PutPadded(out, spec, text, LimitedLength(text, spec.precision));
    return;
  }
  const char* bytes = va_arg(args, const char*);
  if (!bytes) bytes = "(null)";
  std::u16string wide;
  // The first call measures the length including the terminator, the second converts, and the
  // terminator is then cut off. A failed conversion leaves the text empty, so only padding is
  // written.
  int units = MultiByteToWideChar(CP_ACP, 0, bytes, -1, nullptr, 0);
  if (units > 0) {
    wide.resize(static_cast<size_t>(units));
    MultiByteToWideChar(CP_ACP, 0, bytes, -1, &wide[0], units);
    wide.resize(static_cast<size_t>(units - 1));
  }
  PutPadded(out, spec, wide.c_str(), LimitedLength(wide.c_str(), spec.precision));
}

void PutCharacter(Output& out, const Spec& spec, va_list& args) {
  // A character argument arrives promoted to int, so an int is read and then cut back.
  int value = va_arg(args, int);
  char16_t unit = static_cast<char16_t>(value);
  if (spec.narrow) {
    char byte = static_cast<char>(value);
    // A byte that does not convert in the active code page becomes '?'.
    if (MultiByteToWideChar(CP_ACP, 0, &byte, 1, &unit, 1) != 1) unit = u'?';
  }
  PutPadded(out, spec, &unit, 1);
}

void PutConversion(Output& out, const Spec& spec, va_list& args) {
  switch (spec.conversion) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
      PutInteger(out, spec, args);
      return;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
      PutNumber(out, NarrowSpec(spec, "", spec.conversion), va_arg(args, double));
      return;
    case 'p':
      PutNumber(out, NarrowSpec(spec, "", 'p'), va_arg(args, void*));
      return;
    case 'c':
      PutCharacter(out, spec, args);
      return;
    case 's': case 'S':
      PutString(out, spec, args);
      return;
    // Never reached: ReadSpec accepts only the letters handled above.
    default:
      return;
  }
}

}  // namespace

int FormatWideV(char16_t* out, size_t capacity, const char16_t* format, va_list args) {
  // Writes nothing when there is no buffer or no room even for the terminator.
  if (!out || capacity == 0) return -1;
  Output output(out, capacity);
  va_list ap;
  // Works on a copy, so the helpers can advance it by reference while the caller's list stays
  // untouched.
  va_copy(ap, args);
  // A null format formats as empty text.
  for (const char16_t* p = format ? format : u""; *p;) {
    if (*p != u'%') {
      output.Put(*p++);
      continue;
    }
    if (p[1] == u'%') {
      output.Put(u'%');
      p += 2;
      continue;
    }
    const char16_t* start = p++;
    Spec spec;
    // For example, "%q" stops at 'q': the '%' is copied, then the 'q', giving "%q".
    if (!ReadSpec(p, ap, &spec)) {
      // Not a conversion: copied as it stands, up to where reading stopped.
      while (start < p) output.Put(*start++);
      if (*p) output.Put(*p++);
      continue;
    }
    // Steps past the conversion letter, which is where ReadSpec stopped.
    ++p;
    PutConversion(output, spec, ap);
  }
  va_end(ap);
  return output.Finish();
}

int FormatWide(char16_t* out, size_t capacity, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatWideV(out, capacity, format, args);
  va_end(args);
  return n;
}
