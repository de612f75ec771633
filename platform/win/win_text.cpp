/*
 * Converts text between code page 936 or UTF-8 and UTF-16 with iconv. Each public function checks
 * its arguments, picks this thread's converter for the direction and runs it over the whole
 * source. At each spot that fails it either gives up or appends a replacement and resumes past
 * that spot. Deliver then copies the finished output or, for a size query, only reports its
 * length, so the caller's buffer is filled in one step or left untouched.
 */
#include "platform/win/win_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win/win_kernel.h"

namespace {

// Only tells which code pages are accepted; ToUtf16 and FromUtf16 treat every accepted code page
// other than CP_UTF8 as CP936.
const char* IconvName(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_GBK: return "CP936";
    case CP_UTF8: return "UTF-8";
    default: return nullptr;
  }
}

// One conversion descriptor per direction and code page per thread (iconv_t is not thread-safe).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // iconv_open reports failure as (iconv_t)-1; a converter that iconv could not open stays
  // unusable, and callers fail with ERROR_INVALID_PARAMETER.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; returns false on an invalid or incomplete sequence at *in, or on a
  // character the target lacks, leaving *in there.
  bool Run(const char** in, size_t* inLeft, std::string* out) {
    char buffer[1024];
    // Resets the shift state, so a conversion stopped by an earlier failure does not carry into
    // this run.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (*inLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      char* src = const_cast<char*>(*in);
      const size_t result = iconv(cd_, &src, inLeft, &dst, &dstLeft);
      *in = src;
      out->append(buffer, dst - buffer);
      // E2BIG only means the 1024-byte buffer filled; its contents are already appended, so the
      // loop reuses the buffer and goes on.
      if (result == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// Both descriptors of a thread are opened on its first call, whichever code page is asked for, and
// closed when the thread ends.
Converter* ToUtf16(UINT codePage) {
  thread_local Converter gbk("UTF-16LE", "CP936");
  thread_local Converter utf8("UTF-16LE", "UTF-8");
  return codePage == CP_UTF8 ? &utf8 : &gbk;
}

Converter* FromUtf16(UINT codePage) {
  thread_local Converter gbk("CP936", "UTF-16LE");
  thread_local Converter utf8("UTF-8", "UTF-16LE");
  return codePage == CP_UTF8 ? &utf8 : &gbk;
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// Copies the converted output into the caller's buffer, or reports its size for a size query.
template <class Unit>
int Deliver(const Unit* data, size_t count, Unit* out, int outSize) {
  // Counts above the int range cannot be returned.
  if (count > 0x7FFFFFFF) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (outSize == 0) return static_cast<int>(count);
  if (count > static_cast<size_t>(outSize)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, data, count * sizeof(Unit));
  return static_cast<int>(count);
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR out,
                        int outUnits) {
  if (!IconvName(codePage) || !source || sourceBytes == 0 || sourceBytes < -1 || outUnits < 0 ||
      (outUnits > 0 && !out)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  Converter* converter = ToUtf16(codePage);
  if (!converter->ok()) return Fail(ERROR_INVALID_PARAMETER);
  // With -1 the terminator is converted too, so the result counts a trailing 0 unit.
  size_t left = sourceBytes == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceBytes);
  const char* in = source;
  std::string utf16;
  while (!converter->Run(&in, &left, &utf16)) {
    if (flags & MB_ERR_INVALID_CHARS) return Fail(ERROR_NO_UNICODE_TRANSLATION);
    utf16.append("\xFD\xFF", 2);  // U+FFFD for the byte that does not convert
    // Skipping one byte and rerunning resumes right after the bad byte; two bad bytes in a row
    // give two U+FFFD units.
    ++in;
    --left;
  }
  std::u16string units(utf16.size() / 2, u'\0');
  std::memcpy(&units[0], utf16.data(), units.size() * 2);
  return Deliver(units.data(), units.size(), out, outUnits);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceUnits, LPSTR out,
                        int outBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (!IconvName(codePage) || !source || sourceUnits == 0 || sourceUnits < -1 || outBytes < 0 ||
      (outBytes > 0 && !out) || (codePage == CP_UTF8 && (defaultChar || usedDefaultChar))) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  Converter* converter = FromUtf16(codePage);
  if (!converter->ok()) return Fail(ERROR_INVALID_PARAMETER);
  size_t units = 0;
  if (sourceUnits == -1) {
    while (source[units] != 0) ++units;
    ++units;
  } else {
    units = static_cast<size_t>(sourceUnits);
  }
  // For CP936 only the first byte of defaultChar is used.
  const std::string replacement =
      codePage == CP_UTF8 ? std::string("\xEF\xBF\xBD") : std::string(defaultChar ? defaultChar : "?", 1);
  if (usedDefaultChar) *usedDefaultChar = FALSE;

  const char* in = reinterpret_cast<const char*>(source);
  size_t left = units * 2;
  std::string bytes;
  while (!converter->Run(&in, &left, &bytes)) {
    if (codePage == CP_UTF8 && (flags & WC_ERR_INVALID_CHARS)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
    const char16_t* unit = reinterpret_cast<const char16_t*>(in);
    // A well-formed surrogate pair that does not convert is skipped whole and gets one
    // replacement; a lone surrogate or any other unit skips 2 bytes. So D83D DE00 left unconverted
    // gives one '?', not two.
    const size_t skip = left >= 4 && IsHighSurrogate(unit[0]) && IsLowSurrogate(unit[1]) ? 4 : 2;
    bytes += replacement;
    if (usedDefaultChar) *usedDefaultChar = TRUE;
    in += skip;
    // Clamps so left cannot wrap below zero.
    left -= skip < left ? skip : left;
  }
  return Deliver(bytes.data(), bytes.size(), out, outBytes);
}
