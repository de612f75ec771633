/*
 * Converts text between code page 936 and UTF-8 through iconv, opening and closing a converter on
 * each call. Whole texts go in one conversion; UTF-8 input is instead cut into single characters
 * first, so that a character the code page lacks costs only itself.
 */
#include "platform/engine/codepage936.h"

#include <iconv.h>

#include <cstring>

namespace {

// Converts one character (or a whole text) with iconv; false when the input cannot be converted.
bool Convert(const char* to, const char* from, const std::string& in, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Four bytes out per byte in, plus slack, so that the output has room for any growth the
  // conversion brings.
  std::string result(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = &result[0];
  size_t dstLeft = result.size();
  const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return false;
  result.resize(result.size() - dstLeft);
  *out = result;
  return true;
}

size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

std::string Cp936ToUtf8(const std::string& text) {
  std::string out;
  if (Convert("UTF-8", "CP936", text, &out)) return out;
  // Not valid code page 936: keep the ASCII part readable.
  out.clear();
  // The fallback keeps one byte per input byte: each byte of 0x80 or above becomes '?'.
  for (char c : text) out += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
  return out;
}

std::vector<int> Utf8ToCp936Codes(const char* utf8) {
  std::vector<int> codes;
  if (!utf8) return codes;
  const size_t total = std::strlen(utf8);
  size_t pos = 0;
  while (pos < total) {
    size_t len = Utf8SequenceLength(static_cast<unsigned char>(utf8[pos]));
    // A byte that starts no sequence, or a sequence cut off by the end of the text, is skipped one
    // byte at a time.
    if (len == 0 || pos + len > total) {
      ++pos;
      continue;
    }
    std::string converted;
    if (Convert("CP936", "UTF-8", std::string(utf8 + pos, len), &converted)) {
      if (converted.size() == 1) {
        codes.push_back(static_cast<unsigned char>(converted[0]));
      } else if (converted.size() == 2) {
        // A two-byte result becomes one word, lead byte high: bytes 0xC4 0xE3 give 0xC4E3.
        codes.push_back((static_cast<unsigned char>(converted[0]) << 8) |
                        static_cast<unsigned char>(converted[1]));
      }
    }
    pos += len;
  }
  return codes;
}
