// UTF-8 and UTF-16 conversions of the library. Each thread has its own result buffer, valid until its
// next conversion of the same direction.

#include <string>

#include "platform/particles/magic.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at text[*i]; ill-formed sequences give U+FFFD and consume one byte.
char32_t DecodeUtf8(const unsigned char* text, size_t* i) {
  // The lead byte sets the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
  // four; a stray continuation byte or 0xF8 and up becomes U+FFFD. min later rejects overlong
  // forms, such as C0 80 decoding to 0.
  const unsigned char lead = text[*i];
  int extra = 0;
  char32_t cp = 0, min = 0;
  if (lead < 0x80) {
    ++*i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++*i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char next = text[*i + static_cast<size_t>(k)];
    // Every continuation byte must be 10xxxxxx; the terminating zero fails this test, so a
    // sequence cut short by the end of the string stops here. Only the lead is consumed, and the
    // next byte is decoded afresh.
    if ((next & 0xC0) != 0x80) {
      ++*i;
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  *i += static_cast<size_t>(extra) + 1;
  // The whole sequence is consumed before surrogates, overlong forms and values past 0x10FFFF are
  // replaced.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

void EncodeUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

const char* Magic_UTF16to8(const char16_t* text) {
  if (!text) return nullptr;
  thread_local std::string out;
  out.clear();
  for (size_t i = 0; text[i]; ++i) {
    char32_t cp = text[i];
    // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600. When text[i] is last, text[i + 1] is the terminator and fails the
    // test; lone surrogates become U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    EncodeUtf8(cp, &out);
  }
  return out.c_str();
}

const char16_t* Magic_UTF8to16(const char* text) {
  if (!text) return nullptr;
  thread_local std::u16string out;
  out.clear();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; bytes[i];) {
    const char32_t cp = DecodeUtf8(bytes, &i);
    // Code points above 0xFFFF are split back into a surrogate pair, the inverse of the join in
    // Magic_UTF16to8.
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out.c_str();
}
