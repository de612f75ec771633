#pragma once
// One-line text of a game command that the client sends (groups 100 and 101), field by field, for logs.

#include <cstddef>
#include <cstdint>
#include <string>

// "100/2 FireCommand CannonType=1 Angle=0.5 Bet=100 Barrels=1 LockTargetId=0 BulletNo=7". A record of the
// wrong size is named with its size and the size expected; an unknown command shows its bytes in hex.
// Texts are shown as received (code page 936) inside quotes, with control bytes, quotes and backslashes
// escaped, so that the line never breaks.
std::string DescribeGameCommand(uint16_t main, uint16_t sub, const void* record, size_t size);

// The same in two parts: the record's name (empty for a command this side does not know) and its fields
// (" Name=value ..." or the size complaint), for logs that write the command's numbers themselves.
struct GameCommandText {
  std::string name;
  std::string fields;
};
GameCommandText DescribeGameCommandFields(uint16_t main, uint16_t sub, const void* record, size_t size);

// The same for a whole GameCommand (the payload of IpcSocketSend: the 4-byte head, then the record).
std::string DescribeGameCommandPayload(const void* payload, size_t size);
