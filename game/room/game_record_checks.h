#pragma once
// What the client accepts of the server's game commands: the accepted size of every group-100 record
// and the content checks that keep chairs, kinds, cannon types, counts and floats inside the client's
// tables. A record that fails either test is ignored as one of the wrong size.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/room/game_commands.h"

namespace gamecmd {

enum class SizeRule : uint8_t {
  kExact,     // exactly `size` bytes
  kMultiple,  // a multiple of `size` bytes, 0 included
  kAny,       // a notice: any size, the record is not read
  kRefused,   // never accepted
  kUnknown,   // not a server command of group 100
};

struct AcceptedSize {
  SizeRule rule;
  uint16_t size;
};

// The accepted size of a server-to-client command of group 100.
AcceptedSize AcceptedSizeOf(uint16_t sub);
bool SizeAccepted(uint16_t sub, uint16_t size);

// Content checks of the records received from the server.
bool IsUsable(const RoomConfig&);
bool IsUsable(const TargetSpawnRecord&);
bool IsUsable(const ExchangeResult&);
bool IsUsable(const ShotRecord&);
bool IsUsable(const CatchResult&);
bool IsUsable(const EnergyCannonEnd&);
bool IsUsable(const SpecialKillStart&);
bool IsUsable(const SpecialKillResult&);
bool IsUsable(const NumberTargetUpdate&);
bool IsUsable(const FormationRecord&);
bool IsUsable(const AdminReply&);
bool IsUsable(const MissionRecord&);
bool IsUsable(const MissionProgress&);
bool IsUsable(const MissionFinished&);
bool IsUsable(const SeatBusyRecord&);
bool IsUsable(const MissionTime&);
bool IsUsable(const RankListRecord&);
bool IsUsable(const IgnoredMessage122&);
bool IsUsable(const KindFormationRecord&);
bool IsUsable(const PingReply&);
bool IsUsable(const ChatMessage&);
bool IsUsable(const CannonLevelResult&);
bool IsUsable(const LockResult&);
bool IsUsable(const WheelEnd&);
bool IsUsable(const WheelStart&);
bool IsUsable(const MatchStateShort&);
bool IsUsable(const MatchStateFull&);

// Copies a received record of exactly sizeof(R) bytes into `out` and checks its content. False (and
// `out` not to be used) when the size differs or a value fails its check.
template <typename R>
bool ReadRecord(const void* data, uint16_t size, R* out) {
  if (data == nullptr || size != sizeof(R)) return false;
  std::memcpy(out, data, sizeof(R));
  return IsUsable(*out);
}

// A target batch (100/101): a multiple of 64 bytes whose every record passes its check.
bool SpawnBatchUsable(const void* data, uint16_t size);
inline size_t SpawnBatchCount(uint16_t size) { return size / sizeof(TargetSpawnRecord); }
inline TargetSpawnRecord SpawnBatchRecord(const void* data, size_t i) {
  TargetSpawnRecord r;
  std::memcpy(&r, static_cast<const uint8_t*>(data) + i * sizeof(TargetSpawnRecord), sizeof r);
  return r;
}

// Size and content test of any group-100 server command, as its handler applies it.
bool RecordAcceptable(uint16_t sub, const void* data, uint16_t size);

// A fixed-size text field read up to its first NUL or its end, cut to fit `out` and terminated.
// Returns the length copied.
size_t ReadFixedText(const char* field, size_t fieldBytes, char* out, size_t outBytes);

}  // namespace gamecmd
