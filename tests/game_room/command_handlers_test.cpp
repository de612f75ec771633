// The server's results as the room handles them: each record in, the seats, targets, effects, room
// fields and outgoing requests after it; records of the wrong size or naming no seat change nothing.

#include <cmath>
#include <deque>
#include <string>

#include "game/effects/chip_stacks.h"
#include "game/effects/scene_backdrop.h"
#include "game/effects/seat_medallion.h"
#include "game/room/game_record_checks.h"
#include "game/seats/bullet.h"
#include "game/seats/bullet_manager.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "panels/treasure_wheel_list.h"
#include "tests/targets/target_fixture.h"

using namespace gamecmd;

namespace {

// The fixture's own user sits at this chair. Records naming it take the own-seat paths, and
// records naming other chairs take the others' paths.
constexpr uint16_t kOwn = 4;  // the own chair and view seat

// Handlers are driven through the room's DispatchGameCommand. TargetFixture's room, hall, fake
// screen, SpawnAt, SentOf and RecordOf are used to set up targets and read back what was sent.
class CommandHandlersTest : public TargetFixture {
 protected:
  void SetUp() override {
    TargetFixture::SetUp();
    // Every test starts with game records accepted. The bullet speed of each cannon type is set to
    // 20, which is why a fired bullet's step reads 20.
    room->gameCommandsAccepted = true;
    panel = room->GetCannonPanel();
    locks = room->GetLockDisplay();
    bullets = room->GetBulletManager();
    for (float& s : room->bulletSpeed) s = 20;
    room->startClock = std::make_unique<uint32_t>(0);
    // The fake millisecond clock starts at 100000 and is installed for the room, so times the
    // handlers store can be compared exactly. For example, the first ping is stamped 100000.
    FakeNowMs() = 100000;
    SetMillisecondClockForTesting(&FakeClock);
  }
  void TearDown() override {
    // The real clock is put back before the fixture tears the room down, so no later test reads
    // the fake one.
    SetMillisecondClockForTesting(nullptr);
    TargetFixture::TearDown();
  }
  template <typename R>
  bool Game(uint16_t sub, const R& r) {
    const std::vector<uint8_t> bytes = Bytes(r);
    return room->DispatchGameCommand(sub, bytes.data(), static_cast<uint16_t>(bytes.size()));
  }
  template <typename R>
  static std::vector<uint8_t> Bytes(const R& r) {
    std::vector<uint8_t> bytes(sizeof r);
    std::memcpy(bytes.data(), &r, sizeof r);
    return bytes;
  }
  // The hall is seen as a TargetHall so tests can seat other users in its seated array.
  TargetHall* Table() { return static_cast<TargetHall*>(hall); }

  CannonPanel* panel = nullptr;
  LockDisplay* locks = nullptr;
  BulletManager* bullets = nullptr;
};

// The values are all distinct so each room field can be traced to its source. Kind k gets
// multiplier k+2 (kind 71 gives 73), and cannon type t gets bullet speed 12+t (type 7 gives 19).
RoomConfig Config() {
  RoomConfig r{};
  r.ExchangeRatio = 3;
  r.ExchangeDivisor = 2;
  r.ExchangeStep = 500;
  r.MinBet = 100;
  r.MaxBet = 990;
  r.LiveCapBase = 30;
  r.LiveCapPerPlayer = 4;
  r.LiveCapRandom = 5;
  for (int k = 0; k < kKindCount; ++k) {
    r.KindMultiplier[k] = k + 2;
    r.KindSpeed[k] = 4;
    r.KindBoxWidth[k] = 100;
    r.KindBoxHeight[k] = 40;
    r.KindParam[k] = 8;
  }
  for (int t = 0; t < kCannonTypeCount; ++t) {
    r.BulletSpeed[t] = 12 + t;
    r.BulletParam[t] = 60;
  }
  // RankLabels[2] is filled to its whole size with no terminator, so the room's copy has to be
  // read within the field's bounds.
  std::memset(r.RankLabels[2], 'L', sizeof r.RankLabels[2]);
  r.OwnRank = 7;
  r.OwnRankScore = 1LL << 40;
  r.OwnRankExtra = -3;
  r.RoomType = 2;
  r.DefaultBet = 300;
  r.BetLocked = 1;
  r.RankBoardEnabled = 1;
  r.BetLimitTipValue = 9;
  r.FireWhenLagging = 0;
  return r;
}

TEST_F(CommandHandlersTest, RoomConfigSetsTheRoomAndStartsThePing) {
  // The cannon type before the config is 6, and the config leaves every seat at type 5.
  room->cannonType = 6;  // energy cannon on: its part is kept
  ASSERT_TRUE(Game(kSubRoomConfig, Config()));
  EXPECT_EQ(room->exchangeRatio, 3);
  EXPECT_EQ(room->exchangeDivisor, 2);
  EXPECT_EQ(room->exchangeStep, 500);
  EXPECT_EQ(room->minBet, 100);
  EXPECT_EQ(room->maxBet, 990);
  EXPECT_EQ(room->defaultBet, 300);
  EXPECT_EQ(room->liveCapRandom, 5);
  EXPECT_EQ(room->roomType, 2);
  EXPECT_TRUE(room->betChangeBlocked);
  EXPECT_TRUE(room->rankBoardEnabled);
  EXPECT_TRUE(room->blockFireWhenLagging);
  EXPECT_EQ(room->betLimitTipValue, 9u);
  // The bet starts at MinBet (100), not at DefaultBet (300). FireWhenLagging 0 shows up as
  // blockFireWhenLagging being true.
  EXPECT_EQ(room->bet, 100);
  EXPECT_EQ(room->cannonType, 5);
  for (uint16_t seat = 0; seat < 6; ++seat) EXPECT_EQ(panel->GetCannonType(seat), 5) << seat;
  EXPECT_EQ(room->kindMultiplier[71], 73);
  EXPECT_FLOAT_EQ(room->kindSpeed[3], 4);
  EXPECT_FLOAT_EQ(room->kindBoxWidth[3], 100);
  EXPECT_FLOAT_EQ(room->bulletSpeed[7], 19);
  EXPECT_FLOAT_EQ(room->bulletNetParam[0], 60);
  EXPECT_EQ(room->ownRank, 7);
  EXPECT_EQ(room->ownRankScore, 1LL << 40);
  EXPECT_EQ(room->ownRankExtra, -3);
  EXPECT_EQ(std::string(room->rankLabels[2]), std::string(64, 'L'));
  EXPECT_EQ(room->GetSceneBackdrop()->Current(), SceneBackdrop::CycleBase(2));
  EXPECT_EQ(room->pingRoundTrip, 0);
  EXPECT_EQ(room->lastPingTime, 100000u);
  const std::vector<SentCommand> pings = SentOf(kSubPing);
  ASSERT_EQ(pings.size(), 1u);
  // Unary plus turns the record field into a plain value before EXPECT_EQ takes it by reference.
  EXPECT_EQ(+RecordOf<PingCommand>(pings[0]).Chair, kOwn);
}

// Speeds, boxes and nets follow the window's area; multipliers do not.
TEST_F(CommandHandlersTest, RoomConfigScalesByTheWindowArea) {
  // A quarter of the default area, as each scaled figure shows: speed 4 becomes 1, box height 40
  // becomes 10, kind parameter 8 becomes 2, bullet speed 12 becomes 3 and net 60 becomes 15.
  // Multiplier 2 (kind 0) is kept.
  fake.SetScreenSize(683, 384);
  ASSERT_TRUE(Game(kSubRoomConfig, Config()));
  EXPECT_FLOAT_EQ(room->kindSpeed[0], 1);
  EXPECT_FLOAT_EQ(room->kindBoxHeight[0], 10);
  EXPECT_FLOAT_EQ(room->kindParam[0], 2);
  EXPECT_FLOAT_EQ(room->bulletSpeed[0], 3);
  EXPECT_FLOAT_EQ(room->bulletNetParam[0], 15);
  EXPECT_EQ(room->kindMultiplier[0], 2);
}

TEST_F(CommandHandlersTest, WrongSizedRecordsChangeNothing) {
  const std::vector<uint8_t> bytes(4096, 0x5A);
  const uint16_t subs[] = {kSubRoomConfig,      kSubExchangeResult,     kSubShotRecord,        kSubCatchResult,
                           kSubEnergyCannonEnd, kSubSpecialKillStart,   kSubSpecialKillResult, kSubNumberTargetUpdate,
                           kSubAdminReply,      kSubSeatBusy,           kSubCannonLevelResult, kSubLockResult,
                           kSubWheelStart,      kSubChat};
  // Admin rights are set so that the admin reply is refused for its size, not for missing rights.
  hall->user.Rights = kAdminRightsMask;
  for (uint16_t sub : subs) {
    const uint16_t size = AcceptedSizeOf(sub).size;
    for (uint16_t wrong : {uint16_t(size - 1), uint16_t(size + 1)})
      EXPECT_FALSE(room->DispatchGameCommand(sub, bytes.data(), wrong)) << sub << " " << wrong;
  }
  // After every refusal, the room still holds the fixture's defaults: bets 1 to 9900, all scores
  // zero, no bullets, nothing sent, no admin text and no chat.
  EXPECT_EQ(room->minBet, 1);
  EXPECT_EQ(room->maxBet, 9900);
  for (uint16_t seat = 0; seat < 6; ++seat) EXPECT_EQ(panel->GetScore(seat), 0);
  EXPECT_TRUE(bullets->Bullets().empty());
  EXPECT_TRUE(hall->sent.empty());
  EXPECT_EQ(room->adminReadingText[0], u'\0');
  EXPECT_TRUE(room->chatLines.empty());
}

TEST_F(CommandHandlersTest, ExchangeResultConcernsItsSeatOnly) {
  ExchangeResult r{};
  r.Chair = 1;
  r.ScoreDelta = 5000;
  r.Base = -7;
  ASSERT_TRUE(Game(kSubExchangeResult, r));
  // Only chair 1 takes the delta and the base; the own chair's figures stay at zero.
  EXPECT_EQ(panel->GetScore(1), 5000);
  EXPECT_EQ(room->baseScore[1], -7);
  EXPECT_EQ(panel->GetScore(kOwn), 0);
  EXPECT_EQ(room->baseScore[kOwn], 0);
}

// Bet 300 with two barrels is why a shot by another seat costs 600 in the tests below. No chair
// reports it.
ShotRecord Shot(uint16_t chair, int32_t lock) {
  ShotRecord r{};
  r.CannonType = 2;
  r.BulletNo = 31;
  r.Chair = chair;
  r.ReporterChair = kNoChair;
  r.Angle = 0.5f;
  r.Bet = 300;
  r.Barrels = 2;
  r.LockTargetId = lock;
  r.ScorePerBarrel = -300;
  return r;
}

TEST_F(CommandHandlersTest, AnotherSeatsShotCostsItsScoreAndFiresItsBullet) {
  struct Case {
    uint16_t chair;
    float angle;  // as the bullet flies here
  } cases[] = {{5, 0.5f}, {1, 0.5f - 3.14159265f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chair);
    panel->AddScore(c.chair, 10000);
    // The link is marked dead, and the clock moves 10 ms before each record, so each case shows
    // the record itself clearing the mark and stamping the activity time.
    room->linkLooksDead = true;
    FakeNowMs() += 10;
    ASSERT_TRUE(Game(kSubShotRecord, Shot(c.chair, 0)));
    EXPECT_FALSE(room->linkLooksDead);
    EXPECT_EQ(room->lastServerActivity, static_cast<uint32_t>(room->GameClockMs()));
    EXPECT_EQ(panel->GetScore(c.chair), 10000 - 600);
    EXPECT_EQ(panel->GetCannonType(c.chair), 2);
    ASSERT_FALSE(bullets->Bullets().empty());
    const ::Bullet& b = *bullets->Bullets().back();
    EXPECT_EQ(b.seat, c.chair);
    EXPECT_EQ(b.bulletNo, 31u);
    EXPECT_EQ(b.bet, 300);
    EXPECT_EQ(b.barrels, 2);
    EXPECT_EQ(b.lockId, 0);
    EXPECT_FLOAT_EQ(b.step, 20);
    EXPECT_NEAR(b.angle, c.angle, 1e-5);
  }
  EXPECT_TRUE(hall->sent.empty());
}

TEST_F(CommandHandlersTest, TheOwnShotOnlyTurnsTheOwnCannon) {
  panel->AddScore(kOwn, 10000);
  ASSERT_TRUE(Game(kSubShotRecord, Shot(kOwn, 0)));
  // The echo of the own shot neither charges the score nor fires a second bullet.
  EXPECT_EQ(panel->GetScore(kOwn), 10000);
  EXPECT_TRUE(bullets->Bullets().empty());
}

// The reporter of an auto-aimed shot whose lock lies in front of the seat makes it a maximum-bet shot.
TEST_F(CommandHandlersTest, AnAutoAimedShotReportedHereTakesTheMaximumBet) {
  room->maxBet = 990;
  SpawnAt(5, 50, 683, 400);
  locks->lockId[1] = 50;
  locks->SetLine(1, 683, 400);
  panel->AddScore(1, 5000);
  ShotRecord r = Shot(1, -1);
  r.CannonType = 6;
  r.ReporterChair = kOwn;
  ASSERT_TRUE(Game(kSubShotRecord, r));
  // The score is 5000, not below the maximum bet, so the shot is charged at 990 per barrel: 5000 −
  // 1980. The bullet heads from the seat to the lock at (683, 400). The bet report names cannon
  // type 5 for a record of type 6.
  EXPECT_EQ(panel->GetScore(1), 5000 - 990 * 2);
  EXPECT_EQ(locks->lockKind[1], 5);
  ASSERT_EQ(bullets->Bullets().size(), 1u);
  const ::Bullet& b = *bullets->Bullets().back();
  EXPECT_EQ(b.bet, 990);
  EXPECT_EQ(b.lockId, 50);
  EXPECT_EQ(b.kind, 5);
  PathPoint2 seat{};
  panel->SeatPosition(&seat, 1);
  EXPECT_FLOAT_EQ(b.angle, HeadingAngle(683, 400, seat.x, seat.y));
  const std::vector<SentCommand> reports = SentOf(kSubShotBetReport);
  ASSERT_EQ(reports.size(), 1u);
  const ShotBetReport report = RecordOf<ShotBetReport>(reports[0]);
  EXPECT_EQ(+report.ShooterChair, 1);
  EXPECT_EQ(+report.BulletNo, 31u);
  EXPECT_EQ(+report.Bet, 990u);
  EXPECT_EQ(+report.CannonType, 5u);
}

TEST_F(CommandHandlersTest, AutoAimedShotsKeepTheirBetUnlessReportedHereWithScore) {
  struct Case {
    const char* name;
    uint16_t reporter;
    int64_t score;
    float lockY;  // seat 1 sits in the top row: a lock above it lies behind it
    int32_t bet;
    int32_t lock;
  } cases[] = {
      {"no reporter", kNoChair, 5000, 400, 300, 50},
      {"another reporter", 5, 5000, 400, 300, 50},
      {"score below the maximum", kOwn, 989, 400, 300, 50},
      {"lock behind the seat", kOwn, 5000, 1, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh fixture. The final SetUp after the loop leaves the fixture set
    // up again for the framework's own TearDown.
    SetUp();
    room->maxBet = 990;
    // In the lock-behind case, y = 1 lies above the top-row seat; the bullet then keeps no lock
    // (0) but keeps its bet of 300. A score of 989 is one below the maximum bet of 990, so that
    // case keeps the bet of 300 as well.
    SpawnAt(5, 50, 683, c.lockY);
    locks->lockId[1] = 50;
    locks->SetLine(1, 683, c.lockY);
    panel->AddScore(1, c.score);
    ShotRecord r = Shot(1, -1);
    r.ReporterChair = c.reporter;
    ASSERT_TRUE(Game(kSubShotRecord, r));
    ASSERT_EQ(bullets->Bullets().size(), 1u);
    EXPECT_EQ(bullets->Bullets().back()->bet, c.bet);
    EXPECT_EQ(bullets->Bullets().back()->lockId, c.lock);
    EXPECT_TRUE(SentOf(kSubShotBetReport).empty());
    TearDown();
  }
  SetUp();
}

TEST_F(CommandHandlersTest, AShotAtAGoneTargetDropsTheSeatsLock) {
  locks->lockKind[5] = 9;
  // No target 77 exists, so the seat's lock is cleared to id 0 and kind kNoKind.
  ASSERT_TRUE(Game(kSubShotRecord, Shot(5, 77)));
  EXPECT_EQ(locks->lockId[5], 0);
  EXPECT_EQ(locks->lockKind[5], kNoKind);
  // An auto-aimed shot without a lock of its own takes the next target.
  SpawnAt(20, 12, 600, 300);
  ASSERT_TRUE(Game(kSubShotRecord, Shot(5, -1)));
  EXPECT_EQ(locks->lockId[5], 12);
  EXPECT_EQ(locks->lockKind[5], 20);
}

CatchResult Catch(uint16_t chair, uint32_t id, int32_t kind, int64_t score, bool energy = false) {
  CatchResult r{};
  r.Chair = chair;
  r.TargetId = id;
  r.Kind = kind;
  r.EnergyCannon = energy ? 1 : 0;
  r.Score = score;
  return r;
}

// The medallion is shown for kinds 15, 20, 24, 41 and 68 and not for 5, 21, 30 and 69. With two
// challenge attempts, kind 15 shows its medallion of 800 while the seat's score stays at 0.
TEST_F(CommandHandlersTest, CatchesKillPayAndShowTheirMedallion) {
  struct Case {
    int32_t kind;
    int32_t challengeAttempts;
    int64_t seatScore;  // after the catch of 800
    bool medallion;
  } cases[] = {{5, 0, 800, false},  {15, 0, 800, true},  {20, 0, 800, true},  {21, 0, 800, false},
               {24, 0, 800, true},   {30, 0, 800, false}, {41, 0, 800, true},  {68, 0, 800, true},
               {69, 0, 800, false},  {15, 2, 0, true}};
  uint32_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetUp();
    room->challengeAttempts = c.challengeAttempts;
    // Each case spawns a new id (101, 102, ...) on its fresh fixture.
    Target* target = SpawnAt(c.kind, ++id, 400, 300);
    ASSERT_TRUE(Game(kSubCatchResult, Catch(2, id, c.kind, 800)));
    EXPECT_EQ(target->state, Target::kDying);
    EXPECT_EQ(panel->GetScore(2), c.seatScore);
    EXPECT_EQ(room->GetChipStacks()->Stacks(2).size(), 1u);
    EXPECT_EQ(room->GetBingoMedallion()->Amount(2), c.medallion ? 800 : 0);
    TearDown();
  }
  SetUp();
}

TEST_F(CommandHandlersTest, ACatchOfAGoneTargetStillPays) {
  // Id 999 was never spawned, yet the seat is paid 120 and gets its chip stack.
  ASSERT_TRUE(Game(kSubCatchResult, Catch(3, 999, 5, 120)));
  EXPECT_EQ(panel->GetScore(3), 120);
  EXPECT_EQ(room->GetChipStacks()->Stacks(3).size(), 1u);
}

TEST_F(CommandHandlersTest, TheEnergyCannonComesWithACatchAndGoes) {
  // The own seat goes to type 6 and back to 2 with the bet at 650. Seat 0 goes from 3 to 7, stays
  // at 7 on a second energy catch, and returns to 3 at its end.
  room->bet = 650;
  ASSERT_TRUE(Game(kSubCatchResult, Catch(kOwn, 1, 5, 10, true)));
  EXPECT_EQ(room->cannonType, 6);
  EXPECT_EQ(panel->GetCannonType(kOwn), 6);
  panel->SetCannonType(0, 3);
  ASSERT_TRUE(Game(kSubCatchResult, Catch(0, 1, 5, 10, true)));
  EXPECT_EQ(panel->GetCannonType(0), 7);
  ASSERT_TRUE(Game(kSubCatchResult, Catch(0, 1, 5, 10, true)));
  EXPECT_EQ(panel->GetCannonType(0), 7);

  EnergyCannonEnd end{};
  end.Chair = kOwn;
  ASSERT_TRUE(Game(kSubEnergyCannonEnd, end));
  EXPECT_EQ(room->cannonType, 2);
  EXPECT_EQ(panel->GetCannonType(kOwn), 2);
  end.Chair = 0;
  ASSERT_TRUE(Game(kSubEnergyCannonEnd, end));
  EXPECT_EQ(panel->GetCannonType(0), 3);
}

TEST_F(CommandHandlersTest, SpecialKillStartIsCollectedByTheOwnChairOnly) {
  SpawnAt(23, 7, 400, 300);
  SpawnAt(5, 8, 500, 300);
  SpecialKillStart r{};
  r.Chair = 2;
  r.TargetId = 7;
  ASSERT_TRUE(Game(kSubSpecialKillStart, r));
  // The start for chair 2 sends no request; only the own chair's start sends one, naming target 7.
  EXPECT_TRUE(SentOf(kSubSpecialKillRequest).empty());
  r.Chair = kOwn;
  ASSERT_TRUE(Game(kSubSpecialKillStart, r));
  const std::vector<SentCommand> requests = SentOf(kSubSpecialKillRequest);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(+RecordOf<SpecialKillRequest>(requests[0]).TargetId, 7u);
}

TEST_F(CommandHandlersTest, SpecialKillResultsKillTheVictimsAndPickTheirMedallion) {
  struct Case {
    int32_t kind;
    bool scoreMedallion;
  } cases[] = {{23, false}, {30, true}, {39, true}, {40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetUp();
    Target* main = SpawnAt(c.kind, 1, 400, 300);
    Target* victim = SpawnAt(5, 2, 500, 300);
    Target* bystander = SpawnAt(5, 3, 600, 300);
    SpecialKillResult r{};
    r.Chair = 0;
    r.TargetId = 1;
    r.Score = 2500;
    // Only the first Count ids die, so target 3, listed past Count, stays alive. Kinds 30 and 39
    // pay into the score medallion; kinds 23 and 40 pay into the bingo medallion.
    r.Count = 1;
    r.Ids[0] = 2;
    r.Ids[1] = 3;  // past Count
    ASSERT_TRUE(Game(kSubSpecialKillResult, r));
    EXPECT_EQ(main->state, Target::kDying);
    EXPECT_EQ(victim->state, Target::kDying);
    EXPECT_NE(bystander->state, Target::kDying);
    EXPECT_EQ(panel->GetScore(0), 2500);
    EXPECT_EQ(room->GetChipStacks()->Stacks(0).size(), 1u);
    EXPECT_EQ(room->GetScoreMedallion()->Amount(0), c.scoreMedallion ? 2500 : 0);
    EXPECT_EQ(room->GetBingoMedallion()->Amount(0), c.scoreMedallion ? 0 : 2500);
    TearDown();
  }
  SetUp();
}

TEST_F(CommandHandlersTest, NumberTargetsTakeTheirNewMultiplier) {
  Target* number = SpawnAt(24, 5, 400, 300);
  NumberTargetUpdate r{};
  r.Chair = 1;
  r.TargetId = 5;
  r.Multiplier = 88;
  ASSERT_TRUE(Game(kSubNumberTargetUpdate, r));
  EXPECT_EQ(number->multiplier, IsNumberKind(24) ? 88 : 10);
  r.Chair = 6;
  r.Multiplier = 99;
  // Chair 6 lies outside chairs 0 to 5, so the record is refused and the multiplier is left as it
  // was.
  EXPECT_FALSE(Game(kSubNumberTargetUpdate, r));
  EXPECT_NE(number->multiplier, 99);
}

TEST_F(CommandHandlersTest, AdminReadingsForGameMastersOnly) {
  AdminReply r{};
  r.Type = 2;
  r.TotalStock = -12345678901LL;
  r.IncrementUnit = 50;
  r.OfficialStock = 42;
  // Without admin rights, the reply is refused and no text is written.
  EXPECT_FALSE(Game(kSubAdminReply, r));
  EXPECT_EQ(room->adminReadingText[0], u'\0');
  hall->user.Rights = 0x100000;

  struct Case {
    uint8_t type;
    std::u16string text;
  } cases[] = {
      {0, u"当前总库存:-12345678901 (官方库存:42) "},
      {1, u"操作成功(当前总库存:-12345678901 (官方库存:42))"},
      {2, u"当前总库存:-12345678901 (官方库存:42) 库存增加单位:50"},
      {3, u"当前抽水:-12345678901"},
      {5, u"当前抽水:-12345678901"},  // other types change nothing
  };
  // The cases run in order on one room, so type 5 shows the text type 3 left behind.
  for (const Case& c : cases) {
    r.Type = c.type;
    EXPECT_TRUE(Game(kSubAdminReply, r));
    EXPECT_EQ(std::u16string(room->adminReadingText), c.text) << int(c.type);
  }
}

TEST_F(CommandHandlersTest, AdminReadingsOfTheWrongSizeAreRefused) {
  hall->user.Rights = kAdminRightsMask;
  std::vector<uint8_t> bytes(sizeof(AdminReply) + 8, 0);
  for (uint8_t type : {uint8_t{0}, uint8_t{4}}) {
    AdminReply r{};
    r.Type = type;
    r.TotalStock = 77;
    r.BlackList[0] = 11;
    std::memcpy(bytes.data(), &r, sizeof r);
    // Sizes 0, 1, one short, one long and 8 long are refused, as is a null buffer of the right
    // size. None of them writes text or a log line.
    for (size_t size : {size_t{0}, size_t{1}, sizeof r - 1, sizeof r + 1, sizeof r + 8}) {
      EXPECT_FALSE(room->DispatchGameCommand(kSubAdminReply, bytes.data(), static_cast<uint16_t>(size)))
          << int(type) << " " << size;
    }
    EXPECT_FALSE(room->DispatchGameCommand(kSubAdminReply, nullptr, sizeof r)) << int(type);
  }
  EXPECT_EQ(room->adminReadingText[0], u'\0');
  EXPECT_TRUE(fake.LogLines().empty());
  // The bytes still hold the last loop's type-4 record, so the accepted reply shows the list text.
  EXPECT_TRUE(room->DispatchGameCommand(kSubAdminReply, bytes.data(), sizeof(AdminReply)));
  EXPECT_EQ(std::u16string(room->adminReadingText), u"黑白名单请求成功!");
}

TEST_F(CommandHandlersTest, BlackAndWhiteListsGoToTheLog) {
  hall->user.Rights = 0x4000;
  AdminReply r{};
  r.Type = 4;
  ASSERT_TRUE(Game(kSubAdminReply, r));
  EXPECT_EQ(std::u16string(room->adminReadingText), u"黑白名单请求成功!");
  EXPECT_EQ(fake.LogLines(), (std::vector<std::string>{"--------------黑白名单--------------"}));
  r.BlackList[3] = 11;
  r.BlackList[99] = 4000000000u;
  r.WhiteList[0] = 12;
  ASSERT_TRUE(Game(kSubAdminReply, r));
  const std::vector<std::string> lines = fake.LogLines();
  // The log accumulates over both replies: each one logs its header line, and the second adds its
  // three nonzero entries, five lines in all. 4000000000 is printed unsigned.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "黑(GameID):11");
  EXPECT_EQ(lines[3], "黑(GameID):4000000000");
  EXPECT_EQ(lines[4], "白(GameID):12");
}

TEST_F(CommandHandlersTest, BusySeatsAndTheOwnShake) {
  SeatBusyRecord r{};
  r.Chair = 2;
  r.Busy = 1;
  // Only a busy mark for the own chair starts the shake.
  ASSERT_TRUE(Game(kSubSeatBusy, r));
  EXPECT_EQ(panel->busy[2], 1);
  EXPECT_FALSE(room->shakeActive);
  r.Chair = kOwn;
  ASSERT_TRUE(Game(kSubSeatBusy, r));
  EXPECT_TRUE(room->shakeActive);
  r.Busy = 0;
  ASSERT_TRUE(Game(kSubSeatBusy, r));
  EXPECT_EQ(panel->busy[kOwn], 0);
}

TEST_F(CommandHandlersTest, CannonLevelResults) {
  struct Case {
    uint16_t chair;
    int32_t level;
    int32_t result;
    int32_t cannonLevel;
    bool tip;
  } cases[] = {
      {kOwn, 3, 0, 3, false}, {kOwn, 2, 1, 1, true},  {kOwn, 2, 4, 1, true},  {kOwn, 2, 2, 1, false},
      {kOwn, 4, 0, 1, false}, {kOwn, 0, 0, 1, false}, {1, 3, 0, 1, false},
  };
  // For the own chair: level 3 with result 0 is applied. Results 1 and 4 are refused with a tip.
  // Result 2 is refused without one. Levels 4 and 0 are not applied even with result 0. Chair 1's
  // result never changes the own level.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chair << " " << c.level << " " << c.result);
    room->cannonLevel = 1;
    room->cannonLevelRefusedTip = false;
    CannonLevelResult r{};
    r.Chair = c.chair;
    r.Level = c.level;
    r.Result = c.result;
    ASSERT_TRUE(Game(kSubCannonLevelResult, r));
    EXPECT_EQ(room->cannonLevel, c.cannonLevel);
    EXPECT_EQ(room->cannonLevelRefusedTip, c.tip);
  }
  // A refusal's tip goes when a level is applied.
  room->cannonLevelRefusedTip = true;
  CannonLevelResult applied{kOwn, 2, 0};
  ASSERT_TRUE(Game(kSubCannonLevelResult, applied));
  EXPECT_FALSE(room->cannonLevelRefusedTip);
  // Without an own user, an applied result of level 3 leaves the level at 2.
  hall->hasUser = false;
  applied.Level = 3;
  ASSERT_TRUE(Game(kSubCannonLevelResult, applied));
  EXPECT_EQ(room->cannonLevel, 2);
}

TEST_F(CommandHandlersTest, LockResults) {
  SpawnAt(19, 40, 500, 300);
  LockResult r{};
  r.Chair = kOwn;
  r.Granted = 1;
  // A granted lock takes the only spawned target, id 40 of kind 19.
  ASSERT_TRUE(Game(kSubLockResult, r));
  EXPECT_TRUE(room->lockModeOn);
  EXPECT_EQ(locks->lockId[kOwn], 40);
  EXPECT_EQ(locks->lockKind[kOwn], 19);

  r.Unlock = 1;
  r.Granted = 0;
  // A refused unlock keeps the lock. A granted unlock clears the target but leaves lock mode on.
  ASSERT_TRUE(Game(kSubLockResult, r));
  EXPECT_EQ(locks->lockId[kOwn], 40);
  r.Granted = 1;
  ASSERT_TRUE(Game(kSubLockResult, r));
  EXPECT_EQ(locks->lockId[kOwn], 0);
  EXPECT_TRUE(room->lockModeOn);

  r.Unlock = 0;
  r.Granted = 0;
  r.Chair = 2;
  // A refusal for chair 2 leaves the own lock mode on; only the own chair's refusal turns it off
  // and raises the tip.
  ASSERT_TRUE(Game(kSubLockResult, r));
  EXPECT_TRUE(room->lockModeOn);
  r.Chair = kOwn;
  ASSERT_TRUE(Game(kSubLockResult, r));
  EXPECT_FALSE(room->lockModeOn);
  EXPECT_TRUE(room->lockRefusedTip);
}

TEST_F(CommandHandlersTest, TheWheelRunsForTheOwnChairAndUser) {
  hall->user.UserId = 55;
  struct Case {
    uint16_t chair;
    uint32_t userId;
    bool running;
  } cases[] = {{kOwn, 55, true}, {kOwn, 56, false}, {2, 55, false}};
  // The wheel runs only when both the chair and the user id are the own ones (chair 4, id 55).
  for (const Case& c : cases) {
    room->wheelRunning = false;
    WheelStart r{c.chair, c.userId, 2};
    ASSERT_TRUE(Game(kSubWheelStart, r));
    EXPECT_EQ(room->wheelRunning, c.running) << c.chair << " " << c.userId;
  }
  // Every start shows its wheel, whoever's it is; none without the own user.
  EXPECT_EQ(room->GetTreasureWheels()->Count(), 3u);
  hall->hasUser = false;
  WheelStart r{2, 55, 1};
  ASSERT_TRUE(Game(kSubWheelStart, r));
  EXPECT_EQ(room->GetTreasureWheels()->Count(), 3u);
}

// ---- Chat ----

ChatMessage Chat(uint16_t chair, const std::string& text) {
  // Copies at most the size of Text, so a text that fills it has no terminator.
  ChatMessage r{};
  r.Chair = chair;
  std::memcpy(r.Text, text.data(), std::min(text.size(), sizeof r.Text));
  return r;
}

class ChatTest : public CommandHandlersTest {
 protected:
  using Lines = std::deque<std::string>;
  // Gives the own user and a second user seated at chair 1 the names Me and Bo, so the kept lines
  // can show the speaker.
  void SetUp() override {
    CommandHandlersTest::SetUp();
    std::strcpy(hall->user.NickName, "Me");
    std::strcpy(other.NickName, "Bo");
    other.Chair = 1;
    Table()->seated[1] = &other;
  }
  UserRecord other{};
};

TEST_F(ChatTest, OwnLinesAreSentAndKept) {
  room->SendChatMessage("hello");
  const std::vector<SentCommand> sent = SentOf(kSubChat);
  ASSERT_EQ(sent.size(), 1u);
  const ChatMessage m = RecordOf<ChatMessage>(sent[0]);
  EXPECT_EQ(+m.Chair, kOwn);
  EXPECT_EQ(std::string(m.Text), "hello");
  EXPECT_EQ(room->chatLines, Lines{"Me:hello"});

  // The echo of the own line is not kept twice.
  ASSERT_TRUE(Game(kSubChat, Chat(kOwn, "hello")));
  EXPECT_EQ(room->chatLines.size(), 1u);
}

TEST_F(ChatTest, NothingIsSentOrKeptForAnEmptyLineOrWithoutASeat) {
  // An empty line, a chair of 6 and a missing own user each send and keep nothing.
  room->SendChatMessage("");
  hall->user.Chair = 6;
  room->SendChatMessage("x");
  hall->user.Chair = kOwn;
  hall->hasUser = false;
  room->SendChatMessage("x");
  EXPECT_TRUE(hall->sent.empty());
  EXPECT_TRUE(room->chatLines.empty());
}

TEST_F(ChatTest, ALookerOnKeepsItsLineButSendsNothing) {
  hall->lookon = true;
  room->SendChatMessage("watching");
  EXPECT_TRUE(hall->sent.empty());
  EXPECT_EQ(room->chatLines, Lines{"Me:watching"});
}

TEST_F(ChatTest, AFullLengthLineIsSentWithoutATerminator) {
  // 1500 characters are cut to the 1024 that Text holds, with no terminator. The kept line
  // "Me:..." is cut to kChatLineBytes.
  room->SendChatMessage(std::string(1500, 'a'));
  const ChatMessage m = RecordOf<ChatMessage>(SentOf(kSubChat).at(0));
  EXPECT_EQ(std::string(m.Text, sizeof m.Text), std::string(1024, 'a'));
  EXPECT_EQ(room->chatLines.back().size(), GameRoom::kChatLineBytes);
}

TEST_F(ChatTest, ReceivedLinesShowTheSpeakerAndTheBubble) {
  FakeNowMs() = 200000;
  // Format specifiers in the text are kept literally, both in the stored line and as the bubble
  // text.
  ASSERT_TRUE(Game(kSubChat, Chat(1, "hi %s %n")));
  EXPECT_EQ(room->chatLines, Lines{"Bo:hi %s %n"});
  EXPECT_EQ(room->lastChatText, "hi %s %n");
  EXPECT_EQ(room->lastChatChair, 1);
  EXPECT_EQ(room->lastChatTime, static_cast<uint32_t>(room->GameClockMs()));

  FakeNowMs() += 1000;
  ASSERT_TRUE(Game(kSubChat, Chat(1, "again")));
  EXPECT_EQ(room->lastChatText, "again");
  EXPECT_EQ(room->lastChatTime, static_cast<uint32_t>(room->GameClockMs()));
  EXPECT_EQ(room->chatLines, (Lines{"Bo:hi %s %n", "Bo:again"}));
}

TEST_F(ChatTest, ReceivedLinesWithoutSpeakerOrTextAreIgnored) {
  struct Case {
    uint16_t chair;
    std::string text;
    bool hasUser;
  } cases[] = {{2, "nobody sits there", true}, {1, "", true}, {1, "no own user", false}};
  for (const Case& c : cases) {
    hall->hasUser = c.hasUser;
    // Each of these records is accepted as well formed, yet none is kept and no speaker is
    // recorded. Chair 6 alone is refused.
    EXPECT_TRUE(Game(kSubChat, Chat(c.chair, c.text))) << c.text;
  }
  EXPECT_TRUE(room->chatLines.empty());
  EXPECT_EQ(room->lastChatChair, kNoChair);
  EXPECT_FALSE(Game(kSubChat, Chat(6, "no such chair")));
}

TEST_F(ChatTest, AnUnterminatedLineIsReadWithinItsRecord) {
  // The 1024 unterminated bytes are read as one text. The kept line holds the speaker's prefix and
  // 1020 of them.
  ASSERT_TRUE(Game(kSubChat, Chat(1, std::string(1024, 'z'))));
  EXPECT_EQ(room->lastChatText, std::string(1024, 'z'));
  EXPECT_EQ(room->chatLines.back(), "Bo:" + std::string(1020, 'z'));
}

TEST_F(ChatTest, TheStoreKeepsTheNewestLines) {
  // Five lines over the limit push out "0" to "4". Of the two adds below, the null adds nothing
  // and the empty one adds a line, so the front moves only from "5" to "6".
  for (size_t i = 0; i < GameRoom::kMaxChatLines + 5; ++i) room->AddChatLine(std::to_string(i).c_str());
  ASSERT_EQ(room->chatLines.size(), GameRoom::kMaxChatLines);
  EXPECT_EQ(room->chatLines.front(), "5");
  EXPECT_EQ(room->chatLines.back(), std::to_string(GameRoom::kMaxChatLines + 4));
  room->AddChatLine(nullptr);
  room->AddChatLine("");
  EXPECT_EQ(room->chatLines.front(), "6");
  EXPECT_EQ(room->chatLines.back(), "") << "an empty line is kept too";
}

}  // namespace
