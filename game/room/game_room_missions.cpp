// Missions (group 100) and match states (group 101): the handlers store what the panels draw and start
// the match end countdown; the frame and the play field end them when their time is up.

#include <cstring>

#include "game/room/game_record_checks.h"
#include "game/room/game_room.h"
#include "platform/win/win_time.h"

using namespace gamecmd;

namespace {

// Above this many seconds left, a match state starts no countdown.
constexpr int64_t kCountdownFromSeconds = 10;
// The countdown runs two seconds longer than the match.
constexpr int64_t kCountdownExtraSeconds = 2;

int32_t LowWord(int64_t value) { return static_cast<int32_t>(static_cast<uint64_t>(value)); }

}  // namespace

bool GameRoom::OnMissionRecord(const void* data, uint16_t size) {
  MissionRecord r;
  if (!ReadRecord(data, size, &r)) return false;
  missionSeconds = static_cast<int32_t>(r.Seconds);
  missionRecord = r;
  missionRecord.Seconds = 0;
  missionShown = true;
  missionPanelOpen = true;
  return true;
}

bool GameRoom::OnMissionProgress(const void* data, uint16_t size) {
  MissionProgress r;
  if (!ReadRecord(data, size, &r)) return false;
  const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
  if (own == nullptr || r.UserId != own->UserId) return true;
  missionRecord.Head = r.Head;
  missionRecord.Row1Hit = r.Row1Hit;
  missionRecord.Row2Hit = r.Row2Hit;
  return true;
}

bool GameRoom::OnMissionFinished(const void* data, uint16_t size) {
  MissionFinished r;
  if (!ReadRecord(data, size, &r)) return false;
  if (r.UserId != 0) {
    const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
    if (own == nullptr || r.UserId != own->UserId) return true;
  }
  missionRecord = MissionRecord{};
  voucherCount = static_cast<int32_t>(r.Vouchers);
  taskFinishedAt = GameClockMs();
  taskFinished = true;
  return true;
}

bool GameRoom::OnMissionTime(const void* data, uint16_t size) {
  MissionTime r;
  if (!ReadRecord(data, size, &r)) return false;
  missionSeconds = static_cast<int32_t>(r.Seconds);
  return true;
}

bool GameRoom::OnMissionReset(const void*, uint16_t) {
  missionRecord = MissionRecord{};
  missionSeconds = 0;
  voucherCount = 0;
  taskFinished = false;
  missionShown = false;
  missionPanelOpen = false;
  return true;
}

bool GameRoom::OnMatchState(uint16_t sub, const void* data, uint16_t size) {
  if (sub == kSubMatchStateShort) {
    MatchStateShort r;
    if (!ReadRecord(data, size, &r)) return false;
    if (r.SecondsLeft >= 0) {
      matchCount = static_cast<int32_t>(r.Count);
      matchRank = static_cast<int32_t>(r.Rank);
      matchScore2 = static_cast<int32_t>(r.Score2);
      matchScore = LowWord(r.Score);
      matchSecondsLeft = LowWord(r.SecondsLeft);
      matchPanelShown = true;
    }
    StartMatchEndCountdown(r.SecondsLeft);
    return true;
  }
  if (sub == kSubMatchStateFull) {
    MatchStateFull r;
    if (!ReadRecord(data, size, &r)) return false;
    if (r.SecondsLeft >= 0) {
      matchCount = static_cast<int32_t>(r.Count);
      matchRank = static_cast<int32_t>(r.Rank);
      challengeAttemptsUsed = r.AttemptsUsed;
      challengeAttempts = r.Attempts;
      challengeScoreA = LowWord(r.ScoreA);
      challengeScoreB = LowWord(r.ScoreB);
      matchScore = LowWord(r.Score);
      matchSecondsLeft = LowWord(r.SecondsLeft);
      for (int i = 0; i < 3; ++i) bestScores[i] = LowWord(r.Best[i]);
      challengePanelShown = true;
    }
    StartMatchEndCountdown(r.SecondsLeft);
    return true;
  }
  return false;
}

// A match already over (two or more seconds past its end) ends at once rather than through a duration
// that would wrap around.
void GameRoom::StartMatchEndCountdown(int64_t secondsLeft) {
  if (secondsLeft > kCountdownFromSeconds || matchEndCountdown) return;
  const int64_t seconds = secondsLeft + kCountdownExtraSeconds;
  matchEndStart = timeGetTime();
  matchEndDuration = seconds > 0 ? static_cast<uint32_t>(seconds * 1000) : 0;
  matchEndCountdown = true;
}
