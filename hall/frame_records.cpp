/*
 * Turns frame and hall records into std::string text that never reads past a stated bound: each
 * text stops at its first NUL or at that bound, whichever comes first.
 */
#include "hall/frame_records.h"

#include <cstring>

namespace {

std::string BoundedText(const char* text, size_t limit) { return std::string(text, strnlen(text, limit)); }

}  // namespace

std::string SystemMessageText(const uint8_t* record, size_t size) {
  SystemMessageHead head;
  std::memcpy(&head, record, sizeof head);
  const char* text = reinterpret_cast<const char*>(record + sizeof head);
  const size_t area = size - sizeof head;
  // Example: with a 20-byte area, Length 6 reads at most 5 characters, while Length 0 or 30 allows
  // all 20.
  const size_t end = (head.Length == 0 || head.Length > area) ? area : head.Length - 1u;
  return BoundedText(text, end);
}

std::string SystemTextText(const uint8_t* record, size_t size) {
  return BoundedText(reinterpret_cast<const char*>(record), size);
}

std::string FormatHallNotice(const HallNotice& notice) {
  const std::string text = BoundedText(notice.Text, sizeof notice.Text);
  if (text.empty()) return text;
  std::string line = "[" + BoundedText(notice.Sender, sizeof notice.Sender) + ":]" + text;
  // The sender prefix counts toward the cut.
  if (line.size() > kHallNoticeMaxText) line.resize(kHallNoticeMaxText);
  return line;
}
