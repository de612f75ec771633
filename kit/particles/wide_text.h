#pragma once
// The two small owning strings that carry paths and names between the particle manager, its platform and
// its device: WideText (UTF-16) and NarrowText (bytes). Byte text becomes wide text through the ANSI
// code page, as the run time's multibyte conversion does.

#include <string>

class WideText {
 public:
  WideText() = default;
  WideText(const char16_t* text);  // NOLINT: converts as the strings it stands for do
  WideText(const char* text);      // NOLINT
  explicit WideText(char character);

  WideText& operator=(const char16_t* text);
  WideText& operator=(const char* text);
  WideText& Append(const WideText& tail);
  bool operator==(const WideText& other) const { return text_ == other.text_; }
  bool operator!=(const WideText& other) const { return text_ != other.text_; }

  const char16_t* Text() const { return text_.c_str(); }
  size_t Length() const { return text_.size(); }
  bool IsEmpty() const { return text_.empty(); }

 private:
  std::u16string text_;
};

class NarrowText {
 public:
  NarrowText() = default;
  explicit NarrowText(const char* text) : text_(text ? text : "") {}

  NarrowText& operator=(const char* text) {
    text_ = text ? text : "";
    return *this;
  }
  const char* Text() const { return text_.c_str(); }
  bool IsEmpty() const { return text_.empty(); }

 private:
  std::string text_;
};
