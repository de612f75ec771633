/*
 * Converts text between UTF-8 and code page 936 with iconv, one converter per call. Input is
 * returned unchanged when the converter cannot be opened. A byte where conversion fails becomes
 * '?' and is skipped.
 */
#include "tools/hallsim/text_codec.h"

#include <iconv.h>

#include <vector>

namespace {

// Converts with iconv; characters that cannot be converted become '?'.
std::string Convert(const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  std::vector<char> buffer(4 * text.size() + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), outPtr);
    // Converted output is kept, and the failing byte is replaced and stepped over so the loop
    // continues.
    if (result == static_cast<size_t>(-1) && inLeft > 0) {
      out.push_back('?');
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Utf8ToCp936(const std::string& text) { return Convert("CP936", "UTF-8", text); }
std::string Cp936ToUtf8(const std::string& text) { return Convert("UTF-8", "CP936", text); }
