/*
 * Pulls the room token out of the command line and checks its characters. Initialize takes the
 * token from here and refuses any name that IsValidRoomToken rejects before it opens the shared
 * block.
 */
#include "hall/room_token.h"

namespace {
const char kSwitch[] = "/RoomToken:";
constexpr size_t kSwitchLength = sizeof kSwitch - 1;
constexpr size_t kMaxTokenLength = 64;
}  // namespace

std::string RoomTokenFromCommandLine(const std::string& commandLine) {
  const size_t p = commandLine.find(kSwitch);
  if (p == std::string::npos) return std::string();
  const size_t start = p + kSwitchLength;
  // The search starts at the colon. For "/RoomToken:abc /x", next is 15 and start is 11, so substr
  // takes 15 − 11 − 1 = 3 characters, "abc".
  const size_t next = commandLine.find('/', p + kSwitchLength - 1);
  if (next == std::string::npos) return commandLine.substr(start);
  // The character in front of the next switch is its separator and is dropped with it.
  if (next <= start) return std::string();
  return commandLine.substr(start, next - start - 1);
}

bool IsValidRoomToken(const std::string& name) {
  if (name.empty() || name.size() > kMaxTokenLength) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}
