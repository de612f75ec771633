#pragma once
// The table server behind the hall: it answers the own seat's requests (exchanges, bets, shots, catch
// requests, locks, pings...), keeps the books of every seat, lets bots play at the other chairs and
// brings targets, formations, notices, missions, matches, wheels and special kills on its schedule.
// Everything goes to the game as the hall would relay it from a real server.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/room/game_commands.h"
#include "tools/hallsim/payloads.h"
#include "tools/hallsim/record_bytes.h"
#include "tools/hallsim/sim_random.h"
#include "tools/hallsim/table_account.h"
#include "tools/hallsim/table_rules.h"
#include "tools/hallsim/table_schedule.h"
#include "tools/hallsim/target_paths.h"

// Where the server's messages go: the link to the game, and the log for its notes.
class TableOutput {
 public:
  virtual ~TableOutput() = default;
  virtual bool Send(uint16_t main, uint16_t sub, const Bytes& payload) = 0;
  virtual void Note(const std::string& text) = 0;
};

struct TableBot {
  uint16_t chair;
  uint32_t userId;
};

struct TableSpec {
  uint32_t ownUserId = 1001;
  uint16_t ownChair = 3;
  int64_t ownCoins = 100000;
  int64_t ownScore = 0;        // what the own seat holds when the scene starts
  std::vector<TableBot> bots;
  int64_t botCoins = 100000;
  int64_t botScore = 20000;
  uint64_t seed = 1;
  int64_t durationMs = 0;      // 0: the table plays until the game ends
  int64_t settleMs = 0;        // the last part of the table's time runs no schedule, so that scores settle
  RoomRules rules;
  uint32_t schedules = TableSchedule::kAll;
};

class TableServer {
 public:
  TableServer(const TableSpec& spec, TableOutput* output);

  // A message of the game (IPC main 1 sub 1 carries its game commands).
  void OnGameMessage(uint16_t main, uint16_t sub, const Bytes& payload, int64_t nowMs);
  // Runs what is due: scheduled events, the ends of wheels and special kills, the end of the duration.
  void Tick(int64_t nowMs);
  // Goes quiet now: no schedule runs any more, and the table ends settleMs later (or at its duration).
  void SettleNow(int64_t nowMs);

  bool Playing() const { return playing_; }
  bool Finished() const { return finished_; }
  // The schedules have stopped for the last part of the duration.
  bool Settled() const { return settled_; }
  const TableAccount& Account() const { return account_; }
  // One note per seated chair: the score and how it came about.
  void NoteAccount();

 private:
  struct PendingSpecial {
    uint16_t chair;
    uint32_t targetId;
    int32_t multiplier;
    int32_t bet;
    int32_t barrels;
    int64_t dueMs;  // paid without victims when the request has not come by then
  };
  struct RunningWheel {
    uint16_t chair;
    int64_t endMs;
  };
  struct Mission {
    bool running = false;
    int32_t kinds[2] = {};
    uint32_t need[2] = {};
    uint32_t hit[2] = {};
    int32_t secondsLeft = 0;
  };

  // Requests of the own seat.
  void StartTable(int64_t nowMs);
  void OnCommand(uint16_t sub, const uint8_t* record, size_t size, int64_t nowMs);
  void OnExchange(const gamecmd::ExchangeCommand& command);
  void OnFire(const gamecmd::FireCommand& command, int64_t nowMs);
  void OnHit(const gamecmd::HitCommand& command, int64_t nowMs);
  void OnSpecialKillRequest(const gamecmd::SpecialKillRequest& request);
  void OnNumberTargetHit(const gamecmd::NumberTargetHit& hit);
  void OnShotBetReport(const gamecmd::ShotBetReport& report);
  void OnPing(const gamecmd::PingCommand& ping);
  void OnLock(const gamecmd::LockCommand& lock);
  void OnCannonLevel(const gamecmd::CannonLevelCommand& command);
  void OnWheelResult(const gamecmd::WheelResultCommand& result);
  void OnChat(const gamecmd::ChatMessage& chat);

  // Scheduled events.
  void Run(TableEvent event, int64_t nowMs);
  void SpawnBatch(int64_t nowMs);
  void KindFormation(int64_t nowMs);
  void Formation(int64_t nowMs);
  void BotShot(int64_t nowMs);
  void Notice();
  void SystemMessage();
  void MissionStep();
  void MatchState(int64_t nowMs);
  void WheelStart(int64_t nowMs);
  void BotSpecialKill();
  void EndDuration();

  // Results.
  void SendExchange(uint16_t chair, const ExchangeOutcome& outcome);
  void SendCatch(const CatchOutcome& outcome, int64_t nowMs);
  void PaySpecialKill(uint16_t chair, uint32_t targetId, int32_t multiplier, const std::vector<uint32_t>& victims,
                      int32_t bet, int32_t barrels);
  void CountMissionCatch(uint16_t chair, int32_t kind);
  void SendUserScore(uint16_t chair);

  template <typename T>
  void SendCommand(uint16_t cmdMain, uint16_t cmdSub, const T& record) {
    SendRecord(cmdMain, cmdSub, RecordBytes(record));
  }
  void SendRecord(uint16_t cmdMain, uint16_t cmdSub, const Bytes& record);
  uint32_t UserAt(uint16_t chair) const;
  std::vector<uint32_t> LiveTargetIds(int64_t nowMs, int64_t minAgeMs) const;

  TableSpec spec_;
  TableOutput* output_;
  SimRandom random_;
  TableAccount account_;
  TableSchedule schedule_;
  TargetIds ids_;
  bool playing_ = false;
  bool finished_ = false;
  bool settled_ = false;
  int64_t settleAtMs_ = -1;  // the table went quiet on request
  int64_t startMs_ = 0;
  uint32_t botBullets_ = 0;
  int32_t botBets_[TableAccount::kChairs] = {};
  int32_t nextFormation_ = 0;
  int messageTurn_ = 0;
  std::vector<PendingSpecial> specials_;
  std::vector<RunningWheel> wheels_;
  Mission mission_;
  int missionTicks_ = 0;
};
