/*
 * Builds and extends WideText values: a null pointer gives empty text, and byte input goes through
 * winport::Utf16FromAnsi before it is stored.
 */
#include "kit/particles/wide_text.h"

#include "platform/win/text_convert.h"

WideText::WideText(const char16_t* text) : text_(text ? text : u"") {}

WideText::WideText(const char* text) : text_(text ? winport::Utf16FromAnsi(text) : u"") {}

// The character is wrapped in a one-character std::string so it takes the same conversion as a
// byte string.
WideText::WideText(char character) : text_(winport::Utf16FromAnsi(std::string(1, character))) {}

WideText& WideText::operator=(const char16_t* text) {
  text_ = text ? text : u"";
  return *this;
}

WideText& WideText::operator=(const char* text) {
  text_ = text ? winport::Utf16FromAnsi(text) : u"";
  return *this;
}

WideText& WideText::Append(const WideText& tail) {
  text_ += tail.text_;
  return *this;
}
