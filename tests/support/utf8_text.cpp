/*
 * Checks a text strictly, sequence by sequence, stopping at the first byte that does not begin a
 * valid sequence and reporting its offset and enclosing line.
 */
#include "tests/support/utf8_text.h"

#include <cstdint>

namespace {

// The length of the UTF-8 sequence at text[at], or 0 when none starts there.
size_t SequenceAt(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  // Leads 0x80..0xC1 are continuation bytes or start overlong pairs. Leads above 0xF4 could only
  // encode past U+10FFFF.
  const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // Keeps the payload bits of the lead: length 2 gives mask 0x1F, length 3 gives 0x0F.
  uint32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // E0 80 80 decodes to 0, below 0x800, so that overlong form is rejected.
  const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= least && code <= 0x10FFFF && !surrogate ? length : 0;
}

}  // namespace

::testing::AssertionResult IsUtf8Text(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceAt(text, at);
    if (length == 0) {
      // rfind and find give the line around the bad byte; with no newline on a side, the line runs
      // to that end.
      const size_t begin = text.rfind('\n', at);
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(begin == std::string::npos ? 0 : begin + 1,
                                           end == std::string::npos ? std::string::npos : end - (begin + 1));
      return ::testing::AssertionFailure() << "byte " << at << " is not UTF-8, in the line "
                                           << ::testing::PrintToString(line);
    }
    at += length;
  }
  return ::testing::AssertionSuccess();
}
