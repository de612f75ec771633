/*
 * Plays the server side of one table for one client. Game commands arrive wrapped in IPC socket
 * messages, and a frame option command starts the table. Each later game command is decoded and
 * passed to a handler, which updates the TableAccount and answers through the TableOutput.
 * Own-chair special kills wait for the client to name its victims, while kills at other chairs get
 * their victims chosen here.
 */
#include "tools/hallsim/table_server.h"

#include <algorithm>
#include <cstring>

#include "hall/ipc_records.h"
#include "tools/hallsim/record_bytes.h"

using namespace gamecmd;

namespace {

constexpr int64_t kShotLifeMs = 30000;
// How long an own special kill waits for the client's victim list; it is stored as a deadline with
// the pending kill.
constexpr int64_t kSpecialWaitMs = 5000;

}  // namespace

TableServer::TableServer(const TableSpec& spec, TableOutput* output)
    : spec_(spec), output_(output), random_(spec.seed), account_(spec.rules), schedule_(spec.schedules) {
  // The own seat is seated as a non-bot, and every bot gets the spec's common coins and score.
  account_.Seat(spec.ownChair, spec.ownUserId, spec.ownCoins, spec.ownScore, false);
  for (const TableBot& bot : spec.bots) {
    account_.Seat(bot.chair, bot.userId, spec.botCoins, spec.botScore, true);
    // Bot bets start at the room's default bet; a chair outside the table gets no bet entry.
    if (bot.chair < TableAccount::kChairs) botBets_[bot.chair] = spec.rules.defaultBet;
  }
}

void TableServer::OnGameMessage(uint16_t main, uint16_t sub, const Bytes& payload, int64_t nowMs) {
  // Only messages the client sends up the socket that carry at least a full command header are
  // read; anything else is dropped.
  if (main != IpcMainSocket || sub != IpcSocketSend || payload.size() < sizeof(GameCommand)) return;
  GameCommand head;
  // The header is copied out rather than cast, because it can sit at any alignment in the byte
  // buffer.
  std::memcpy(&head, payload.data(), sizeof head);
  const uint8_t* record = payload.data() + sizeof head;
  const size_t size = payload.size() - sizeof head;
  if (head.CmdMain == kMainFrame && head.CmdSub == kSubGameOptionCommand) {
    // The option command starts the table once; a repeat while playing or after the table has
    // finished does nothing.
    if (!playing_ && !finished_) StartTable(nowMs);
    return;
  }
  // Game commands that arrive before the table starts are ignored.
  if (head.CmdMain == kMainGame && playing_) OnCommand(head.CmdSub, record, size, nowMs);
}

// The room configuration and the scene, as the server answers a client that has loaded.
void TableServer::StartTable(int64_t nowMs) {
  playing_ = true;
  startMs_ = nowMs;
  // The configuration goes out before the scene, and the schedule clock starts at this same
  // moment, so each event's first time counts from the start of play.
  SendCommand(kMainGame, kSubRoomConfig, MakeRoomConfig(spec_.rules));
  SceneRecord scene;
  std::memset(&scene, 0, sizeof scene);
  scene.Version = kSceneVersion;
  for (uint16_t chair = 0; chair < TableAccount::kChairs; ++chair) {
    scene.Score[chair] = account_.At(chair).score;
    scene.Base[chair] = account_.At(chair).base;
  }
  SendCommand(kMainFrame, kSubScene, scene);
  schedule_.Start(nowMs);
  output_->Note("table: playing, seed " + std::to_string(spec_.seed));
}

void TableServer::OnCommand(uint16_t sub, const uint8_t* data, size_t size, int64_t nowMs) {
  switch (sub) {
    case kSubExchange: {
      ExchangeCommand r;
      // Each handler runs only when ReadExact accepts the record for its type; otherwise the
      // command is dropped without a reply.
      if (ReadExact(data, size, &r)) OnExchange(r);
      break;
    }
    case kSubFire: {
      FireCommand r;
      if (ReadExact(data, size, &r)) OnFire(r, nowMs);
      break;
    }
    case kSubHit: {
      HitCommand r;
      if (ReadExact(data, size, &r)) OnHit(r, nowMs);
      break;
    }
    case kSubSpecialKillRequest: {
      SpecialKillRequest r;
      if (ReadExact(data, size, &r)) OnSpecialKillRequest(r);
      break;
    }
    case kSubNumberTargetHit: {
      NumberTargetHit r;
      if (ReadExact(data, size, &r)) OnNumberTargetHit(r);
      break;
    }
    case kSubShotBetReport: {
      ShotBetReport r;
      if (ReadExact(data, size, &r)) OnShotBetReport(r);
      break;
    }
    case kSubPing: {
      PingCommand r;
      if (ReadExact(data, size, &r)) OnPing(r);
      break;
    }
    case kSubNoTarget:
      // A client that reports an empty scene gets a spawn batch at once, unless spawning is
      // switched off.
      if (schedule_.Runs(TableEvent::kSpawn)) SpawnBatch(nowMs);
      break;
    case kSubCannonLevel: {
      CannonLevelCommand r;
      if (ReadExact(data, size, &r)) OnCannonLevel(r);
      break;
    }
    case kSubLock: {
      LockCommand r;
      if (ReadExact(data, size, &r)) OnLock(r);
      break;
    }
    case kSubWheelResult: {
      WheelResultCommand r;
      if (ReadExact(data, size, &r)) OnWheelResult(r);
      break;
    }
    case kSubChat: {
      ChatMessage r;
      if (ReadExact(data, size, &r)) OnChat(r);
      break;
    }
    default: break;  // bets and the rest change nothing the server keeps
  }
}

void TableServer::OnExchange(const ExchangeCommand& command) {
  const ExchangeOutcome outcome = account_.Exchange(spec_.ownChair, command.Buy != 0, command.BigStep != 0,
                                                    command.ToMax != 0);
  // Only a completed exchange reaches the client; a refused one is just noted.
  if (outcome.done) SendExchange(spec_.ownChair, outcome);
  else output_->Note("table: exchange refused");
}

// The own shot: paid here as the client paid it, and shown back to the client as the table saw it.
void TableServer::OnFire(const FireCommand& command, int64_t nowMs) {
  const uint32_t bulletNo = static_cast<uint32_t>(command.BulletNo);
  // A refused shot sends nothing back, so the client gets no record for that bullet.
  if (!account_.Shoot(spec_.ownChair, bulletNo, command.Bet, command.Barrels, nowMs)) {
    output_->Note("table: shot " + std::to_string(bulletNo) + " refused");
    return;
  }
  ShotRecord shot;
  std::memset(&shot, 0, sizeof shot);
  shot.CannonType = command.CannonType;
  shot.BulletNo = bulletNo;
  shot.Chair = spec_.ownChair;
  shot.ReporterChair = kNoChair;
  shot.Angle = command.Angle;
  shot.Bet = command.Bet;
  shot.Barrels = command.Barrels;
  shot.LockTargetId = command.LockTargetId;
  // The record shows the cost per barrel as a negative score.
  shot.ScorePerBarrel = -static_cast<int64_t>(command.Bet);
  SendCommand(kMainGame, kSubShotRecord, shot);
}

void TableServer::OnHit(const HitCommand& command, int64_t nowMs) {
  const CatchOutcome outcome = account_.Hit(command.BulletNo, command.TargetId, random_);
  if (outcome.caught) SendCatch(outcome, nowMs);
}

void TableServer::SendCatch(const CatchOutcome& outcome, int64_t nowMs) {
  if (outcome.special) {
    const LiveTarget* target = account_.FindTarget(outcome.targetId);
    // Read before the kill is paid, because paying removes the target. A target that is already
    // gone pays multiplier 0.
    const int32_t multiplier = target ? target->multiplier : 0;
    if (outcome.chair == spec_.ownChair) {
      // The own client collects the victims it sees and asks for them.
      specials_.push_back({outcome.chair, outcome.targetId, multiplier, outcome.bet, outcome.barrels,
                           nowMs + kSpecialWaitMs});
      // This draw uses the same seeded random as the catch decisions, so it shifts every later
      // decision.
      SpecialKillStart start = {outcome.chair, outcome.targetId, random_.Below(4)};
      SendCommand(kMainGame, kSubSpecialKillStart, start);
    } else {
      const std::vector<uint32_t> victims = LiveTargetIds(nowMs, 0);
      // Other chairs take up to the first 12 live ids in ascending id order, less the killer
      // itself, so one fewer when the killer is among them.
      std::vector<uint32_t> some(victims.begin(), victims.begin() + std::min<size_t>(victims.size(), 12));
      some.erase(std::remove(some.begin(), some.end(), outcome.targetId), some.end());
      PaySpecialKill(outcome.chair, outcome.targetId, multiplier, some, outcome.bet, outcome.barrels);
    }
    return;
  }
  CatchResult result;
  std::memset(&result, 0, sizeof result);
  result.Chair = outcome.chair;
  result.TargetId = outcome.targetId;
  result.Kind = outcome.kind;
  result.Score = outcome.score;
  SendCommand(kMainGame, kSubCatchResult, result);
  // Only ordinary catches are counted towards missions here.
  CountMissionCatch(outcome.chair, outcome.kind);
}

void TableServer::OnSpecialKillRequest(const SpecialKillRequest& request) {
  auto pending = std::find_if(specials_.begin(), specials_.end(),
                              [&](const PendingSpecial& p) { return p.targetId == request.TargetId; });
  // Requests are matched by target id alone; a request for a target with no pending kill is
  // ignored.
  if (pending == specials_.end()) return;
  const PendingSpecial special = *pending;
  // Removed before paying, so a second request for the same target finds nothing.
  specials_.erase(pending);
  // The client's count is clamped to the size of the id array before the ids are copied.
  const uint32_t count = std::min<uint32_t>(request.Count, kSpecialKillIds);
  std::vector<uint32_t> victims(request.Ids, request.Ids + count);
  PaySpecialKill(special.chair, special.targetId, special.multiplier, victims, special.bet, special.barrels);
}

void TableServer::PaySpecialKill(uint16_t chair, uint32_t targetId, int32_t multiplier,
                                 const std::vector<uint32_t>& victims, int32_t bet, int32_t barrels) {
  std::vector<uint32_t> alive;
  for (uint32_t id : victims) {
    // Keeps ids that are not the killer and are still alive, up to kSpecialKillIds; both the
    // payout and the record use only these.
    if (id != targetId && account_.FindTarget(id) && alive.size() < kSpecialKillIds) alive.push_back(id);
  }
  SpecialKillResult result;
  std::memset(&result, 0, sizeof result);
  result.Chair = chair;
  result.TargetId = targetId;
  result.Score = account_.SpecialKill(chair, targetId, multiplier, alive, bet, barrels);
  result.Count = static_cast<uint32_t>(alive.size());
  std::copy(alive.begin(), alive.end(), result.Ids);
  SendCommand(kMainGame, kSubSpecialKillResult, result);
}

// A number target hit at the maximum bet grows by five, up to 300.
void TableServer::OnNumberTargetHit(const NumberTargetHit& hit) {
  const LiveTarget* target = account_.FindTarget(hit.TargetId);
  if (!target) return;
  // A multiplier of 30 becomes 35, while 298 stops at 300.
  const int32_t multiplier = std::min(target->multiplier + 5, 300);
  account_.SetMultiplier(hit.TargetId, multiplier);
  NumberTargetUpdate update = {spec_.ownChair, hit.TargetId, static_cast<uint32_t>(multiplier)};
  SendCommand(kMainGame, kSubNumberTargetUpdate, update);
}

void TableServer::OnShotBetReport(const ShotBetReport& report) {
  if (!account_.ChangeShotBet(report.BulletNo, static_cast<int32_t>(report.Bet))) {
    output_->Note("table: bet report for unknown shot " + std::to_string(report.BulletNo));
  }
}

void TableServer::OnPing(const PingCommand& ping) {
  PingReply reply;
  std::memset(&reply, 0, sizeof reply);
  // Tick fills the low 32 bits and Zero is shifted into the high 32.
  reply.Tick = static_cast<int64_t>(ping.Tick) | (static_cast<int64_t>(ping.Zero) << 32);
  SendCommand(kMainGame, kSubPingReply, reply);
}

void TableServer::OnLock(const LockCommand& lock) {
  LockResult result;
  std::memset(&result, 0, sizeof result);
  result.Chair = spec_.ownChair;
  // Every lock request is granted, and the reply echoes whether it was an unlock.
  result.Granted = 1;
  result.Unlock = lock.Unlock;
  SendCommand(kMainGame, kSubLockResult, result);
}

void TableServer::OnCannonLevel(const CannonLevelCommand& command) {
  // Status 0 accepts levels 1 to 3; any other level gets status 1.
  CannonLevelResult result = {spec_.ownChair, command.Level, command.Level >= 1 && command.Level <= 3 ? 0 : 1};
  SendCommand(kMainGame, kSubCannonLevelResult, result);
}

void TableServer::OnWheelResult(const WheelResultCommand& result) {
  auto wheel = std::find_if(wheels_.begin(), wheels_.end(),
                            [&](const RunningWheel& w) { return w.chair == spec_.ownChair; });
  // Ends only the own chair's running wheel, and only when the client reports that same chair.
  if (wheel == wheels_.end() || result.Chair != spec_.ownChair) return;
  wheels_.erase(wheel);
  WheelEnd end;
  std::memset(&end, 0, sizeof end);
  end.Chair = spec_.ownChair;
  SendCommand(kMainGame, kSubWheelEnd, end);
}

// What is said at the table is heard at the table, the speaker included.
void TableServer::OnChat(const ChatMessage& chat) {
  ChatMessage echo = chat;
  // The chair is set to the own chair, whatever the client sent.
  echo.Chair = spec_.ownChair;
  SendCommand(kMainGame, kSubChat, echo);
}

void TableServer::SendExchange(uint16_t chair, const ExchangeOutcome& outcome) {
  ExchangeResult result = {chair, outcome.delta, account_.At(chair).base};
  SendCommand(kMainGame, kSubExchangeResult, result);
  // Each exchange result is followed by the seat's coins, sent as a user score message on the IPC
  // user channel.
  SendUserScore(chair);
}

void TableServer::SendUserScore(uint16_t chair) {
  const SeatAccount& seat = account_.At(chair);
  uint32_t score[8] = {};
  // Only the coins are sent, in the first of eight slots; the rest stay 0.
  score[0] = static_cast<uint32_t>(seat.coins);
  output_->Send(IpcMainUser, IpcUserScore, UserScorePayload(seat.userId, 0, score));
}

void TableServer::SendRecord(uint16_t cmdMain, uint16_t cmdSub, const Bytes& record) {
  // Records go down as IpcSocketRecv, the reverse of the IpcSocketSend that the client's commands
  // arrive as.
  output_->Send(IpcMainSocket, IpcSocketRecv, GameCommandPayload(cmdMain, cmdSub, record));
}

uint32_t TableServer::UserAt(uint16_t chair) const { return account_.At(chair).userId; }

std::vector<uint32_t> TableServer::LiveTargetIds(int64_t nowMs, int64_t minAgeMs) const {
  std::vector<uint32_t> ids;
  for (const auto& entry : account_.Targets()) {
    // Ids come in ascending order from the map; a minAgeMs of 0 takes every live target.
    if (nowMs - entry.second.bornMs >= minAgeMs) ids.push_back(entry.first);
  }
  return ids;
}

void TableServer::NoteAccount() {
  for (uint16_t chair = 0; chair < TableAccount::kChairs; ++chair) {
    const SeatAccount& seat = account_.At(chair);
    // Writes one line per seated seat with its ledger, so score can be checked against start,
    // exchanged, spent and won.
    if (!seat.seated) continue;
    output_->Note("account chair=" + std::to_string(chair) + " user=" + std::to_string(seat.userId) +
                  " score=" + std::to_string(seat.score) + " start=" + std::to_string(seat.ledger.start) +
                  " exchanged=" + std::to_string(seat.ledger.exchanged) + " spent=" +
                  std::to_string(seat.ledger.spent) + " won=" + std::to_string(seat.ledger.won) +
                  " coins=" + std::to_string(seat.coins));
  }
}
