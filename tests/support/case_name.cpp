/*
 * Turns free text into a case name: each run of ASCII letters or digits is kept, with a word's
 * first letter in upper case, any other byte ends a word, two numbers in a row get an underscore
 * between them, and a minus that starts a number becomes Minus.
 */
#include "tests/support/case_name.h"

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string CaseName(std::string_view words) {
  std::string name;
  bool separated = true;
  for (size_t i = 0; i < words.size(); ++i) {
    const char c = words[i];
    if (IsAsciiLetter(c)) {
      name += separated ? Upper(c) : c;
    } else if (IsAsciiDigit(c)) {
      // Two numbers in a row stay apart.
      if (separated && !name.empty() && IsAsciiDigit(name.back())) name += '_';
      name += c;
    } else {
      // A minus counts only where a word may start and a digit follows, so "x -5" gives "XMinus5"
      // but "x-5" gives "X5".
      if (c == '-' && separated && i + 1 < words.size() && IsAsciiDigit(words[i + 1])) {
        name += "Minus";
        separated = false;
        continue;
      }
      separated = true;
      continue;
    }
    separated = false;
  }
  return name;
}
