// The table server against a client that plays by the rules: every record it sends is one the game
// takes, and the scores the client sees from the messages are the server's books.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "game/room/game_record_checks.h"
#include "hall/ipc_records.h"
#include "hall/user_records.h"
#include "tools/hallsim/table_server.h"

using namespace gamecmd;
using ::testing::HasSubstr;

namespace {

// One message the server sent. IsCommand reads the four-byte game command head only from socket
// receives of at least four bytes. Record expects exactly the head plus one T, and Size and Data
// skip the head.
struct Sent {
  uint16_t main, sub;
  Bytes payload;
  bool IsCommand(uint16_t cmdMain, uint16_t cmdSub) const {
    if (main != IpcMainSocket || sub != IpcSocketRecv || payload.size() < 4) return false;
    GameCommand head;
    std::memcpy(&head, payload.data(), sizeof head);
    return head.CmdMain == cmdMain && head.CmdSub == cmdSub;
  }
  template <typename T>
  T Record() const {
    T record;
    EXPECT_EQ(sizeof record + 4, payload.size());
    std::memcpy(&record, payload.data() + 4, sizeof record);
    return record;
  }
  uint16_t Size() const { return static_cast<uint16_t>(payload.size() - 4); }
  const uint8_t* Data() const { return payload.data() + 4; }
};

// Accepts every send and keeps the messages in order; notes get one line per Note.
class FakeOutput : public TableOutput {
 public:
  bool Send(uint16_t main, uint16_t sub, const Bytes& payload) override {
    sent.push_back({main, sub, payload});
    return true;
  }
  void Note(const std::string& text) override { notes += text + "\n"; }

  std::vector<Sent> sent;
  std::string notes;
};

// Builds a socket payload of the four-byte command head followed by size bytes of the record; with
// size 0 only the head is written.
Bytes Command(uint16_t cmdMain, uint16_t cmdSub, const void* record, size_t size) {
  Bytes payload(4 + size);
  const GameCommand head = {cmdMain, cmdSub};
  std::memcpy(payload.data(), &head, 4);
  if (size) std::memcpy(payload.data() + 4, record, size);
  return payload;
}

template <typename T>
Bytes Command(uint16_t sub, const T& record) {
  return Command(kMainGame, sub, &record, sizeof record);
}

// The one-byte game option that starts the table; the server sends nothing before it.
Bytes GameOption() {
  const uint8_t one = 1;
  return Command(kMainFrame, kSubGameOptionCommand, &one, 1);
}

// The own seat is chair 4 with 50000 score, with bots at chairs 5, 0 and 1. With a 10000 exchange
// step, one buy adds 50000 later in these tests.
TableSpec Spec(uint64_t seed = 7) {
  TableSpec spec;
  spec.ownUserId = 1001;
  spec.ownChair = 4;
  spec.ownScore = 50000;
  spec.bots = {{5, 1002}, {0, 1003}, {1, 1004}};
  spec.seed = seed;
  spec.rules.exchangeStep = 10000;
  return spec;
}

// The game's side of the scores: what the client shows for each chair after each message, as the
// handlers add them up, with its own shots paid when it fires.
class ClientSeats {
 public:
  explicit ClientSeats(uint16_t ownChair) : own_(ownChair) {}
  void OwnShot(int64_t cost) { score_[own_] -= cost; }
  void Take(const Sent& sent) {
    // A scene replaces every seat's score, and the later messages are added to it.
    if (sent.IsCommand(kMainFrame, kSubScene)) {
      const SceneRecord scene = sent.Record<SceneRecord>();
      for (int c = 0; c < kSeatCount; ++c) score_[c] = scene.Score[c];
    } else if (sent.IsCommand(kMainGame, kSubExchangeResult)) {
      const ExchangeResult r = sent.Record<ExchangeResult>();
      score_[r.Chair] += r.ScoreDelta;
    } else if (sent.IsCommand(kMainGame, kSubShotRecord)) {
      const ShotRecord r = sent.Record<ShotRecord>();
      // ScorePerBarrel is negative (-300 for a 300 bet), so adding it takes the cost off. The own
      // seat is skipped because OwnShot already paid its shots when they were fired.
      if (r.Chair != own_) score_[r.Chair] += r.ScorePerBarrel * r.Barrels;
    } else if (sent.IsCommand(kMainGame, kSubCatchResult)) {
      const CatchResult r = sent.Record<CatchResult>();
      score_[r.Chair] += r.Score;
      ++catches;
    } else if (sent.IsCommand(kMainGame, kSubSpecialKillResult)) {
      const SpecialKillResult r = sent.Record<SpecialKillResult>();
      score_[r.Chair] += r.Score;
      ++specialKills;
    }
  }
  int64_t Score(uint16_t chair) const { return score_[chair]; }
  int catches = 0;
  int specialKills = 0;

 private:
  uint16_t own_;
  int64_t score_[kSeatCount] = {};
};

// Plays the table for a while: the client fires every 300 ms, reports up to two targets under every
// net it reports (its own and the bots' that name it), pings every 2 s, buys when it runs short and
// asks for the victims of its special kills.
struct Session {
  explicit Session(uint64_t seed) : spec(Spec(seed)), server(spec, &output), seats(spec.ownChair) {}

  void Play(int64_t untilMs) {
    server.OnGameMessage(IpcMainSocket, IpcSocketSend, GameOption(), 0);
    uint32_t bullet = 0;
    // Ticks are 33 ms apart; now % 300 < 33 and now % 2000 < 33 pick exactly one tick in each 300
    // ms and each 2 s window.
    for (int64_t now = 0; now <= untilMs; now += 33) {
      server.Tick(now);
      TakeNew(now);
      // A shot costs 100, so the client fires only when the server's books can pay it, keeping the
      // client's count and the server's in step.
      if (now % 300 < 33 && server.Account().At(spec.ownChair).score >= 100) {
        const FireCommand fire = {1, 0.5f, 100, 1, 0, static_cast<int32_t>(++bullet)};
        seats.OwnShot(100);
        server.OnGameMessage(IpcMainSocket, IpcSocketSend, Command(kSubFire, fire), now);
      }
      if (now % 2000 < 33) {
        const PingCommand ping = {spec.ownChair, static_cast<uint32_t>(now), 0};
        server.OnGameMessage(IpcMainSocket, IpcSocketSend, Command(kSubPing, ping), now);
      }
      // The buy is sent on every tick while the score is below 1000; refused buys change nothing
      // on either side.
      if (server.Account().At(spec.ownChair).score < 1000) {
        const ExchangeCommand buy = {1, 0, 0};
        server.OnGameMessage(IpcMainSocket, IpcSocketSend, Command(kSubExchange, buy), now);
      }
    }
    TakeNew(untilMs);
  }

  // taken is the index of the first message not yet seen, so each message is handled once even
  // though the handlers below send more requests.
  void TakeNew(int64_t now) {
    while (taken < output.sent.size()) {
      const Sent sent = output.sent[taken++];
      seats.Take(sent);
      if (sent.IsCommand(kMainGame, kSubTargetSpawn)) {
        for (size_t i = 0; i < SpawnBatchCount(sent.Size()); ++i) {
          const TargetSpawnRecord spawn = SpawnBatchRecord(sent.Data(), i);
          (IsSpecialKillKind(spawn.Kind) ? specials : alive).push_back(spawn.TargetId);
        }
      } else if (sent.IsCommand(kMainGame, kSubShotRecord)) {
        const ShotRecord shot = sent.Record<ShotRecord>();
        if (alive.empty()) continue;
        for (int i = 0; i < 2; ++i) {
          HitCommand hit{};
          hit.Chair = spec.ownChair;
          // The own nets go for the special targets first.
          const bool special = shot.Chair == spec.ownChair && i == 0 && !specials.empty();
          const std::vector<uint32_t>& under = special ? specials : alive;
          // (BulletNo + 7i) % size spreads the two requests of a net over different targets; two
          // matches the limit of requests per bullet.
          hit.TargetId = under[(shot.BulletNo + static_cast<uint32_t>(i) * 7) % under.size()];
          hit.BulletNo = shot.BulletNo;
          hit.Bet = shot.Bet;
          hit.Barrels = shot.Barrels;
          server.OnGameMessage(IpcMainSocket, IpcSocketSend, Command(kSubHit, hit), now);
        }
      } else if (sent.IsCommand(kMainGame, kSubSpecialKillStart)) {
        const SpecialKillStart start = sent.Record<SpecialKillStart>();
        SpecialKillRequest request{};
        request.Chair = spec.ownChair;
        request.TargetId = start.TargetId;
        // At most 20 victim ids go into a request, taken from the front of alive.
        request.Count = static_cast<uint32_t>(std::min<size_t>(alive.size(), 20));
        std::copy(alive.begin(), alive.begin() + request.Count, request.Ids);
        server.OnGameMessage(IpcMainSocket, IpcSocketSend, Command(kSubSpecialKillRequest, request), now);
      }
    }
  }

  TableSpec spec;
  FakeOutput output;
  TableServer server;
  ClientSeats seats;
  std::vector<uint32_t> alive;
  std::vector<uint32_t> specials;
  size_t taken = 0;
};

TEST(TableServerTest, NothingBeforeTheGameHasLoadedThenTheConfigurationAndTheScene) {
  FakeOutput output;
  TableServer server(Spec(), &output);
  server.Tick(60000);
  const PingCommand ping = {4, 1, 0};
  server.OnGameMessage(IpcMainSocket, IpcSocketSend, Command(kSubPing, ping), 0);
  // Neither a tick nor a ping gets an answer before the game option.
  EXPECT_TRUE(output.sent.empty());
  server.OnGameMessage(IpcMainSocket, IpcSocketSend, GameOption(), 100);
  ASSERT_EQ(2u, output.sent.size());
  ASSERT_TRUE(output.sent[0].IsCommand(kMainGame, kSubRoomConfig));
  EXPECT_TRUE(RecordAcceptable(kSubRoomConfig, output.sent[0].Data(), output.sent[0].Size()));
  ASSERT_TRUE(output.sent[1].IsCommand(kMainFrame, kSubScene));
  const SceneRecord scene = output.sent[1].Record<SceneRecord>();
  EXPECT_EQ(kSceneVersion, +scene.Version);
  EXPECT_EQ(0, +scene.Flag);
  // Chair 4 shows the spec's 50000, bot chair 5 shows 20000 and the empty chair 2 shows 0.
  EXPECT_EQ(50000, +scene.Score[4]);
  EXPECT_EQ(20000, +scene.Score[5]);
  EXPECT_EQ(0, +scene.Score[2]);
  server.OnGameMessage(IpcMainSocket, IpcSocketSend, GameOption(), 200);
  EXPECT_EQ(2u, output.sent.size()) << "one start";
}

TEST(TableServerTest, RequestsOfTheOwnSeatAreAnswered) {
  FakeOutput output;
  TableServer server(Spec(), &output);
  server.OnGameMessage(IpcMainSocket, IpcSocketSend, GameOption(), 0);
  output.sent.clear();
  auto ask = [&](uint16_t sub, const auto& record) {
    output.sent.clear();
    server.OnGameMessage(IpcMainSocket, IpcSocketSend, Command(sub, record), 10);
  };
  ask(kSubPing, PingCommand{4, 123456, 0});
  ASSERT_EQ(1u, output.sent.size());
  EXPECT_EQ(123456, +output.sent[0].Record<PingReply>().Tick);

  ask(kSubLock, LockCommand{4, 1});
  const LockResult lock = output.sent.at(0).Record<LockResult>();
  EXPECT_EQ(4, +lock.Chair);
  EXPECT_EQ(1, +lock.Granted);
  EXPECT_EQ(1, +lock.Unlock);

  ask(kSubCannonLevel, CannonLevelCommand{4, 3});
  EXPECT_EQ(0, +output.sent.at(0).Record<CannonLevelResult>().Result);

  ask(kSubFire, FireCommand{2, 1.25f, 300, 2, 0, 9});
  const ShotRecord shot = output.sent.at(0).Record<ShotRecord>();
  EXPECT_EQ(4, +shot.Chair);
  EXPECT_EQ(9u, +shot.BulletNo);
  EXPECT_EQ(-300, +shot.ScorePerBarrel);
  EXPECT_FLOAT_EQ(1.25f, shot.Angle);
  // Fire 300 x 2 barrels costs 600, and the server's books change at once.
  EXPECT_EQ(50000 - 600, server.Account().At(4).score);
  ask(kSubFire, FireCommand{2, 1.25f, 300, 2, 0, 9});
  EXPECT_TRUE(output.sent.empty()) << "a bullet number is paid once";

  ask(kSubExchange, ExchangeCommand{1, 1, 0});
  ASSERT_EQ(2u, output.sent.size());
  const ExchangeResult exchange = output.sent[0].Record<ExchangeResult>();
  EXPECT_EQ(4, +exchange.Chair);
  // ExchangeCommand {1, 1, 0} buys 50000 in one request, taking the base to 100000.
  EXPECT_EQ(50000, +exchange.ScoreDelta);
  EXPECT_EQ(100000, +exchange.Base);
  EXPECT_EQ(IpcMainUser, output.sent[1].main);
  ASSERT_EQ(IpcUserScore, output.sent[1].sub);
  UserScoreRecord score;
  // The user score message is not wrapped as a game command, so its record starts at payload
  // offset 0.
  std::memcpy(&score, output.sent[1].payload.data(), sizeof score);
  EXPECT_EQ(1001u, +score.UserId);
  EXPECT_EQ(100000u, +score.ScoreBlock[0]);

  ask(kSubExchange, ExchangeCommand{1, 0, 1});
  // The refusal is sent to the client as nothing at all; it shows up only in the notes.
  EXPECT_TRUE(output.sent.empty()) << "the 100000 coins all sit in the seat";
  EXPECT_THAT(output.notes, HasSubstr("exchange refused"));
}

// Five minutes of play: every record is one the game accepts, every schedule came, and what the client
// adds up from the messages is the server's account, seat by seat.
TEST(TableServerTest, AfterMinutesOfPlayTheClientsScoresAreTheServersBooks) {
  Session session(7);
  session.Play(5 * 60000);
  std::set<std::pair<uint16_t, uint16_t>> commands;
  for (const Sent& sent : session.output.sent) {
    // Only socket messages carry a command head; user and control messages are skipped.
    if (sent.main != IpcMainSocket) continue;
    GameCommand head;
    std::memcpy(&head, sent.payload.data(), sizeof head);
    commands.insert({head.CmdMain, head.CmdSub});
    if (head.CmdMain == kMainGame) {
      ASSERT_TRUE(RecordAcceptable(head.CmdSub, sent.Data(), sent.Size())) << head.CmdSub;
    }
  }
  for (uint16_t sub : {kSubRoomConfig, kSubTargetSpawn, kSubExchangeResult, kSubShotRecord, kSubCatchResult,
                       kSubSpecialKillStart, kSubSpecialKillResult, kSubFormation, kSubTide, kSubMissionRecord,
                       kSubMissionTime, kSubKindFormation, kSubPingReply, kSubWheelStart, kSubWheelEnd}) {
    EXPECT_TRUE(commands.count({kMainGame, sub})) << "never sent: 100/" << sub;
  }
  for (uint16_t sub : {kSubScene, kSubSystemMessage, kSubMatchStateShort}) {
    EXPECT_TRUE(commands.count({kMainFrame, sub})) << "never sent: 101/" << sub;
  }
  EXPECT_TRUE(commands.count({kCmdMainHall, kHallNotice}));

  const TableAccount& account = session.server.Account();
  EXPECT_TRUE(account.Balanced());
  EXPECT_GT(session.seats.catches, 50);
  EXPECT_GT(session.seats.specialKills, 2);
  for (uint16_t chair : {4, 5, 0, 1}) {
    // Each seated chair's score as added up from the messages must equal the server's books, which
    // holds only if every score change was sent.
    EXPECT_EQ(account.At(chair).score, session.seats.Score(chair)) << "chair " << chair;
    EXPECT_GT(account.At(chair).ledger.spent, 0) << chair;
  }
  EXPECT_GT(account.At(4).ledger.won, 0);
}

TEST(TableServerTest, ASeedReplaysTheWholeTable) {
  Session a(3), b(3), c(4);
  a.Play(60000);
  b.Play(60000);
  c.Play(60000);
  ASSERT_EQ(a.output.sent.size(), b.output.sent.size());
  // The same seed must give byte-identical output in the same order; a different seed gives a
  // different own score.
  for (size_t i = 0; i < a.output.sent.size(); ++i) ASSERT_EQ(a.output.sent[i].payload, b.output.sent[i].payload) << i;
  EXPECT_NE(a.server.Account().At(4).score, c.server.Account().At(4).score);
}

TEST(TableServerTest, TheLastSecondsOfTheTablesTimeAreQuiet) {
  TableSpec spec = Spec();
  spec.durationMs = 30000;
  spec.settleMs = 10000;
  FakeOutput output;
  TableServer server(spec, &output);
  server.OnGameMessage(IpcMainSocket, IpcSocketSend, GameOption(), 0);
  // durationMs 30000 with settleMs 10000 makes 20000..30000 the quiet part.
  for (int64_t now = 0; now < 20000; now += 50) server.Tick(now);
  const size_t beforeQuiet = output.sent.size();
  EXPECT_GT(beforeQuiet, 40u);
  for (int64_t now = 20000; now < 30000; now += 50) server.Tick(now);
  EXPECT_EQ(beforeQuiet, output.sent.size()) << "nothing comes in the quiet part";
  // The own seat is still answered.
  const PingCommand ping = {4, 5, 0};
  server.OnGameMessage(IpcMainSocket, IpcSocketSend, Command(kSubPing, ping), 25000);
  EXPECT_EQ(beforeQuiet + 1, output.sent.size());
}

TEST(TableServerTest, ATableToldToGoQuietEndsItsSettleTimeLater) {
  TableSpec spec = Spec();
  spec.settleMs = 5000;
  FakeOutput output;
  TableServer server(spec, &output);
  server.OnGameMessage(IpcMainSocket, IpcSocketSend, GameOption(), 0);
  for (int64_t now = 0; now < 3000; now += 50) server.Tick(now);
  // SettleNow at 3000 with a 5000 ms settle time makes the table finish at 8000, not at the end of
  // its full duration.
  server.SettleNow(3000);
  server.Tick(3000);
  EXPECT_TRUE(server.Settled());
  const size_t quiet = output.sent.size();
  for (int64_t now = 3000; now < 8000; now += 50) server.Tick(now);
  EXPECT_EQ(quiet, output.sent.size());
  EXPECT_TRUE(server.Playing());
  server.Tick(8000);
  EXPECT_TRUE(server.Finished());
  // Finishing sends the close-game control message last.
  EXPECT_EQ(IpcCloseGame, output.sent.back().sub);
}

TEST(TableServerTest, TheTableClosesTheGameWhenItsTimeIsUpAndTellsItsBooks) {
  TableSpec spec = Spec();
  spec.durationMs = 10000;
  spec.schedules = 0;
  FakeOutput output;
  TableServer server(spec, &output);
  server.OnGameMessage(IpcMainSocket, IpcSocketSend, GameOption(), 1000);
  // The duration runs from the game option at 1000, so the table still plays at 10999 and ends at
  // 11000.
  server.Tick(10999);
  EXPECT_TRUE(server.Playing());
  ASSERT_EQ(2u, output.sent.size()) << "no schedule runs";
  server.Tick(11000);
  EXPECT_TRUE(server.Finished());
  ASSERT_EQ(3u, output.sent.size());
  EXPECT_EQ(IpcMainControl, output.sent[2].main);
  EXPECT_EQ(IpcCloseGame, output.sent[2].sub);
  // The notes report each seat's account, including bot chair 1, with its final score and starting
  // score.
  EXPECT_THAT(output.notes, HasSubstr("account chair=4 user=1001 score=50000 start=50000"));
  EXPECT_THAT(output.notes, HasSubstr("account chair=1 user=1004"));
  server.Tick(20000);
  // A finished table sends nothing more.
  EXPECT_EQ(3u, output.sent.size());
}

}  // namespace
