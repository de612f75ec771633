/*
 * Decides whether a server-to-client group 100 command is taken, in two steps that cover the same
 * set of numbers. AcceptedSizeOf and SizeAccepted judge only the length, using one rule per
 * number: exact size, whole multiple, any length, or refused. RecordAcceptable then reads each
 * sized record through ReadRecord, or the spawn batch through SpawnBatchUsable. The IsUsable
 * overloads reject values that would index the seat, kind or cannon tables out of range or that
 * carry non-finite floats. ReadFixedText copies a fixed-width text field out with a terminator.
 */
#include "game/room/game_record_checks.h"

#include <cmath>

namespace gamecmd {
namespace {

// Seats are 0-5; kNoChair (0xFFFF) and any larger number fail.
bool ChairHasSeat(uint16_t chair) { return chair < kSeatCount; }
bool KindInTable(int32_t kind) { return kind >= 0 && kind < kKindCount; }
bool CannonTypeInTable(int32_t type) { return type >= 0 && type < kCannonTypeCount; }
// NaN and both infinities fail.
bool FiniteFloat(float v) { return std::isfinite(v); }

// Formation sizes of types 0-5; type 6 takes up to 500 members.
constexpr int32_t kFormationCounts[6] = {210, 114, 242, 40, 236, 129};
// The one formation type whose Count is not fixed; kFormationMembers bounds it instead.
constexpr int32_t kTrackFormation = 6;

// Members that a formation record makes: none when a table type's count does not match.
int32_t FormationMembers(const FormationRecord& r) {
  // Type 3 with Count 40 gives 40 members; type 3 with Count 41, or a type outside 0-6, gives 0,
  // so no Kinds are checked for it.
  if (r.Type >= 0 && r.Type < kTrackFormation) return r.Count == kFormationCounts[r.Type] ? r.Count : 0;
  if (r.Type == kTrackFormation) return r.Count;
  return 0;
}

// Reads into a scratch record through ReadRecord and keeps only the verdict; the record itself is
// discarded.
template <typename R>
bool Acceptable(const void* data, uint16_t size) {
  R r;
  return ReadRecord(data, size, &r);
}

}  // namespace

// Maps each server-to-client number to its length rule; any number not listed gets kUnknown.
AcceptedSize AcceptedSizeOf(uint16_t sub) {
  switch (sub) {
    case kSubRoomConfig: return {SizeRule::kExact, sizeof(RoomConfig)};
    case kSubTargetSpawn: return {SizeRule::kMultiple, sizeof(TargetSpawnRecord)};
    case kSubExchangeResult: return {SizeRule::kExact, sizeof(ExchangeResult)};
    case kSubShotRecord: return {SizeRule::kExact, sizeof(ShotRecord)};
    case kSubCatchResult: return {SizeRule::kExact, sizeof(CatchResult)};
    case kSubEnergyCannonEnd: return {SizeRule::kExact, sizeof(EnergyCannonEnd)};
    // RecordAcceptable takes the kAny commands without reading any bytes, so their size member is
    // left at 0.
    case kSubUnfreeze: return {SizeRule::kAny, 0};
    case kSubSpecialKillStart: return {SizeRule::kExact, sizeof(SpecialKillStart)};
    case kSubSpecialKillResult: return {SizeRule::kExact, sizeof(SpecialKillResult)};
    case kSubNumberTargetUpdate: return {SizeRule::kExact, sizeof(NumberTargetUpdate)};
    case kSubFormation: return {SizeRule::kExact, sizeof(FormationRecord)};
    case kSubAdminReply: return {SizeRule::kExact, sizeof(AdminReply)};
    case kSubTide: return {SizeRule::kAny, 0};
    case kSubConfigUpdated: return {SizeRule::kAny, 0};
    case kSubMissionRecord: return {SizeRule::kExact, sizeof(MissionRecord)};
    case kSubMissionReset: return {SizeRule::kAny, 0};
    case kSubMissionFinished: return {SizeRule::kExact, sizeof(MissionFinished)};
    case kSubMissionProgress: return {SizeRule::kExact, sizeof(MissionProgress)};
    case kSubSeatBusy: return {SizeRule::kExact, sizeof(SeatBusyRecord)};
    case kSubForceLeave: return {SizeRule::kAny, 0};
    case kSubMissionTime: return {SizeRule::kExact, sizeof(MissionTime)};
    case kSubRankList: return {SizeRule::kExact, sizeof(RankListRecord)};
    case kSubIgnored122: return {SizeRule::kExact, sizeof(IgnoredMessage122)};
    case kSubKindFormation: return {SizeRule::kExact, sizeof(KindFormationRecord)};
    case kSubPingReply: return {SizeRule::kExact, sizeof(PingReply)};
    case kSubChat: return {SizeRule::kExact, sizeof(ChatMessage)};
    // 126 is a known number that is always refused, which separates it from an unknown one.
    case kSubRefused126: return {SizeRule::kRefused, 0};
    case kSubCannonLevelResult: return {SizeRule::kExact, sizeof(CannonLevelResult)};
    case kSubLockResult: return {SizeRule::kExact, sizeof(LockResult)};
    case kSubWheelEnd: return {SizeRule::kExact, sizeof(WheelEnd)};
    case kSubWheelStart: return {SizeRule::kExact, sizeof(WheelStart)};
    default: return {SizeRule::kUnknown, 0};
  }
}

// RoomConfig passes with 2226 bytes and fails with 2225; a spawn batch passes with 128 bytes and
// fails with 130; 126 fails at any size.
bool SizeAccepted(uint16_t sub, uint16_t size) {
  const AcceptedSize a = AcceptedSizeOf(sub);
  switch (a.rule) {
    case SizeRule::kExact: return size == a.size;
    case SizeRule::kMultiple: return size % a.size == 0;
    case SizeRule::kAny: return true;
    case SizeRule::kRefused:
    case SizeRule::kUnknown: return false;
  }
  // Reached only if rule holds a value outside the enumerators.
  return false;
}

// No field of RoomConfig is range-checked here.
bool IsUsable(const RoomConfig&) { return true; }

bool IsUsable(const TargetSpawnRecord& r) {
  if (!KindInTable(r.Kind)) return false;
  // Clamps PointCount to 0-5 before using it as the loop bound: -2 tests no pairs and 9 tests all
  // five, so the loop never reads past Points.
  const int32_t used = r.PointCount < 0 ? 0 : (r.PointCount > kSpawnPointCount ? kSpawnPointCount : r.PointCount);
  for (int32_t i = 0; i < used; ++i) {
    if (!FiniteFloat(r.Points[i][0]) || !FiniteFloat(r.Points[i][1])) return false;
  }
  return true;
}

bool IsUsable(const ExchangeResult& r) { return ChairHasSeat(r.Chair); }

bool IsUsable(const ShotRecord& r) { return ChairHasSeat(r.Chair) && CannonTypeInTable(r.CannonType) && FiniteFloat(r.Angle); }

bool IsUsable(const CatchResult& r) { return ChairHasSeat(r.Chair) && KindInTable(r.Kind); }

bool IsUsable(const EnergyCannonEnd& r) { return ChairHasSeat(r.Chair); }

bool IsUsable(const SpecialKillStart& r) { return ChairHasSeat(r.Chair); }

// A Count above 300 would run past Ids for any code that walks it, so the record is refused.
bool IsUsable(const SpecialKillResult& r) { return ChairHasSeat(r.Chair) && r.Count <= kSpecialKillIds; }

bool IsUsable(const NumberTargetUpdate& r) { return ChairHasSeat(r.Chair); }

bool IsUsable(const FormationRecord& r) {
  // Type 6 is bounded first because FormationMembers returns its Count unchecked, and a Count
  // above 500 would make the loop below read past Kinds.
  if (r.Type == kTrackFormation && (r.Count < 0 || r.Count > kFormationMembers)) return false;
  const int32_t members = FormationMembers(r);
  for (int32_t i = 0; i < members; ++i) {
    if (!KindInTable(r.Kinds[i])) return false;
  }
  return true;
}

bool IsUsable(const AdminReply&) { return true; }
bool IsUsable(const MissionRecord&) { return true; }
bool IsUsable(const MissionProgress&) { return true; }
bool IsUsable(const MissionFinished&) { return true; }

bool IsUsable(const SeatBusyRecord& r) { return ChairHasSeat(r.Chair); }

bool IsUsable(const MissionTime&) { return true; }
bool IsUsable(const RankListRecord&) { return true; }
bool IsUsable(const IgnoredMessage122&) { return true; }

// Besides Kind, Count must lie in 0-120 and CenterX, CenterY and Spacing must be finite.
bool IsUsable(const KindFormationRecord& r) {
  return KindInTable(r.Kind) && r.Count >= 0 && r.Count <= kKindFormationMembers && FiniteFloat(r.CenterX) &&
         FiniteFloat(r.CenterY) && FiniteFloat(r.Spacing);
}

bool IsUsable(const PingReply&) { return true; }

bool IsUsable(const ChatMessage& r) { return ChairHasSeat(r.Chair); }

bool IsUsable(const CannonLevelResult&) { return true; }
bool IsUsable(const LockResult&) { return true; }
bool IsUsable(const WheelEnd&) { return true; }

// The award index picks one of the five awards of the wheel.
bool IsUsable(const WheelStart& r) { return ChairHasSeat(r.Chair) && r.AwardIndex < 5; }

bool IsUsable(const MatchStateShort&) { return true; }
bool IsUsable(const MatchStateFull&) { return true; }

// Checks a 100/101 payload as consecutive TargetSpawnRecords reached through SpawnBatchCount and
// SpawnBatchRecord; one bad record rejects the whole batch.
bool SpawnBatchUsable(const void* data, uint16_t size) {
  if (size % sizeof(TargetSpawnRecord) != 0) return false;
  // A zero-length batch passes even without data, since n is then 0; a nonzero size with no buffer
  // fails.
  if (size > 0 && data == nullptr) return false;
  const size_t n = SpawnBatchCount(size);
  for (size_t i = 0; i < n; ++i) {
    if (!IsUsable(SpawnBatchRecord(data, i))) return false;
  }
  return true;
}

// Unlike SizeAccepted, this also inspects field values; 126 and unknown numbers fall to default
// and fail, and the kAny numbers pass without touching data.
bool RecordAcceptable(uint16_t sub, const void* data, uint16_t size) {
  switch (sub) {
    case kSubRoomConfig: return Acceptable<RoomConfig>(data, size);
    case kSubTargetSpawn: return SpawnBatchUsable(data, size);
    case kSubExchangeResult: return Acceptable<ExchangeResult>(data, size);
    case kSubShotRecord: return Acceptable<ShotRecord>(data, size);
    case kSubCatchResult: return Acceptable<CatchResult>(data, size);
    case kSubEnergyCannonEnd: return Acceptable<EnergyCannonEnd>(data, size);
    case kSubSpecialKillStart: return Acceptable<SpecialKillStart>(data, size);
    case kSubSpecialKillResult: return Acceptable<SpecialKillResult>(data, size);
    case kSubNumberTargetUpdate: return Acceptable<NumberTargetUpdate>(data, size);
    case kSubFormation: return Acceptable<FormationRecord>(data, size);
    case kSubAdminReply: return Acceptable<AdminReply>(data, size);
    case kSubMissionRecord: return Acceptable<MissionRecord>(data, size);
    case kSubMissionFinished: return Acceptable<MissionFinished>(data, size);
    case kSubMissionProgress: return Acceptable<MissionProgress>(data, size);
    case kSubSeatBusy: return Acceptable<SeatBusyRecord>(data, size);
    case kSubMissionTime: return Acceptable<MissionTime>(data, size);
    case kSubRankList: return Acceptable<RankListRecord>(data, size);
    case kSubIgnored122: return Acceptable<IgnoredMessage122>(data, size);
    case kSubKindFormation: return Acceptable<KindFormationRecord>(data, size);
    case kSubPingReply: return Acceptable<PingReply>(data, size);
    case kSubChat: return Acceptable<ChatMessage>(data, size);
    case kSubCannonLevelResult: return Acceptable<CannonLevelResult>(data, size);
    case kSubLockResult: return Acceptable<LockResult>(data, size);
    case kSubWheelEnd: return Acceptable<WheelEnd>(data, size);
    case kSubWheelStart: return Acceptable<WheelStart>(data, size);
    case kSubUnfreeze:
    case kSubTide:
    case kSubConfigUpdated:
    case kSubMissionReset:
    case kSubForceLeave: return true;
    default: return false;
  }
}

// Copies until the first NUL, fieldBytes bytes or outBytes − 1 bytes, whichever comes first, and
// returns the number copied; the field itself may lack a terminator.
size_t ReadFixedText(const char* field, size_t fieldBytes, char* out, size_t outBytes) {
  if (outBytes == 0) return 0;
  size_t n = 0;
  // A 32-byte name with no NUL, copied into a 16-byte buffer, stops after 15 bytes; the same name
  // with a NUL at index 5 stops after 5.
  while (n < fieldBytes && n + 1 < outBytes && field[n] != '\0') {
    out[n] = field[n];
    ++n;
  }
  // n stays below outBytes, so this write is in bounds and the output is terminated whenever
  // outBytes is nonzero.
  out[n] = '\0';
  return n;
}

}  // namespace gamecmd
