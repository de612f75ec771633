#pragma once
// Whole-string conversions between the ANSI code page (936), UTF-8 and UTF-16, over the layer's code page
// functions. Characters a target lacks become "?"; bytes a source cannot hold become U+FFFD.
// Narrow literals of this build are code page 936 bytes, so they go to the Ansi functions; UTF-8 text in
// the source is written u8"...".

#include <string>
#include <vector>

namespace winport {

std::string Utf8FromAnsi(const std::string& ansi);
std::string AnsiFromUtf8(const std::string& utf8);
std::string Utf8FromUtf16(const std::u16string& text);
std::u16string Utf16FromUtf8(const std::string& utf8);
std::u16string Utf16FromAnsi(const std::string& ansi);
std::string AnsiFromUtf16(const std::u16string& text);

// The text as it is where it is UTF-8; each byte of a sequence that is not becomes U+FFFD.
std::string ValidUtf8(const std::string& text);

// Each character of UTF-8 text as its code page 936 code: one byte, or a double-byte character as
// lead << 8 | trail. Characters that the code page lacks are left out.
std::vector<int> AnsiCodesFromUtf8(const char* utf8);

}  // namespace winport
