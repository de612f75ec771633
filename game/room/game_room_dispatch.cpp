// The server's game commands: the entry from the hall channel, the dispatcher of group 100 and the
// handlers that need nothing but the room's own state.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "game/room/game_record_checks.h"
#include "game/room/game_room.h"
#include "platform/win/win_time.h"

using namespace gamecmd;

namespace {

// The match state records that the room takes; the channel looks at every other frame command itself.
bool MatchStateAcceptable(uint16_t sub, const void* data, uint16_t size) {
  // Each record is read only to check that the payload fits it. The parsed copy is discarded, so a
  // match-state message that does not read cleanly stays with the channel.
  if (sub == kSubMatchStateShort) {
    MatchStateShort r;
    return ReadRecord(data, size, &r);
  }
  if (sub == kSubMatchStateFull) {
    MatchStateFull r;
    return ReadRecord(data, size, &r);
  }
  return false;
}

}  // namespace

// Unheld, the message is handled at once. Held, the result tells the channel whether the room took
// it: every main game command is taken unchecked, but a frame command is taken only when it is a
// match-state record that reads cleanly.
bool GameRoom::OnGameMessage(const uint16_t cmd[2], const void* data, uint16_t size) {
  if (!HallMessagesHeld()) return HandleGameMessage(cmd[0], cmd[1], data, size);
  // Held: what the room takes waits for the end of the hold; the rest goes back to the channel now.
  const bool taken = cmd[0] == kMainGame || (cmd[0] == kMainFrame && MatchStateAcceptable(cmd[1], data, size));
  if (taken) HoldGameMessage(cmd[0], cmd[1], data, size);
  return taken;
}

bool GameRoom::HandleGameMessage(uint16_t main, uint16_t sub, const void* data, uint16_t size) {
  // Routes by main group; any group other than game and frame gives false.
  if (main == kMainGame) return DispatchGameCommand(sub, data, size);
  if (main == kMainFrame) return OnMatchState(sub, data, size);
  return false;
}

bool GameRoom::DispatchGameCommand(uint16_t sub, const void* data, uint16_t size) {
  // While game commands are not accepted, each one is answered as handled but dropped: it is
  // neither dispatched nor kept.
  if (!gameCommandsAccepted.load()) return true;
  // A sub-command outside the server's range is refused before the switch; one inside the range
  // with no case is refused by default.
  if (sub < kSubFirstServer || sub > kSubLastServer) return false;
  switch (sub) {
    case kSubUnfreeze:
      frozen = false;
      return true;
    case kSubTide:
      tideActive = true;
      tideBatchCount = 0;
      return true;
    case kSubConfigUpdated:
      // The payload is not read and the result is ignored, so this command always counts as
      // handled.
      OnConfigUpdated(data, size);
      return true;
    case kSubMissionReset: return OnMissionReset(data, size);
    case kSubForceLeave:
      if (hallChannel) hallChannel->Shutdown();
      return true;
    // Always refused, like an unknown sub-command.
    case kSubRefused126: return false;
    case kSubMissionRecord: return OnMissionRecord(data, size);
    case kSubMissionProgress: return OnMissionProgress(data, size);
    case kSubMissionFinished: return OnMissionFinished(data, size);
    case kSubMissionTime: return OnMissionTime(data, size);
    case kSubRoomConfig: return OnRoomConfig(data, size);
    case kSubExchangeResult: return OnExchangeResult(data, size);
    case kSubShotRecord: return OnShotRecord(data, size);
    case kSubCatchResult: return OnCatchResult(data, size);
    case kSubEnergyCannonEnd: return OnEnergyCannonEnd(data, size);
    case kSubSpecialKillStart: return OnSpecialKillStart(data, size);
    case kSubSpecialKillResult: return OnSpecialKillResult(data, size);
    case kSubNumberTargetUpdate: return OnNumberTargetUpdate(data, size);
    case kSubAdminReply: return OnAdminReply(data, size);
    case kSubSeatBusy: return OnSeatBusy(data, size);
    case kSubCannonLevelResult: return OnCannonLevelResult(data, size);
    case kSubLockResult: return OnLockResult(data, size);
    case kSubWheelStart: return OnWheelStart(data, size);
    case kSubChat: return OnChatMessage(data, size);
    case kSubRankList: return OnRankList(data, size);
    case kSubIgnored122: return OnIgnoredMessage122(data, size);
    case kSubPingReply: return OnPingReply(data, size);
    case kSubWheelEnd: return OnWheelEnd(data, size);
    case kSubTargetSpawn: return OnTargetSpawn(data, size);
    case kSubKindFormation: return OnKindFormation(data, size);
    case kSubFormation: return OnFormation(data, size);
    default: return false;
  }
}

bool GameRoom::OnConfigUpdated(const void*, uint16_t) {
  // The payload is not read, and nothing changes without admin rights. With them, the fixed UTF-16
  // notice is copied together with its NUL, and the static_assert makes a notice longer than the
  // field a compile error.
  if (!HasAdminRights()) return true;
  static const char16_t kText[] = u"配置更新成功!";
  static_assert(sizeof kText <= sizeof adminNoticeText, "the notice fits its field");
  std::memcpy(adminNoticeText, kText, sizeof kText);
  return true;
}

bool GameRoom::OnRankList(const void* data, uint16_t size) {
  RankListRecord r;
  if (!ReadRecord(data, size, &r)) return false;
  // Everything is zeroed first, so rows past the new count and short texts keep nothing of the
  // previous list.
  std::memset(rankUserIds, 0, sizeof rankUserIds);
  std::memset(rankNames, 0, sizeof rankNames);
  std::memset(rankScores, 0, sizeof rankScores);
  std::memset(rankText, 0, sizeof rankText);
  // The count is kept as sent, even when it is negative or above kRankRows. Only the copy below is
  // bounded: a count above kRankRows copies kRankRows rows, and a negative count copies none.
  rankCount = r.Count;
  const int32_t listed = std::clamp<int32_t>(r.Count, 0, kRankRows);
  for (int32_t i = 0; i < listed; ++i) {
    rankUserIds[i] = r.UserIds[i];
    rankScores[i] = r.Scores[i];
  }
  for (int i = 0; i < kRankRows; ++i) ReadFixedText(r.Names[i], sizeof r.Names[i], rankNames[i], sizeof rankNames[i]);
  if (r.TextLength > 0) ReadFixedText(r.Text, sizeof r.Text, rankText, sizeof rankText);
  ownRankExtra = r.OwnRankExtra;
  // The extra field is overwritten every time, but the own rank and score change only when the
  // record says it holds an own entry.
  if (r.HasOwnEntry != 0) {
    ownRank = r.OwnRank;
    ownRankScore = r.OwnRankScore;
  }
  return true;
}

bool GameRoom::OnIgnoredMessage122(const void* data, uint16_t size) {
  IgnoredMessage122 r;
  return ReadRecord(data, size, &r);
}

bool GameRoom::OnPingReply(const void* data, uint16_t size) {
  PingReply r;
  if (!ReadRecord(data, size, &r)) return false;
  lastServerActivity = static_cast<uint32_t>(GameClockMs());
  int64_t roundTrip = 0;
  // The round trip is now minus the echoed tick: now 5030 and echoed 5000 give 30. An overflowing
  // subtraction gives INT64_MAX, and an echoed tick ahead of now gives 0.
  if (__builtin_sub_overflow(static_cast<int64_t>(GetTickCount()), r.Tick, &roundTrip)) roundTrip = INT64_MAX;
  pingRoundTrip = roundTrip < 0 ? 0 : roundTrip;
  return true;
}

bool GameRoom::OnWheelEnd(const void* data, uint16_t size) {
  WheelEnd r;
  if (!ReadRecord(data, size, &r)) return false;
  const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
  // Only the own chair's wheel end clears the flag; ends for other chairs are read and ignored.
  if (own != nullptr && r.Chair == own->Chair) wheelRunning = false;
  return true;
}
