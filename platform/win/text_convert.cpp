/*
 * Converts whole strings between code pages by way of UTF-16. Each conversion first asks
 * MultiByteToWideChar or WideCharToMultiByte for the needed length, then converts into a buffer of
 * exactly that size. ANSI and UTF-8 convert to each other in two passes through a UTF-16
 * intermediate. Empty input or a failed length query gives an empty result.
 */
#include "platform/win/text_convert.h"

#include <algorithm>

#include "platform/win/win_text.h"

namespace winport {
namespace {

std::u16string ToUtf16(unsigned codePage, const std::string& text) {
  if (text.empty()) return {};
  // With a null output buffer the call writes nothing and returns the number of UTF-16 units
  // needed.
  const int count = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (count <= 0) return {};
  std::u16string out(static_cast<size_t>(count), u'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], count);
  return out;
}

std::string FromUtf16(unsigned codePage, const std::u16string& text) {
  if (text.empty()) return {};
  const int count = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
  if (count <= 0) return {};
  std::string out(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], count, nullptr, nullptr);
  return out;
}

}  // namespace

std::string Utf8FromAnsi(const std::string& ansi) { return FromUtf16(CP_UTF8, ToUtf16(CP_ACP, ansi)); }
std::string AnsiFromUtf8(const std::string& utf8) { return FromUtf16(CP_ACP, ToUtf16(CP_UTF8, utf8)); }
std::string Utf8FromUtf16(const std::u16string& text) { return FromUtf16(CP_UTF8, text); }
std::u16string Utf16FromUtf8(const std::string& utf8) { return ToUtf16(CP_UTF8, utf8); }
std::u16string Utf16FromAnsi(const std::string& ansi) { return ToUtf16(CP_ACP, ansi); }
std::string AnsiFromUtf16(const std::u16string& text) { return FromUtf16(CP_ACP, text); }

std::string ValidUtf8(const std::string& text) {
  // Pure ASCII is already valid UTF-8 and is returned as it is; any other text makes a round trip
  // through UTF-16 that replaces bad bytes.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
  return ascii ? text : Utf8FromUtf16(Utf16FromUtf8(text));
}

std::vector<int> AnsiCodesFromUtf8(const char* utf8) {
  std::vector<int> codes;
  if (!utf8) return codes;
  const std::u16string text = Utf16FromUtf8(utf8);
  for (size_t i = 0; i < text.size(); ++i) {
    // A character beyond U+FFFF is held as two units and is converted in one call; i then skips
    // its second unit.
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size();
    char bytes[4];
    BOOL usedDefault = FALSE;
    const int count = WideCharToMultiByte(CP_ACP, 0, &text[i], pair ? 2 : 1, bytes, sizeof bytes, nullptr,
                                          &usedDefault);
    if (pair) ++i;
    // Replaced characters, failures and codes longer than two bytes are dropped. Two bytes pack
    // lead first: 0xB0 0xA1 gives 0xB0A1.
    if (usedDefault || count <= 0 || count > 2) continue;
    codes.push_back(count == 1 ? static_cast<unsigned char>(bytes[0])
                               : static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]));
  }
  return codes;
}

}  // namespace winport
