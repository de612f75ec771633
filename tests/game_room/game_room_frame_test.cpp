// The game's frame driven by key and mouse scripts on the recording fake engine, over a recording hall
// channel and an injected clock: bets, exchanges, aiming and firing, auto-fire, lock and function keys,
// the seat under the mouse, and the ends of the program.

#include <cstdlib>
#include <memory>

#include "game/room/bet_steps.h"
#include "game/seats/bullet_manager.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "kit/text/text_input_field.h"
#include "tests/game_room/room_fixture.h"
#include "tests/support/fake_engine.h"
#include "platform/win/winapi.h"

using namespace gamecmd;

namespace {

constexpr uint16_t kOwnChair = 4;  // bottom row: view seat 4, anchored at (670, 681) on a 1366 x 768 screen
constexpr uint16_t kOwnSeat = 4;
constexpr float kAnchorX = 670, kAnchorY = 681;
// The own seat's score from the scene; the score tests compute their expected values from it.
constexpr int64_t kStartScore = 100000;

// Lets a test switch the window's active state, which auto-fire checks, and makes CloseGame do
// nothing.
class FrameRoom : public GameRoom {
 public:
  explicit FrameRoom(std::unique_ptr<HallChannel> channel) : GameRoom(std::move(channel)) {}
  bool GameWindowActive() override { return windowActive; }
  void CloseGame() override {}
  bool windowActive = true;
};

// Reports a user only at view seats 0 to 5 marked in seated, all sharing one user record; the
// info-seat test uses this to tell occupied seats from empty ones.
class OccupiedHall : public RecordingHall {
 public:
  UserRecord* GetUserAtViewChair(uint16_t seat) override { return seat < 6 && seated[seat] ? &user : nullptr; }
  bool seated[6] = {};
};

class FrameTest : public ::testing::Test {
 protected:
  // Each test starts from a played scene: screen 1366 × 768, clock at 1000 ms, own chair 4 with
  // score 100000 and 1000000 coins, the mouse straight above the cannon anchor, and nothing sent.
  // Tests with several cases call SetUp again to get a fresh room for each.
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    FakeNowMs() = 1000;
    // The room's millisecond clock now reads FakeNowMs, so tests move time only by setting it;
    // TearDown removes the hook again.
    SetMillisecondClockForTesting(&FakeClock);
    auto channel = std::make_unique<OccupiedHall>();
    hall = channel.get();
    hall->myChair = kOwnChair;
    hall->user.Chair = kOwnChair;
    hall->user.Coins = 1000000;
    room = std::make_unique<FrameRoom>(std::move(channel));
    room->gameCommandsAccepted = true;
    SceneRecord scene{};
    scene.Version = kSceneVersion;
    scene.Score[kOwnChair] = kStartScore;
    // OnScene must accept the record, which carries kSceneVersion; the scene start is kept in
    // sceneTime for the 90-second tests.
    ASSERT_TRUE(room->OnScene(100, false, &scene, sizeof scene));
    sceneTime = FakeNowMs();
    FakeNowMs() += 300;  // the first shot may go
    panel = room->GetCannonPanel();
    // x equals the anchor's x, so the first aim runs straight up from (670, 681) towards y = 300.
    fake.SetMousePos(kAnchorX, 300);
    hall->sent.clear();
  }
  void TearDown() override {
    // The room is destroyed while the clock hook is still set, and the message box answer is
    // cleared so that no case's answer reaches another test.
    room.reset();
    SetMillisecondClockForTesting(nullptr);
    unsetenv("WINPORT_MESSAGEBOX_ANSWER");
  }

  // One frame `ms` after the last; the keys pressed before it went down in it.
  bool Step(uint64_t ms = 33) {
    // The clock moves by ms while Frame always gets 0.033 s, so the timing checks in these tests
    // rest on the clock alone.
    FakeNowMs() += ms;
    const bool ends = room->Frame(0.033f);
    fake.NextInputFrame();
    return ends;
  }
  // Step(0) keeps the frame at exactly `at`, which the 90-second tests need to land one
  // millisecond before the limit.
  bool StepTo(uint64_t at) {
    FakeNowMs() = at;
    return Step(0);
  }
  // The key is down for exactly one frame, so actions that fire on key-down run once.
  bool Press(int key) {
    fake.PressKey(key);
    const bool ends = Step();
    fake.ReleaseKey(key);
    return ends;
  }

  // Collects without clearing, so counts grow across steps until a test clears hall->sent.
  std::vector<SentCommand> Take(uint16_t sub) {
    std::vector<SentCommand> taken;
    for (const SentCommand& sent : hall->sent)
      if (sent.sub == sub) taken.push_back(sent);
    return taken;
  }
  size_t Shots() { return Take(kSubFire).size(); }

  FakeEngine& fake = FakeEngine::Get();
  OccupiedHall* hall = nullptr;
  std::unique_ptr<FrameRoom> room;
  CannonPanel* panel = nullptr;
  uint64_t sceneTime = 0;
};

// ---- The bet ladder ----

TEST(BetSteps, UpAndDownTables) {
  struct Step {
    int32_t from, to;
  };
  // Up steps are 1 below 10, 25 from 10 to 499, 100 from 500 to 999 and 1000 from 1000 on, capped
  // at the maximum: 9500 + 1000 = 10500 becomes 9900.
  const Step up[] = {{9, 10}, {10, 35}, {499, 524}, {500, 600}, {999, 1099}, {1000, 2000}, {9500, 9900}};
  for (const Step& s : up) {
    // Starts true, so the call must clear it.
    bool wrapped = true;
    EXPECT_EQ(s.to, BetStepUp(s.from, 1, 9900, &wrapped)) << s.from;
    EXPECT_FALSE(wrapped);
  }
  bool wrapped = false;
  // At the maximum the next step wraps to the minimum and reports the wrap.
  EXPECT_EQ(1, BetStepUp(9900, 1, 9900, &wrapped));
  EXPECT_TRUE(wrapped);
  // One below INT32_MAX steps to the maximum without overflowing.
  EXPECT_EQ(INT32_MAX, BetStepUp(INT32_MAX - 1, 1, INT32_MAX, &wrapped));

  // Down steps are 1 up to 10, 25 from 11 to 500, 100 from 501 to 1000 and 1000 above that. A
  // result below the minimum becomes the minimum: 11 - 25 = -14 gives 1, or 100 with minimum 100.
  // The minimum itself wraps to the maximum.
  const Step down[] = {{10, 9}, {11, 1}, {500, 475}, {501, 401}, {1000, 900}, {1001, 1}, {1, 9900}};
  for (const Step& s : down) EXPECT_EQ(s.to, BetStepDown(s.from, 1, 9900)) << s.from;
  EXPECT_EQ(100, BetStepDown(11, 100, 9900));
}

TEST(BetSteps, CannonTypesAndAffordableBets) {
  // The bet picks the type: below 200 type 1, 200 to 699 type 2, 700 and up type 3. A current type
  // of 7 gives 5 at bet 100.
  EXPECT_EQ(1, CannonTypeForBet(1, 199));
  EXPECT_EQ(2, CannonTypeForBet(3, 200));
  EXPECT_EQ(2, CannonTypeForBet(1, 699));
  EXPECT_EQ(3, CannonTypeForBet(2, 700));
  EXPECT_EQ(5, CannonTypeForBet(7, 100));  // the energy cannon keeps its group

  // The score's share per barrel is rounded down: 999 to 900 on hundreds, and 250 / 3 = 83 to 75
  // on twenty-fives. A share of 5 gives 1 with minimum 1, and the minimum of 10 with minimum 10.
  EXPECT_EQ(250, AffordableBet(250, 1, 1));
  EXPECT_EQ(900, AffordableBet(999, 1, 1));
  EXPECT_EQ(1, AffordableBet(5, 1, 1));  // below 10 the step is 1000
  EXPECT_EQ(10, AffordableBet(5, 1, 10));
  EXPECT_EQ(75, AffordableBet(250, 3, 1));  // three barrels share the score
  // ShotCost multiplies in 64 bits, so INT32_MAX × 3 does not wrap.
  EXPECT_EQ(INT64_C(3) * INT32_MAX, ShotCost(INT32_MAX, 3));
}

// ---- Bets ----

TEST_F(FrameTest, ArrowKeysStepTheBetShowItAndSendIt) {
  // The scene left the bet at 1000. One step up makes 2000, which needs cannon type 3; the room
  // and the panel both show it, and the bet goes out for chair 4.
  Press(VK_UP);
  EXPECT_EQ(2000, room->bet);
  EXPECT_EQ(3, room->cannonType);
  EXPECT_EQ(3, panel->GetCannonType(kOwnSeat));
  auto bets = Take(kSubBet);
  ASSERT_EQ(1u, bets.size());
  EXPECT_EQ(kOwnChair, +RecordOf<BetCommand>(bets[0]).Chair);
  EXPECT_EQ(2000, +RecordOf<BetCommand>(bets[0]).Bet);

  hall->sent.clear();
  room->bet = 600;
  // 600 - 100 = 500, which falls back to cannon type 2.
  Press(VK_DOWN);
  EXPECT_EQ(500, room->bet);
  EXPECT_EQ(2, room->cannonType);
  ASSERT_EQ(1u, Take(kSubBet).size());
  EXPECT_EQ(500, +RecordOf<BetCommand>(Take(kSubBet)[0]).Bet);
}

// At the maximum 2000, up wraps to 1 and raises the limit tip, and the next up (to 2) drops it.
// Down from 1 wraps to 2000.
TEST_F(FrameTest, TheBetWrapsAtTheLimitsWithTheTip) {
  room->maxBet = 2000;
  room->bet = 2000;
  room->betLimitTipValue = 1;
  Press(VK_UP);
  EXPECT_EQ(1, room->bet);
  EXPECT_TRUE(room->betLimitTip);
  Press(VK_UP);
  EXPECT_EQ(2, room->bet);
  EXPECT_FALSE(room->betLimitTip);
  room->bet = 1;
  Press(VK_DOWN);
  EXPECT_EQ(2000, room->bet);
}

TEST_F(FrameTest, RefusedBetChangesLeaveTheBetAndLetTheExchangeKeysAct) {
  struct Refusal {
    const char* name;
    void (*apply)(FrameRoom*, CannonPanel*);
  } refusals[] = {
      {"busy seat", [](FrameRoom*, CannonPanel* p) { p->busy[kOwnSeat] = 1; }},
      {"energy cannon", [](FrameRoom* r, CannonPanel*) { r->cannonType = 5; }},
      {"bet locked", [](FrameRoom* r, CannonPanel*) { r->betChangeBlocked = true; }},
      {"wheel running", [](FrameRoom* r, CannonPanel*) { r->wheelRunning = true; }},
  };
  // Each refusal gets a fresh room through SetUp. All three keys go down in one frame, and the
  // refused arrows must not keep the left arrow's sell from going out.
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    SetUp();
    refusal.apply(room.get(), panel);
    fake.PressKey(VK_UP);
    fake.PressKey(VK_DOWN);
    fake.PressKey(VK_LEFT);
    Step();
    EXPECT_EQ(1000, room->bet);
    EXPECT_TRUE(Take(kSubBet).empty());
    EXPECT_EQ(1u, Take(kSubExchange).size());  // the sell
    fake.ReleaseKey(VK_UP);
    fake.ReleaseKey(VK_DOWN);
    fake.ReleaseKey(VK_LEFT);
    // The room is released before the next SetUp builds another.
    room.reset();
  }
}

TEST_F(FrameTest, AHeldRightButtonRaisesTheBetOncePerPress) {
  // The button is held, not pressed, so the second step still sees it down and must not raise the
  // bet again.
  fake.HoldKey(VK_RBUTTON, true);
  Step();
  Step();
  EXPECT_EQ(2000, room->bet);
  fake.HoldKey(VK_RBUTTON, false);
  Step();
  fake.HoldKey(VK_RBUTTON, true);
  Step();
  EXPECT_EQ(3000, room->bet);

  // While the bet may not change the latch stays clear: the bet rises once the refusal ends.
  fake.HoldKey(VK_RBUTTON, false);
  Step();
  // Pressed while the wheel runs: the bet does not rise, and the press is not used up, so the bet
  // rises once the wheel stops with the button still held.
  room->wheelRunning = true;
  fake.HoldKey(VK_RBUTTON, true);
  Step();
  EXPECT_EQ(3000, room->bet);
  room->wheelRunning = false;
  Step();
  Step();
  EXPECT_EQ(4000, room->bet);
  // One bet command for each raise: 2000, 3000 and 4000.
  EXPECT_EQ(3u, Take(kSubBet).size());
}

// ---- Exchanges ----

TEST_F(FrameTest, ExchangeKeysSellAndBuy) {
  Press(VK_LEFT);
  auto sells = Take(kSubExchange);
  ASSERT_EQ(1u, sells.size());
  EXPECT_EQ(0, +RecordOf<ExchangeCommand>(sells[0]).Buy);

  hall->sent.clear();
  // sellBlocked stops the sell key.
  room->sellBlocked = true;
  Press(VK_LEFT);
  EXPECT_TRUE(hall->sent.empty());

  fake.PressKey(VK_LEFT);
  fake.PressKey(VK_RIGHT);  // with the left arrow down the right one is not looked at
  Step();
  EXPECT_TRUE(hall->sent.empty());
}

TEST_F(FrameTest, AHeldRightArrowBuysThenBuysToTheMaximumEvery1200Ms) {
  fake.PressKey(VK_RIGHT);
  Step(1);
  auto buys = Take(kSubExchange);
  ASSERT_EQ(1u, buys.size());
  EXPECT_EQ(1, +RecordOf<ExchangeCommand>(buys[0]).Buy);
  EXPECT_EQ(0, +RecordOf<ExchangeCommand>(buys[0]).ToMax);
  // 1199 ms after the first buy nothing more goes out; at 1200 ms the to-maximum buy does.
  Step(1199);
  EXPECT_EQ(1u, Take(kSubExchange).size());
  Step(1);
  buys = Take(kSubExchange);
  ASSERT_EQ(2u, buys.size());
  EXPECT_EQ(1, +RecordOf<ExchangeCommand>(buys[1]).ToMax);
  Step(1);  // a new wait starts with this frame
  Step(1199);
  EXPECT_EQ(2u, Take(kSubExchange).size());
  Step(1);
  EXPECT_EQ(3u, Take(kSubExchange).size());

  // Releasing the arrow stops the repeats.
  fake.ReleaseKey(VK_RIGHT);
  Step(5000);
  EXPECT_EQ(3u, Take(kSubExchange).size());
}

TEST_F(FrameTest, ExchangesWithADivisorOf0SendNothing) {
  // With divisor 0 neither the buy key nor the sell key sends anything.
  room->exchangeDivisor = 0;
  Press(VK_RIGHT);
  Press(VK_LEFT);
  EXPECT_TRUE(hall->sent.empty());
}

// ---- Aim and fire ----

TEST_F(FrameTest, AHeldLeftButtonFiresEvery300MsAndPaysForEachShot) {
  room->bulletSpeed[1] = 10;
  fake.HoldKey(VK_LBUTTON, true);
  Step();
  ASSERT_EQ(1u, Shots());
  ASSERT_EQ(1u, room->GetBulletManager()->Bullets().size());  // the own bullet flies at once
  const FireCommand first = RecordOf<FireCommand>(Take(kSubFire)[0]);
  EXPECT_EQ(1, +first.CannonType);
  EXPECT_EQ(1000, +first.Bet);
  EXPECT_EQ(1, +first.Barrels);
  EXPECT_EQ(1, +first.BulletNo);
  EXPECT_EQ(0, +first.LockTargetId);
  // The angle runs from the mouse at (670, 300) to the anchor, through HeadingAngle.
  EXPECT_FLOAT_EQ(HeadingAngle(kAnchorX, 300, kAnchorX, kAnchorY), +first.Angle);
  // Each shot takes bet × barrels off the score at once, here 1000.
  EXPECT_EQ(kStartScore - 1000, panel->GetScore(kOwnSeat));

  // Shots repeat 300 ms apart: none 299 ms after the first, and the second at 300 ms.
  Step(299);
  EXPECT_EQ(1u, Shots());
  Step(1);
  ASSERT_EQ(2u, Shots());
  EXPECT_EQ(2, +RecordOf<FireCommand>(Take(kSubFire)[1]).BulletNo);

  // Level 3 fires three barrels, so this shot costs 3 × 1000 and the total reaches 1000 + 1000 +
  // 3000 = 5000.
  room->cannonLevel = 3;
  Step(300);
  ASSERT_EQ(3u, Shots());
  EXPECT_EQ(3, +RecordOf<FireCommand>(Take(kSubFire)[2]).Barrels);
  EXPECT_EQ(kStartScore - 5000, panel->GetScore(kOwnSeat));
}

TEST_F(FrameTest, SpaceFiresAndTheCounterStartsAgainAt1AfterItsLargestValue) {
  // After INT32_MAX the next number is 1, not a wrapped negative value, and the shot carries it.
  room->bulletCounter = INT32_MAX;
  fake.HoldKey(VK_SPACE, true);
  Step();
  ASSERT_EQ(1u, Shots());
  EXPECT_EQ(1, room->bulletCounter);
  EXPECT_EQ(1, +RecordOf<FireCommand>(Take(kSubFire)[0]).BulletNo);
}

TEST_F(FrameTest, TheScoreDecidesTheShot) {
  struct Case {
    const char* name;
    int64_t score;
    int32_t bet, barrels, minBet;
    bool fires;
    int32_t betAfter;
  } cases[] = {
      {"no score", 0, 1000, 1, 1, false, 1000},
      {"the bet falls to the score", 250, 300, 1, 1, true, 250},
      {"below 10 the bet falls to the minimum", 5, 10, 1, 1, true, 1},
      {"a minimum above the score", 5, 10, 1, 10, false, 10},
      {"three barrels share the score", 250, 300, 3, 1, true, 75},
      {"a bet above the maximum falls to the minimum", 100000, 20000, 1, 5, true, 5},
  };
  // Each case rebuilds the room and brings the own score to c.score by adding its difference from
  // 100000. A bet above the score falls to it, and three barrels share it (250 / 3 gives 75). A
  // share below 10 falls to the minimum, a minimum above the score blocks the shot, and a bet
  // above maxBet 9900 falls to the minimum. None of these changes sends a bet command; only the
  // shot carries the new bet.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    panel->AddScore(kOwnSeat, c.score - kStartScore);
    room->bet = c.bet;
    room->cannonLevel = c.barrels;
    room->minBet = c.minBet;
    room->maxBet = 9900;
    fake.HoldKey(VK_LBUTTON, true);
    Step();
    EXPECT_EQ(c.fires ? 1u : 0u, Shots());
    EXPECT_EQ(c.betAfter, room->bet);
    EXPECT_TRUE(Take(kSubBet).empty());
    if (c.fires) {
      EXPECT_EQ(c.betAfter, +RecordOf<FireCommand>(Take(kSubFire)[0]).Bet);
    }
    fake.HoldKey(VK_LBUTTON, false);
    room.reset();
  }
}

TEST_F(FrameTest, NoShotWhileTheLinkLooksDeadAndLaggingBlocksFire) {
  // A link that looks dead does not hold fire on its own; once blockFireWhenLagging is set as
  // well, the shot due 300 ms later does not go.
  room->linkLooksDead = true;
  fake.HoldKey(VK_LBUTTON, true);
  Step();
  EXPECT_EQ(1u, Shots());
  room->blockFireWhenLagging = true;
  Step(300);
  EXPECT_EQ(1u, Shots());
}

TEST_F(FrameTest, AMouseBehindTheSeatIsMovedOntoTheFieldAndTheCannonStillFires) {
  // y = 760 lies below the anchor at 681. The shot aims as if the mouse were at y = 671, ten
  // pixels above the anchor, with x kept at 900.
  fake.SetMousePos(900, 760);
  fake.HoldKey(VK_LBUTTON, true);
  Step();
  ASSERT_EQ(1u, Shots());
  EXPECT_FLOAT_EQ(HeadingAngle(900, kAnchorY - 10, kAnchorX, kAnchorY), +RecordOf<FireCommand>(Take(kSubFire)[0]).Angle);
}

TEST_F(FrameTest, ALockAimsTheCannonAndRidesWithTheShot) {
  LockDisplay* locks = room->GetLockDisplay();
  // Lock 77 on the own seat with a line to (200, 200). The shot aims at the point GetLockPoint
  // reports, not at the mouse, and carries the lock id.
  locks->lockId[kOwnSeat] = 77;
  locks->SetLine(kOwnSeat, 200, 200);
  PathPoint2 lockPoint{};
  locks->GetLockPoint(&lockPoint, kOwnSeat);
  fake.HoldKey(VK_LBUTTON, true);
  Step();
  ASSERT_EQ(1u, Shots());
  const FireCommand shot = RecordOf<FireCommand>(Take(kSubFire)[0]);
  EXPECT_EQ(77, +shot.LockTargetId);
  EXPECT_FLOAT_EQ(HeadingAngle(lockPoint.x, lockPoint.y, kAnchorX, kAnchorY), +shot.Angle);
}

TEST_F(FrameTest, F10TogglesAutoFireWhichShootsOnlyWhileTheWindowIsActive) {
  // Turning auto-fire on shoots in the same frame, and it repeats every 300 ms.
  Press(VK_F10);
  EXPECT_TRUE(room->autoFire);
  EXPECT_EQ(1u, Shots());
  Step(300);
  EXPECT_EQ(2u, Shots());
  // With the window inactive, two more 300 ms waits pass without a shot.
  room->windowActive = false;
  Step(300);
  Step(300);
  EXPECT_EQ(2u, Shots());
  room->windowActive = true;
  // The frame that turns auto-fire off fires nothing, and neither does the next.
  Press(VK_F10);
  EXPECT_FALSE(room->autoFire);
  Step(300);
  EXPECT_EQ(2u, Shots());
}

TEST_F(FrameTest, NothingIsPlayedBeforeTheSceneOrByOneWhoLooksOn) {
  // A looker-on with the left button held and the up arrow and F1 pressed sends nothing and keeps
  // the bet.
  hall->lookon = true;
  fake.HoldKey(VK_LBUTTON, true);
  Press(VK_UP);
  Press(VK_F1);
  EXPECT_TRUE(hall->sent.empty());
  EXPECT_EQ(1000, room->bet);

  hall->lookon = false;
  // Before the scene is ready, keys do nothing either.
  room->sceneReady = false;
  Press(VK_UP);
  EXPECT_TRUE(hall->sent.empty());
}

TEST_F(FrameTest, KeysTypedIntoATextFieldAreNoGameKeys) {
  // The text field needs a real window behind the engine. If the STATIC class yields none, a class
  // of its own is registered with DefWindowProcA.
  HWND window = CreateWindowExA(0, "STATIC", "engine", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  if (!window) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "FrameTestWindow";
    RegisterClassA(&windowClass);
    window = CreateWindowExA(0, "FrameTestWindow", "engine", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  }
  ASSERT_NE(nullptr, window);
  fake.SetWindow(window);
  auto field = std::make_unique<TextInputField>(220, 0xFF3A3A2C, "宋体", 14, true, false, true);
  // While the field has the focus, space, S, Q and the arrows all go to it: nothing is sent and
  // the bet stays at 1000.
  field->SetFocus();
  for (int key : {VK_SPACE, int{'S'}, int{'Q'}, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) fake.PressKey(key);
  Step();
  EXPECT_TRUE(hall->sent.empty());
  EXPECT_EQ(1000, room->bet);

  field.reset();  // no field has the focus any more
  fake.HoldKey(VK_SPACE, true);
  // 300 ms later, with no field focused, the held space fires.
  Step(300);
  EXPECT_EQ(1u, Shots());
}

// ---- Lock and function keys ----

TEST_F(FrameTest, LockKeysAskTheServerUnlessLockModeIsOn) {
  // S asks for a lock (Unlock 0) and Q for an unlock (Unlock 1), both for chair 4.
  Press('S');
  Press('Q');
  auto locks = Take(kSubLock);
  ASSERT_EQ(2u, locks.size());
  EXPECT_EQ(kOwnChair, +RecordOf<LockCommand>(locks[0]).Chair);
  EXPECT_EQ(0, +RecordOf<LockCommand>(locks[0]).Unlock);
  EXPECT_EQ(1, +RecordOf<LockCommand>(locks[1]).Unlock);

  hall->sent.clear();
  // In lock mode the keys act locally. Q clears the seat's lock id and kind, and S finds nothing
  // to lock. Lock mode stays on and no request goes out.
  room->lockModeOn = true;
  LockDisplay* display = room->GetLockDisplay();
  display->lockId[kOwnSeat] = 12;
  display->lockKind[kOwnSeat] = 20;
  Press('Q');
  EXPECT_EQ(0, display->lockId[kOwnSeat]);
  EXPECT_EQ(LockDisplay::kNoKind, display->lockKind[kOwnSeat]);
  Press('S');  // no target to lock on
  EXPECT_EQ(0, display->lockId[kOwnSeat]);
  EXPECT_TRUE(room->lockModeOn);
  EXPECT_TRUE(hall->sent.empty());
}

TEST_F(FrameTest, FunctionKeysNeedRightsAndOnlyTheFirstKeyDownActs) {
  // A sub of 0 means nothing may be sent; a code of -1 means the record is not read as an
  // AdminCommand.
  struct Case {
    const char* name;
    std::vector<int> keys;
    uint32_t rights;
    const char* answer;
    uint16_t sub;  // 0: nothing sent
    int code;
  } cases[] = {
      {"F1 with rights", {VK_F1}, kAdminRightsMask, nullptr, kSubAdmin, 0},
      {"F1 without rights", {VK_F1}, 0, nullptr, 0, 0},
      {"F1 wins over F4", {VK_F4, VK_F1}, kAdminRightsMask, nullptr, kSubAdmin, 0},
      {"F4 keeps S from acting", {VK_F4, 'S'}, 0, nullptr, 0, 0},
      {"F2 confirmed", {VK_F2}, 0x4000, "ok", kSubAdmin, 1},
      {"F2 cancelled", {VK_F2}, 0x4000, "cancel", 0, 0},
      {"F3", {VK_F3}, 0x10000, nullptr, kSubAdmin, 2},
      {"F6", {VK_F6}, 0x100000, nullptr, kSubAdmin, 3},
      {"F5 without rights keeps F6 from acting", {VK_F5, VK_F6}, 0, nullptr, 0, 0},
      {"F7 confirmed", {VK_F7}, 0x1000000, "ok", kSubConfigUpdate, -1},
      {"F7 cancelled", {VK_F7}, 0x1000000, "cancel", 0, 0},
      {"F7 without rights", {VK_F7}, 0, "ok", 0, 0},
      {"F8 confirmed", {VK_F8}, kAdminRightsMask, "ok", kSubAdmin, 4},
      {"F8 cancelled", {VK_F8}, kAdminRightsMask, "cancel", 0, 0},
      {"F12 without a chat window", {VK_F12}, kAdminRightsMask, nullptr, 0, 0},
  };
  // All keys of a case go down in one frame. The frame acts on the first of them it checks, even
  // one that does nothing for lack of rights: F1 is checked before F4, F4 before S, and F5 before
  // F6. F2, F7 and F8 go through the confirmation box, so their cases name the answer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hall->sent.clear();
    hall->user.Rights = c.rights;
    // The answer is set only for cases that name one, and is removed after each step.
    if (c.answer) setenv("WINPORT_MESSAGEBOX_ANSWER", c.answer, 1);
    for (int key : c.keys) fake.PressKey(key);
    Step();
    for (int key : c.keys) fake.ReleaseKey(key);
    unsetenv("WINPORT_MESSAGEBOX_ANSWER");
    if (c.sub == 0) {
      EXPECT_TRUE(hall->sent.empty());
      continue;
    }
    ASSERT_EQ(1u, hall->sent.size());
    EXPECT_EQ(c.sub, hall->sent[0].sub);
    if (c.code >= 0) {
      EXPECT_EQ(c.code, RecordOf<AdminCommand>(hall->sent[0]).Code);
    }
  }
}

// ---- The seat under the mouse ----

TEST_F(FrameTest, TheInfoSeatIsTheOccupiedSeatUnderTheMouseElseTheOwnOne) {
  // With no seated seat under the mouse, the info seat is the own seat 4.
  Step();
  EXPECT_EQ(kOwnSeat, room->infoSeat);
  fake.SetMousePos(215 + 49, 681 - 50);  // inside seat 5's box
  Step();
  EXPECT_EQ(kOwnSeat, room->infoSeat);  // nobody sits there
  // Once seat 5 is occupied, the same mouse position selects it.
  hall->seated[5] = true;
  Step();
  EXPECT_EQ(5, room->infoSeat);
  fake.SetMousePos(215 + 50, 681);  // the box's right edge is outside
  Step();
  EXPECT_EQ(kOwnSeat, room->infoSeat);
}

// ---- The ends of the program ----

TEST_F(FrameTest, NinetySecondsWithoutAShotEndTheProgram) {
  // StepTo lands 33 ms before sceneTime + 89999, so the next Step falls one millisecond short of
  // 90 s.
  EXPECT_FALSE(StepTo(sceneTime + 89999 - 33));
  EXPECT_EQ(0, hall->shutdowns);
  fake.HoldKey(VK_LBUTTON, true);
  EXPECT_FALSE(Step(33));  // a shot starts the wait again
  EXPECT_EQ(1u, Shots());
  fake.HoldKey(VK_LBUTTON, false);
  // 89999 ms after that shot the program still runs. At 90000 Frame returns true and asks the hall
  // once for a shutdown.
  EXPECT_FALSE(Step(89999));
  EXPECT_TRUE(Step(1));
  EXPECT_EQ(1, hall->shutdowns);
}

TEST_F(FrameTest, ALookerOnIsEndedNinetySecondsAfterTheSceneStart) {
  // A looker-on cannot shoot, so its 90 s run from the scene start: still running at 89999, ended
  // at 90000.
  hall->lookon = true;
  EXPECT_FALSE(StepTo(sceneTime + 89999));
  EXPECT_TRUE(Step(1));
  EXPECT_EQ(1, hall->shutdowns);
}

TEST_F(FrameTest, AMatchCountdownAndAnExitRequestEndTheProgram) {
  // The countdown ends the program once 5000 ms have passed since matchEndStart, not at 4999.
  room->matchEndCountdown = true;
  room->matchEndStart = static_cast<uint32_t>(FakeNowMs());
  room->matchEndDuration = 5000;
  EXPECT_FALSE(Step(4999));
  EXPECT_TRUE(Step(1));
  EXPECT_EQ(1, hall->shutdowns);

  room->matchEndCountdown = false;
  // With the countdown off, an exit request ends the program on the very next frame, which is the
  // second shutdown.
  room->exitRequested = true;
  EXPECT_TRUE(Step());
  EXPECT_EQ(2, hall->shutdowns);
}

TEST_F(FrameTest, PingsEveryTwoSecondsOnceTheFirstHasGone) {
  room->startClock = std::make_unique<uint32_t>(0);  // the channel has started the game clock
  // While lastPingTime keeps its starting value, no ping goes out, even after 5 s.
  Step(5000);
  EXPECT_TRUE(Take(kSubPing).empty());
  // Once lastPingTime holds a time, pings follow exactly 2000 ms apart.
  room->lastPingTime = static_cast<uint32_t>(FakeNowMs());
  Step(1999);
  EXPECT_TRUE(Take(kSubPing).empty());
  Step(1);
  EXPECT_EQ(1u, Take(kSubPing).size());
  Step(1999);
  Step(1);
  EXPECT_EQ(2u, Take(kSubPing).size());
}

TEST_F(FrameTest, TheIdleWarningCountsDownFromSixtySeconds) {
  // The digits are 11 frames of 20 × 24 in a texture 220 pixels wide, so a quad's left texture
  // coordinate × 220 / 20 gives its frame, which is the digit.
  fake.AddImage("hud.png", 220, 24);
  const HTEXTURE texture = fake.Texture_Load("hud.png");
  EngineSprite tip(texture, 0, 0, 100, 20);
  EngineAnimation digits(texture, 11, 1, 0, 0, 20, 24);
  room->hud.idleLeaveTip = &tip;
  room->hud.userScoreDigits = &digits;
  struct Case {
    int64_t idle;
    size_t quads;
    int digit;
  } cases[] = {{60000, 0, -1}, {60001, 3, 2}, {89999, 2, 0}, {90000, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idle);
    // Idle time is measured from lastShotClock.
    FakeNowMs() = static_cast<uint64_t>(room->lastShotClock + c.idle);
    fake.ClearDrawing();
    room->Render(1, 1);
    std::vector<hgeQuad> drawn;
    for (const hgeQuad& q : fake.Quads())
      if (q.tex == texture) drawn.push_back(q);
    ASSERT_EQ(c.quads, drawn.size());
    if (c.quads == 0) continue;
    EXPECT_FLOAT_EQ(683, drawn[0].v[0].x);  // the tip, unscaled, at the middle
    EXPECT_FLOAT_EQ(384, drawn[0].v[0].y);
    // The digits end at 130 pixels right of the middle, the most significant drawn last.
    EXPECT_EQ(c.digit, static_cast<int>(drawn.back().v[0].tx * 220 / 20 + 0.5f));
  }
}

// ---- The scene start on the seats ----

TEST_F(FrameTest, TheSceneGivesEverySeatItsScoreAndTheDefaultBet) {
  // Own chair 1 and a default bet of 650 with minimum 10 drive this second scene. The 77 added to
  // seat 2 beforehand must not survive, since the scene sets each score outright.
  room->minBet = 10;
  room->defaultBet = 650;
  SceneRecord scene{};
  scene.Version = kSceneVersion;
  for (int c = 0; c < 6; ++c) scene.Score[c] = 1000 * (c + 1);
  panel->AddScore(2, 77);
  hall->myChair = 1;  // the top row turns: chair c is view seat (c + 3) mod 6
  ASSERT_TRUE(room->OnScene(0, false, &scene, sizeof scene));
  for (uint16_t chair = 0; chair < 6; ++chair) {
    const uint16_t seat = static_cast<uint16_t>((chair + 3) % 6);
    // Chair 5 lands on view seat (5 + 3) mod 6 = 2 and must show 6000, not 6077.
    EXPECT_EQ(1000 * (chair + 1), panel->GetScore(seat)) << chair;
    // Every seat shows type 2, the type for the default bet of 650.
    EXPECT_EQ(2, panel->GetCannonType(seat));
  }
  EXPECT_EQ(650, room->bet);
  // The scene resets the bullet counter to 0.
  EXPECT_EQ(0, room->bulletCounter);
}

}  // namespace
