#pragma once
// The engine's text is code page 936 (the window title, the characters of input events); SDL speaks UTF-8.

#include <string>
#include <vector>

std::string Cp936ToUtf8(const std::string& text);

// Each character of UTF-8 text as a code page 936 code: one byte, or a lead-trail word (lead << 8 | trail).
// Characters that the code page lacks are left out.
std::vector<int> Utf8ToCp936Codes(const char* utf8);
