// The table server's own doings on its schedule: targets, formations, the bots' shots, texts, missions,
// matches, wheels and special kills, and the end of the table's time.

#include <algorithm>
#include <cstring>

#include "game/geometry/path_geometry.h"
#include "game/seats/seat_layout.h"
#include "hall/ipc_records.h"
#include "platform/win/text_convert.h"
#include "tools/hallsim/table_server.h"

using namespace gamecmd;

namespace {

// Formation() holds both spawn events for this long after sending a formation, so that single
// targets and bursts stay off while the scene switches.
constexpr int64_t kSpawnHoldMs = 8000;     // the scene switch of a formation
constexpr int64_t kBotWheelMs = 8000;
constexpr int64_t kOwnWheelMs = 15000;
// BotShot locks only targets whose age is at least this, so a bot never locks a target that has
// only just entered at the edge.
constexpr int64_t kLockAgeMs = 3000;       // a target that long on its path is on the field
constexpr int32_t kMissionSeconds = 90;

const char* const kNotices[] = {u8"欢迎来到欢乐渔场!", u8"今晚八点有比赛,敬请参加。", u8"恭喜玩家赢得大奖!"};
const char* const kMessages[] = {u8"系统维护将于凌晨进行。", u8"请文明游戏,理性娱乐。", u8"新的任务已经开放。"};
const char kTide[] = u8"潮水即将来袭,请注意!";

// Maps a bet to the cannon type sent in a shot record: 150 gives 1, 200 gives 2, 700 or more gives
// 3.
int32_t CannonTypeOf(int32_t bet) { return bet < 200 ? 1 : bet < 700 ? 2 : 3; }

// The seat of a chair as that chair's own client shows it: always in the bottom row.
PathPoint2 OwnViewSeat(uint16_t chair) { return kSeatLayouts[chair < 3 ? chair + 3 : chair % 6].seat; }

}  // namespace

// Works in a fixed order: it expires targets, pays overdue special kills, ends finished wheels,
// runs due schedules unless settling, and ends the table when time is up. After EndDuration sets
// playing_ to false, later calls return at once.
void TableServer::Tick(int64_t nowMs) {
  if (!playing_) return;
  account_.Expire(nowMs, 30000);
  for (size_t i = 0; i < specials_.size();) {
    if (specials_[i].dueMs > nowMs) {
      ++i;
      continue;
    }
    // Copied before the erase, because erasing shifts the vector. The index is not advanced, since
    // the next entry moves into slot i.
    const PendingSpecial special = specials_[i];
    specials_.erase(specials_.begin() + static_cast<ptrdiff_t>(i));
    // An empty victim list pays the special kill as if the own seat's request never came.
    PaySpecialKill(special.chair, special.targetId, special.multiplier, {}, special.bet, special.barrels);
  }
  for (size_t i = 0; i < wheels_.size();) {
    if (wheels_[i].endMs > nowMs) {
      ++i;
      continue;
    }
    WheelEnd end;
    std::memset(&end, 0, sizeof end);
    end.Chair = wheels_[i].chair;
    wheels_.erase(wheels_.begin() + static_cast<ptrdiff_t>(i));
    SendCommand(kMainGame, kSubWheelEnd, end);
  }
  // Settling starts when SettleNow was called, or when the duration minus settleMs has passed. For
  // example, with durationMs 60000 and settleMs 10000, schedules stop at 50000 ms elapsed and the
  // table ends at 60000 ms.
  const bool settling = (settleAtMs_ >= 0 && nowMs >= settleAtMs_) ||
                        (spec_.durationMs > 0 && nowMs - startMs_ >= spec_.durationMs - spec_.settleMs);
  if (!settling) {
    for (TableEvent event : schedule_.Due(nowMs)) Run(event, nowMs);
  } else if (!settled_) {
    settled_ = true;
    output_->Note("table: settling, the schedules stop");
  }
  // Whichever ends first wins: the full duration, or settleMs after a SettleNow request.
  const bool over = (spec_.durationMs > 0 && nowMs - startMs_ >= spec_.durationMs) ||
                    (settleAtMs_ >= 0 && nowMs - settleAtMs_ >= spec_.settleMs);
  if (over) EndDuration();
}

void TableServer::SettleNow(int64_t nowMs) {
  // Only the first request counts, so later calls cannot push the settle point back.
  if (playing_ && settleAtMs_ < 0) settleAtMs_ = nowMs;
}

void TableServer::Run(TableEvent event, int64_t nowMs) {
  switch (event) {
    case TableEvent::kSpawn: SpawnBatch(nowMs); break;
    case TableEvent::kKindFormation: KindFormation(nowMs); break;
    case TableEvent::kFormation: Formation(nowMs); break;
    case TableEvent::kBotShot: BotShot(nowMs); break;
    case TableEvent::kNotice: Notice(); break;
    case TableEvent::kSystemMessage: SystemMessage(); break;
    case TableEvent::kMission: MissionStep(); break;
    case TableEvent::kMatch: MatchState(nowMs); break;
    case TableEvent::kWheel: WheelStart(nowMs); break;
    case TableEvent::kSpecialKill: BotSpecialKill(); break;
    case TableEvent::kCount: break;
  }
}

void TableServer::SpawnBatch(int64_t nowMs) {
  // One to four targets travel in a single message, their records packed back to back. Each target
  // is also registered with the account together with a life derived from its path length.
  const int count = random_.Between(1, 4);
  Bytes records;
  for (int i = 0; i < count; ++i) {
    const int32_t kind = DrawSpawnKind(random_);
    const TargetSpawnRecord record = MakeSpawnRecord(random_, kind, ids_.Next());
    const KindRule& rule = KindRuleOf(kind);
    account_.AddTarget(record.TargetId, kind, rule.multiplier, nowMs, SpawnLifeMs(record, rule.speed));
    const Bytes bytes = RecordBytes(record);
    records.insert(records.end(), bytes.begin(), bytes.end());
  }
  SendRecord(kMainGame, kSubTargetSpawn, records);
}

void TableServer::KindFormation(int64_t nowMs) {
  const KindFormationRecord record = MakeKindFormation(random_, ids_);
  for (int32_t k = 0; k < record.Count; ++k) {
    account_.AddTarget(record.Ids[k], record.Kind, KindRuleOf(record.Kind).multiplier, nowMs, kKindFormationLifeMs);
  }
  SendCommand(kMainGame, kSubKindFormation, record);
}

// The tide warning, the formation, and then a tide: the cap is lifted for the batches that refill the
// scene once it has switched.
void TableServer::Formation(int64_t nowMs) {
  SendRecord(kMainFrame, kSubSystemMessage, SystemMessageRecord(0, -1, winport::AnsiFromUtf8(kTide)));
  const FormationRecord record = MakeFormation(random_, nextFormation_, ids_);
  // Formation types cycle through 0 to 6, with type 6 being the track layout in MakeFormation.
  nextFormation_ = (nextFormation_ + 1) % 7;
  // FormationMembers bounds the count to the record's arrays before Kinds and Ids are read.
  for (int32_t i = 0; i < FormationMembers(record); ++i) {
    const int32_t kind = record.Kinds[i];
    account_.AddTarget(static_cast<uint32_t>(record.Ids[i]), kind, KindRuleOf(kind).multiplier, nowMs,
                       kFormationLifeMs);
  }
  SendCommand(kMainGame, kSubFormation, record);
  SendRecord(kMainGame, kSubTide, {});
  schedule_.Hold(TableEvent::kSpawn, nowMs + kSpawnHoldMs);
  schedule_.Hold(TableEvent::kKindFormation, nowMs + kSpawnHoldMs);
}

// One bot fires: at a locked target now and then, else straight at a point of the field. A bot that
// runs short buys as much as its coins allow first.
void TableServer::BotShot(int64_t nowMs) {
  if (spec_.bots.empty()) return;
  const TableBot& bot = spec_.bots[static_cast<size_t>(random_.Below(static_cast<int>(spec_.bots.size())))];
  if (!account_.Seated(bot.chair)) return;
  // A reference into botBets_, so a redrawn bet persists for this chair's later shots.
  int32_t& bet = botBets_[bot.chair];
  // About one shot in forty redraws the bet from the list, clamped into the room's minimum and
  // maximum.
  if (random_.Below(40) == 0) {
    static const int32_t kBets[] = {10, 50, 100, 200, 500, 1000};
    bet = std::clamp(kBets[random_.Below(6)], spec_.rules.minBet, spec_.rules.maxBet);
  }
  // Chairs 0 and 3 fire two barrels; the others fire one.
  const int32_t barrels = 1 + (bot.chair % 3 == 0 ? 1 : 0);
  // A bot tops up when its score falls below three maximum bets. The exchange is sent only when
  // the account reports it done.
  if (account_.At(bot.chair).score < static_cast<int64_t>(spec_.rules.maxBet) * 3) {
    const ExchangeOutcome outcome = account_.Exchange(bot.chair, true, false, true);
    if (outcome.done) SendExchange(bot.chair, outcome);
  }
  // Bits from 24 upward carry 0x40000000 plus the chair, and the low 24 bits carry a counter that
  // wraps. For example, chair 3's fifth bot shot is 0x43000005.
  const uint32_t bulletNo = 0x40000000u + (static_cast<uint32_t>(bot.chair) << 24) + (++botBullets_ & 0xFFFFFFu);
  // If the account refuses the shot, nothing is sent.
  if (!account_.Shoot(bot.chair, bulletNo, bet, barrels, nowMs)) return;
  ShotRecord shot;
  std::memset(&shot, 0, sizeof shot);
  shot.CannonType = CannonTypeOf(bet);
  shot.BulletNo = bulletNo;
  shot.Chair = bot.chair;
  shot.ReporterChair = spec_.ownChair;
  // The angle runs from the chair's seat as its own client draws it toward a random point well
  // inside the field.
  const PathPoint2 seat = OwnViewSeat(bot.chair);
  shot.Angle = HeadingAngle(random_.Range(150, 1216), random_.Range(120, 520), seat.x, seat.y);
  shot.Bet = bet;
  shot.Barrels = barrels;
  // Rolls 0 to 2 (30%) lock a random on-field target when one exists. Roll 3 (10%) sends -1. Every
  // other roll leaves 0 from the memset.
  const int roll = random_.Below(10);
  if (roll < 3) {
    const std::vector<uint32_t> onField = LiveTargetIds(nowMs, kLockAgeMs);
    if (!onField.empty()) shot.LockTargetId = static_cast<int32_t>(onField[static_cast<size_t>(random_.Below(static_cast<int>(onField.size())))]);
  } else if (roll == 3) {
    shot.LockTargetId = -1;
  }
  shot.ScorePerBarrel = -static_cast<int64_t>(bet);
  SendCommand(kMainGame, kSubShotRecord, shot);
}

void TableServer::Notice() {
  // Notice and SystemMessage share messageTurn_, so each advances the other's rotation.
  const std::string text = winport::AnsiFromUtf8(kNotices[messageTurn_++ % 3]);
  SendRecord(kCmdMainHall, kHallNotice, HallNoticeRecord(winport::AnsiFromUtf8(u8"系统"), text));
}

void TableServer::SystemMessage() {
  SendRecord(kMainFrame, kSubSystemMessage, SystemMessageRecord(0, -1, winport::AnsiFromUtf8(kMessages[messageTurn_++ % 3])));
}

// Every step: a new mission after a pause, or the time of the running one, which ends when it runs out.
void TableServer::MissionStep() {
  if (!mission_.running) {
    // While idle, a mission starts only on every third step; the first idle step starts one at
    // once, since 0 % 3 is 0.
    if (missionTicks_++ % 3 != 0) return;
    mission_ = Mission();
    mission_.running = true;
    // Row one draws a kind from 0 to 4 and row two a kind from 5 to 9, so one catch can never
    // count for both rows.
    mission_.kinds[0] = random_.Below(5);
    mission_.kinds[1] = random_.Between(5, 9);
    mission_.need[0] = static_cast<uint32_t>(random_.Between(3, 6));
    mission_.need[1] = static_cast<uint32_t>(random_.Between(1, 3));
    mission_.secondsLeft = kMissionSeconds;
    MissionRecord record;
    std::memset(&record, 0, sizeof record);
    record.Seconds = static_cast<uint32_t>(mission_.secondsLeft);
    record.Row1Kind = static_cast<uint32_t>(mission_.kinds[0]);
    record.Row1Need = mission_.need[0];
    record.Row1Reward = 100;
    record.Row2Kind = static_cast<uint32_t>(mission_.kinds[1]);
    record.Row2Need = mission_.need[1];
    record.Row2Reward = 200;
    SendCommand(kMainGame, kSubMissionRecord, record);
    return;
  }
  // The time left shrinks by the schedule period in whole seconds. For example, a 10000 ms period
  // gives 90, 80, ... and resets the mission once the value reaches 0.
  mission_.secondsLeft -= InfoOf(TableEvent::kMission).periodMs / 1000;
  if (mission_.secondsLeft <= 0) {
    mission_.running = false;
    SendRecord(kMainGame, kSubMissionReset, {});
    return;
  }
  MissionTime time = {0, static_cast<uint32_t>(mission_.secondsLeft)};
  SendCommand(kMainGame, kSubMissionTime, time);
}

void TableServer::CountMissionCatch(uint16_t chair, int32_t kind) {
  // Only the own seat's catches count, and only while a mission runs.
  if (!mission_.running || chair != spec_.ownChair) return;
  bool counted = false;
  for (int row = 0; row < 2; ++row) {
    // A row that has already reached its need takes no more hits. A catch that counts for no row
    // sends nothing.
    if (kind == mission_.kinds[row] && mission_.hit[row] < mission_.need[row]) {
      ++mission_.hit[row];
      counted = true;
    }
  }
  if (!counted) return;
  // Both rows complete ends the mission; MissionStep then treats it as idle and starts a new one
  // later.
  if (mission_.hit[0] >= mission_.need[0] && mission_.hit[1] >= mission_.need[1]) {
    mission_.running = false;
    MissionFinished finished = {0, spec_.ownUserId, 0, 5};
    SendCommand(kMainGame, kSubMissionFinished, finished);
    return;
  }
  MissionProgress progress;
  std::memset(&progress, 0, sizeof progress);
  progress.UserId = spec_.ownUserId;
  progress.Row1Kind = static_cast<uint32_t>(mission_.kinds[0]);
  progress.Row1Need = mission_.need[0];
  progress.Row1Hit = mission_.hit[0];
  progress.Row2Kind = static_cast<uint32_t>(mission_.kinds[1]);
  progress.Row2Need = mission_.need[1];
  progress.Row2Hit = mission_.hit[1];
  SendCommand(kMainGame, kSubMissionProgress, progress);
}

// The match runs in rounds of ten minutes; the time left never comes near the end countdown, which
// would close the game.
void TableServer::MatchState(int64_t nowMs) {
  // Whole seconds since the table started. For example, 700 s gives Count 2 and SecondsLeft 600 -
  // 160 = 440.
  const int64_t elapsed = (nowMs - startMs_) / 1000;
  MatchStateShort state;
  std::memset(&state, 0, sizeof state);
  state.Count = static_cast<uint32_t>(elapsed / 600 + 1);
  state.Rank = static_cast<uint32_t>(random_.Between(1, 10));
  state.Score2 = static_cast<uint32_t>(account_.At(spec_.ownChair).ledger.won / 100);
  state.Score = account_.At(spec_.ownChair).ledger.won;
  // elapsed % 540 keeps SecondsLeft between 61 and 600.
  state.SecondsLeft = 600 - elapsed % 540;
  SendCommand(kMainFrame, kSubMatchStateShort, state);
}

void TableServer::WheelStart(int64_t nowMs) {
  std::vector<uint16_t> chairs;
  // Only seated chairs without a running wheel may spin. The wheel's end time goes into wheels_,
  // and Tick sends the end.
  for (uint16_t chair = 0; chair < TableAccount::kChairs; ++chair) {
    const bool busy = std::any_of(wheels_.begin(), wheels_.end(), [&](const RunningWheel& w) { return w.chair == chair; });
    if (account_.Seated(chair) && !busy) chairs.push_back(chair);
  }
  if (chairs.empty()) return;
  const uint16_t chair = chairs[static_cast<size_t>(random_.Below(static_cast<int>(chairs.size())))];
  // The own seat's wheel runs 15 s; a bot's runs 8 s.
  wheels_.push_back({chair, nowMs + (chair == spec_.ownChair ? kOwnWheelMs : kBotWheelMs)});
  gamecmd::WheelStart start = {chair, UserAt(chair), static_cast<uint32_t>(random_.Below(5))};
  SendCommand(kMainGame, kSubWheelStart, start);
}

// A bot brings a target down and takes up to eight others along.
void TableServer::BotSpecialKill() {
  // Passes the largest time and no minimum age, asking for targets regardless of how long they
  // have lived.
  const std::vector<uint32_t> ids = LiveTargetIds(INT64_MAX, 0);
  if (spec_.bots.empty() || ids.empty()) return;
  const TableBot& bot = spec_.bots[static_cast<size_t>(random_.Below(static_cast<int>(spec_.bots.size())))];
  const uint32_t killer = ids[static_cast<size_t>(random_.Below(static_cast<int>(ids.size())))];
  std::vector<uint32_t> victims;
  // Up to eight draws with replacement. Sorting and deduplication can leave fewer victims, and the
  // killer may be among them.
  for (int i = 0; i < 8 && i < static_cast<int>(ids.size()); ++i) {
    victims.push_back(ids[static_cast<size_t>(random_.Below(static_cast<int>(ids.size())))]);
  }
  std::sort(victims.begin(), victims.end());
  victims.erase(std::unique(victims.begin(), victims.end()), victims.end());
  const LiveTarget* target = account_.FindTarget(killer);
  // A killer no longer in the account is paid with multiplier 0. The bot pays its current bet with
  // one barrel.
  PaySpecialKill(bot.chair, killer, target ? target->multiplier : 0, victims, botBets_[bot.chair], 1);
}

void TableServer::EndDuration() {
  finished_ = true;
  playing_ = false;
  output_->Note("table: time is up");
  NoteAccount();
  // The account is noted before the hall is asked to close the game.
  output_->Send(IpcMainControl, IpcCloseGame, {});
}
