// The client's requests on a recording hall channel: exchange, firing and the no-target watch, catch
// requests, admin commands with their rights and confirmation, and the conditions of the other senders.

#include <cstdlib>

#include "tests/game_room/room_fixture.h"

using namespace gamecmd;

namespace {

constexpr uint16_t kOwnChair = 4;  // at a six-chair table its view seat is 4 too
// baseScore and seats.score are indexed by view seat, so the tests index them with this value
// rather than with the chair.
constexpr uint16_t kOwnView = 4;

class SendersTest : public RoomFixture {
 protected:
  // Both hall->myChair and the user record's Chair are set because the senders read both: myChair
  // picks the view seat, and in the continue-challenge test a user record chair of 6 alone stops
  // the request.
  void SetUp() override {
    RoomFixture::SetUp();
    hall->myChair = kOwnChair;
    hall->user.Chair = kOwnChair;
  }
  // The no-target watch reads its time from FakeNowMs, so setting it places each shot at an exact
  // millisecond.
  void SetClock(uint64_t ms) { FakeNowMs() = ms; }
};

// One exchange attempt: held coins, the room's ratio, divisor and step, the seat's base and score,
// and the buy and to-maximum flags. Then the outcome: whether a command goes out, the Buy, BigStep
// and ToMax it must carry, and whether the refusal tip is raised.
struct ExchangeCase {
  const char* name;
  int64_t coins;
  int32_t ratio, divisor, step;
  int64_t base, score;
  bool buy, toMax;
  bool sent;
  ExchangeCommand record;
  bool refusedTip;
};

// The names price one step at ratio × step / divisor coins, so 1 × 1000 / 100 = 10. The base score
// comes off the held coins first, so 1500 coins with base 1000 leave 500, short of a 600 step. A
// score of 30000 or more asks for the big step, which needs five steps of coins (50). 32768 ×
// 65536 = 2^31 does not fit 32 signed bits and must still count as more than 1000. Refused sells
// and divisor 0 raise no tip.
const ExchangeCase kExchangeCases[] = {
    {"a step costs 10 coins, 5 held", 5, 1, 100, 1000, 0, 0, true, false, false, {}, true},
    {"a step costs 10 coins, 10 held", 10, 1, 100, 1000, 0, 0, true, false, true, {1, 0, 0}, false},
    {"big step needs five steps", 49, 1, 100, 1000, 0, 30000, true, false, false, {}, true},
    {"big step with five steps", 50, 1, 100, 1000, 0, 30000, true, false, true, {1, 1, 0}, false},
    {"just below the big step", 10, 1, 100, 1000, 0, 29999, true, false, true, {1, 0, 0}, false},
    {"to the maximum needs one step", 10, 1, 100, 1000, 0, 30000, true, true, true, {1, 1, 1}, false},
    {"coins already in the seat count", 1500, 1, 1, 600, 1000, 0, true, false, false, {}, true},
    {"coins are signed", 0xFFFFFFFF, 1, 1, 1, 0, 0, true, false, false, {}, true},
    {"a cost beyond 32 bits is not negative", 1000, 32768, 1, 65536, 0, 0, true, false, false, {}, true},
    {"a huge base leaves no coins", 2000000000, 1000, 1, 1, INT64_MAX / 2, 0, true, false, false, {}, true},
    {"sell with score", 0, 1, 100, 1000, 0, 1, false, false, true, {0, 0, 0}, false},
    {"sell at score 0", 100, 1, 100, 1000, 0, 0, false, false, false, {}, false},
    {"to the maximum without buy", 100, 1, 100, 1000, 0, 5, false, true, false, {}, false},
    {"divisor 0 buys nothing", 100000, 1, 0, 1, 0, 0, true, false, false, {}, false},
    {"divisor 0 sells nothing", 0, 1, 0, 1, 0, 50, false, false, false, {}, false},
};

TEST_F(SendersTest, ExchangeTable) {
  for (const ExchangeCase& c : kExchangeCases) {
    SCOPED_TRACE(c.name);
    // Each case starts with nothing sent and the tip cleared, since both persist from the previous
    // call.
    hall->sent.clear();
    room->exchangeRefusedTip = false;
    // Coins are stored as 32 unsigned bits, so 0xFFFFFFFF arrives with all bits set; the room must
    // read it as -1 and refuse.
    hall->user.Coins = static_cast<uint32_t>(c.coins);
    room->exchangeRatio = c.ratio;
    room->exchangeDivisor = c.divisor;
    room->exchangeStep = c.step;
    // Base and score go to the own view seat, the only seat SendExchange reads.
    room->baseScore[kOwnView] = c.base;
    seats.score[kOwnView] = c.score;
    room->SendExchange(c.buy, c.toMax);
    // The tip is checked before the sent branch, so refused cases are held to it too.
    EXPECT_EQ(room->exchangeRefusedTip, c.refusedTip);
    if (!c.sent) {
      EXPECT_TRUE(hall->sent.empty());
      continue;
    }
    const SentCommand sent = OnlySent();
    EXPECT_EQ(sent.main, kMainGame);
    EXPECT_EQ(sent.sub, kSubExchange);
    // RecordOf reads the command's bytes back as the record; the unary + on fields here and in the
    // later tests turns each into a plain value for the comparison.
    const ExchangeCommand r = RecordOf<ExchangeCommand>(sent);
    EXPECT_EQ(r.Buy, c.record.Buy);
    EXPECT_EQ(r.BigStep, c.record.BigStep);
    EXPECT_EQ(r.ToMax, c.record.ToMax);
  }
}

// Own chair 1 maps to view seat 4 at this six-chair table. The base of 1000 there uses up all 1000
// coins, while the 0 at index 1 is not read, so the buy is refused with the tip.
TEST_F(SendersTest, ExchangeReadsTheOwnViewSeatOnly) {
  hall->user.Coins = 1000;
  hall->myChair = 1;  // view seat 4
  room->baseScore[1] = 0;
  room->baseScore[4] = 1000;
  room->SendExchange(true, false);
  EXPECT_TRUE(hall->sent.empty());
  EXPECT_TRUE(room->exchangeRefusedTip);
  // Without an own chair there is no seat to read.
  hall->myChair = 0xFFFF;
  room->exchangeRefusedTip = false;
  room->SendExchange(true, false);
  EXPECT_TRUE(hall->sent.empty());
  // Refusing for want of a seat raises no tip, unlike refusing for want of coins.
  EXPECT_FALSE(room->exchangeRefusedTip);
}

// A nonzero counter goes out as it stands (41 goes out as 41), while a counter of 0 goes out as 1.
TEST_F(SendersTest, FireCarriesTheShotAndItsNumber) {
  room->bulletCounter = 0;
  room->SendFire(2, 1.25f, 300, 2, 77);
  FireCommand r = RecordOf<FireCommand>(OnlySent());
  EXPECT_EQ(+r.CannonType, 2);
  EXPECT_EQ(+r.Angle, 1.25f);
  EXPECT_EQ(+r.Bet, 300);
  EXPECT_EQ(+r.Barrels, 2);
  EXPECT_EQ(+r.LockTargetId, 77);
  EXPECT_EQ(+r.BulletNo, 1);
  room->bulletCounter = 41;
  room->SendFire(1, 0, 10, 1, 0);
  r = RecordOf<FireCommand>(OnlySent());
  EXPECT_EQ(+r.BulletNo, 41);
}

// Shots 4 s apart without a target on screen: the notice goes with the first shot more than 10 s after
// the first targetless one, and the count starts again.
TEST_F(SendersTest, NoTargetWatch) {
  // No target is on screen for these shots, so each one is targetless.
  FakeTargets targets;
  room->UseTargets(&targets);
  std::vector<std::vector<uint16_t>> subsPerShot;
  for (uint64_t t : {1000, 5000, 9000, 11000, 13000, 17000, 23000, 28000}) {
    SetClock(t);
    room->SendFire(1, 0, 10, 1, 0);
    std::vector<uint16_t> subs;
    // Each shot's commands are collected and then cleared, so each entry holds only what that one
    // shot sent.
    for (const SentCommand& c : hall->sent) subs.push_back(c.sub);
    hall->sent.clear();
    subsPerShot.push_back(subs);
  }
  const std::vector<uint16_t> fire = {kSubFire};
  const std::vector<uint16_t> fireAndNotice = {kSubFire, kSubNoTarget};
  // 11000 is exactly 10 s after 1000: not yet. 13000 sends; 17000 starts a new count that 28000 ends.
  const std::vector<std::vector<uint16_t>> expected = {fire, fire, fire, fire, fireAndNotice, fire, fire, fireAndNotice};
  EXPECT_EQ(subsPerShot, expected);

  // A target on screen stops the count.
  SetClock(30000);
  // The shot at 30000 starts a count; the shot at 35000 sees a target and clears noTargetSince to
  // 0.
  room->SendFire(1, 0, 10, 1, 0);
  targets.onScreen = 1;
  SetClock(35000);
  room->SendFire(1, 0, 10, 1, 0);
  EXPECT_EQ(room->noTargetSince, 0u);
  targets.onScreen = 0;
  SetClock(45000);
  // 45000 starts a fresh count, so 50000 is only 5 s into it and sends no notice, although it is
  // 20 s after the dropped start at 30000.
  room->SendFire(1, 0, 10, 1, 0);
  hall->sent.clear();
  SetClock(50000);
  room->SendFire(1, 0, 10, 1, 0);
  EXPECT_EQ(OnlySent().sub, kSubFire);
}

// Expected hit sums for one target: whether id 900 is known, its traits, and the multiplier sum,
// region and kind-71 count that the hit record must carry.
struct HitCase {
  const char* name;
  bool found;
  TargetTraits traits;
  uint32_t sum;
  int32_t region;
  uint32_t kind71;
};

// SendHit's arguments map to target id 900, chair 2, bullet number 55, cannon type 6, bet 450,
// barrels 3 and lock target 12. These pass through unchanged; only the three sums vary with the
// target.
TEST_F(SendersTest, HitAsksTheTargetsForItsSums) {
  const HitCase cases[] = {
      {"unknown target", false, {23, false}, 0, 0, 0},
      {"kind 23 takes all", true, {23, true}, 1000, 0, 3},
      {"kind 51 takes its region", true, {51, false}, 301, 1, 3},
      {"kinds 30-39 take their base kind", true, {35, true}, 135, 0, 0},
      {"same kind", true, {7, true}, 207, 0, 0},
      {"plain target", true, {7, false}, 0, 0, 0},
  };
  FakeTargets targets;
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    targets.ready.clear();
    // Only the found cases register id 900, so the unknown case must leave all three sums at 0.
    if (c.found) targets.ready[900] = c.traits;
    room->UseTargets(&targets);
    room->SendHit(900, 2, 55, 6, 450, 3, 12);
    const SentCommand sent = OnlySent();
    EXPECT_EQ(sent.sub, kSubHit);
    const HitCommand r = RecordOf<HitCommand>(sent);
    EXPECT_EQ(+r.Chair, 2);
    EXPECT_EQ(+r.TargetId, 900u);
    EXPECT_EQ(+r.LockTargetId, 12u);
    EXPECT_EQ(+r.CannonType, 6);
    EXPECT_EQ(+r.BulletNo, 55u);
    EXPECT_EQ(+r.Bet, 450);
    EXPECT_EQ(+r.Barrels, 3);
    EXPECT_EQ(+r.VictimMultiplierSum, c.sum);
    EXPECT_EQ(+r.Region, c.region);
    EXPECT_EQ(+r.Kind71Count, c.kind71);
  }
  // Without a target manager the sums stay 0.
  room->UseTargets(nullptr);
  room->SendHit(900, 2, 55, 6, 450, 3, 12);
  EXPECT_EQ(+RecordOf<HitCommand>(OnlySent()).VictimMultiplierSum, 0u);
}

// The special kill request goes out byte for byte as given, and a null request sends nothing.
TEST_F(SendersTest, RecordsPassedThroughGoOutUnchanged) {
  SpecialKillRequest request{};
  request.Chair = 4;
  request.SameKind = 1;
  request.TargetId = 5;
  request.Count = 2;
  request.Ids[0] = 8;
  request.Ids[1] = 9;
  room->SendSpecialKillRequest(&request);
  SentCommand sent = OnlySent();
  EXPECT_EQ(sent.sub, kSubSpecialKillRequest);
  EXPECT_EQ(sent.record, Bytes(request));
  room->SendSpecialKillRequest(nullptr);
  EXPECT_TRUE(hall->sent.empty());

  // The record is only the 32-bit value in little-endian order; the first argument, 3, does not
  // appear in it.
  room->SendNumberTargetHit(3, 0xA1B2C3D4);
  sent = OnlySent();
  EXPECT_EQ(sent.sub, kSubNumberTargetHit);
  EXPECT_EQ(sent.record, (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));

  // The bet record is the own chair as 16 bits (4, 0) followed by the bet as 32 bits: 2500 =
  // 0x09C4 gives C4 09 00 00.
  room->bet = 2500;
  room->SendBet();
  sent = OnlySent();
  EXPECT_EQ(sent.sub, kSubBet);
  EXPECT_EQ(sent.record, (std::vector<uint8_t>{4, 0, 0xC4, 0x09, 0, 0}));
}

// With Rights 0 none of the three commands goes out; Rights 0x1000000 lets all three through.
TEST_F(SendersTest, AdminCommandsNeedTheRights) {
  room->SendAdminCommand(0);
  room->SendListAdminCommand(1234, 2);
  room->SendPenguinSetting(1234, 5, 10000);
  EXPECT_TRUE(hall->sent.empty());

  hall->user.Rights = 0x1000000;
  room->SendAdminCommand(3);
  // The admin record is the one-byte code.
  EXPECT_EQ(OnlySent().record, (std::vector<uint8_t>{3}));
  room->SendListAdminCommand(0x01020304, 1);
  SentCommand sent = OnlySent();
  EXPECT_EQ(sent.sub, kSubListAdmin);
  // The list record is the 32-bit id in little-endian order (0x01020304 gives 4, 3, 2, 1),
  // followed by one byte.
  EXPECT_EQ(sent.record, (std::vector<uint8_t>{4, 3, 2, 1, 1}));
  room->SendPenguinSetting(7, 8, 9);
  sent = OnlySent();
  const PenguinSettingCommand penguin = RecordOf<PenguinSettingCommand>(sent);
  EXPECT_EQ(sent.sub, kSubPenguinSetting);
  EXPECT_EQ(+penguin.GameId, 7u);
  EXPECT_EQ(+penguin.CaptureCount, 8u);
  EXPECT_EQ(+penguin.CaptureProbability, 9u);

  // Without a user record the rights set above no longer count, and nothing goes out.
  hall->hasUser = false;
  room->SendAdminCommand(0);
  room->SendListAdminCommand(1, 0);
  EXPECT_TRUE(hall->sent.empty());
}

// Headless, the confirmation box answers Cancel unless the box setting chooses OK.
TEST_F(SendersTest, StockResetNeedsTheConfirmation) {
  // Code 1 sits behind the confirmation box, and Rights 0x4000 is enough for it.
  hall->user.Rights = 0x4000;
  unsetenv("WINPORT_MESSAGEBOX_ANSWER");
  room->SendAdminCommand(1);
  EXPECT_TRUE(hall->sent.empty());
  setenv("WINPORT_MESSAGEBOX_ANSWER", "ok", 1);
  room->SendAdminCommand(1);
  unsetenv("WINPORT_MESSAGEBOX_ANSWER");
  const SentCommand sent = OnlySent();
  EXPECT_EQ(sent.sub, kSubAdmin);
  EXPECT_EQ(sent.record, (std::vector<uint8_t>{1}));
  // After the box closes, hall messages are no longer held.
  EXPECT_FALSE(room->HallMessagesHeld());
}

TEST_F(SendersTest, WheelResultOnlyForTheOwnChair) {
  // Chair 2 is not the own chair 4, so only the second call sends.
  room->SendWheelResult(2, 3);
  EXPECT_TRUE(hall->sent.empty());
  room->SendWheelResult(kOwnChair, 3);
  const WheelResultCommand r = RecordOf<WheelResultCommand>(OnlySent());
  EXPECT_EQ(+r.Chair, kOwnChair);
  EXPECT_EQ(+r.AwardIndex, 3u);
  // With no own chair, a matching 0xFFFF argument still sends nothing.
  hall->myChair = 0xFFFF;
  room->SendWheelResult(0xFFFF, 3);
  EXPECT_TRUE(hall->sent.empty());
}

// The request needs a zero score on the own view seat and at least one attempt left; its record is
// empty.
TEST_F(SendersTest, ContinueChallengeNeedsAnEmptySeatAndAttempts) {
  room->challengeAttempts = 1;
  seats.score[kOwnView] = 1;
  room->SendContinueChallenge();
  EXPECT_TRUE(hall->sent.empty());
  seats.score[kOwnView] = 0;
  room->challengeAttempts = 0;
  room->SendContinueChallenge();
  EXPECT_TRUE(hall->sent.empty());
  room->challengeAttempts = 2;
  room->SendContinueChallenge();
  const SentCommand sent = OnlySent();
  EXPECT_EQ(sent.sub, kSubContinueChallenge);
  EXPECT_TRUE(sent.record.empty());
  // Chair 6 in the user record lies past chairs 0 to 5 and stops the request, although myChair is
  // still 4.
  hall->user.Chair = 6;
  room->SendContinueChallenge();
  EXPECT_TRUE(hall->sent.empty());
}

// Levels 1 to 3 pass, while 0 and 4 are refused. A level equal to the current one, cannon type 5,
// a busy own seat or a running own wheel also send nothing.
TEST_F(SendersTest, CannonLevelConditions) {
  struct Case {
    const char* name;
    int32_t level, current, type;
    bool busy, wheel;
    bool sent;
  } cases[] = {
      {"a new level", 2, 1, 3, false, false, true},
      {"the same level", 2, 2, 3, false, false, false},
      {"level 0", 0, 1, 1, false, false, false},
      {"level 4", 4, 1, 1, false, false, false},
      {"energy cannon", 2, 1, 5, false, false, false},
      {"busy seat", 2, 1, 1, true, false, false},
      {"own wheel runs", 2, 1, 1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    room->cannonLevel = c.current;
    room->cannonType = c.type;
    seats.busy[kOwnView] = c.busy;
    room->wheelRunning = c.wheel;
    room->SendCannonLevel(c.level);
    if (!c.sent) {
      EXPECT_TRUE(hall->sent.empty());
      continue;
    }
    const CannonLevelCommand r = RecordOf<CannonLevelCommand>(OnlySent());
    EXPECT_EQ(+r.Chair, kOwnChair);
    EXPECT_EQ(+r.Level, c.level);
    // Sending leaves room->cannonLevel as it was, so the request does not change the local level.
    EXPECT_EQ(room->cannonLevel, c.current);
  }
}

// Nothing of group 100 goes out while the own user looks on or without a channel.
TEST_F(SendersTest, LookersOnSendNothing) {
  // Rights 0x4000, ample coins, a zero score with one attempt and an OK answer let the batch send
  // 15 commands before looking on is switched on.
  hall->user.Rights = 0x4000;
  hall->user.Coins = 1000000;
  seats.score[kOwnView] = 0;
  room->challengeAttempts = 1;
  setenv("WINPORT_MESSAGEBOX_ANSWER", "ok", 1);
  auto sendAll = [](GameRoom* r) {
    r->SendExchange(true, false);
    r->SendBet();
    r->SendFire(1, 0, 10, 1, 0);
    r->SendHit(1, 4, 1, 1, 10, 1, 0);
    gamecmd::SpecialKillRequest request{};
    r->SendSpecialKillRequest(&request);
    r->SendNumberTargetHit(4, 1);
    r->SendAdminCommand(0);
    r->SendAdminCommand(1);
    r->SendListAdminCommand(1, 0);
    r->SendPenguinSetting(1, 1, 1);
    r->SendWheelResult(kOwnChair, 1);
    r->SendContinueChallenge();
    r->SendCannonLevel(2);
    r->SendGameCommand(kSubConfigUpdate);
    gamecmd::LockCommand lock{};
    r->SendGameData(kSubLock, &lock, sizeof lock);
  };
  sendAll(room.get());
  EXPECT_EQ(hall->sent.size(), 15u);

  hall->sent.clear();
  hall->lookon = true;
  sendAll(room.get());
  EXPECT_TRUE(hall->sent.empty());
  // SendGameCommand reports the refusal by returning false.
  EXPECT_FALSE(room->SendGameCommand(kSubConfigUpdate));

  // A room with seats but no channel must get through every sender without sending, and must
  // refuse the game command.
  TestRoom alone(nullptr);
  alone.UseSeats(&seats);
  sendAll(&alone);
  EXPECT_FALSE(alone.SendGameCommand(kSubConfigUpdate));
  unsetenv("WINPORT_MESSAGEBOX_ANSWER");
}

}  // namespace
