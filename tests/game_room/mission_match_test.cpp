// Missions and match states: what each record leaves in the room for the panels, the countdown that ends
// the match, and records that change nothing.

#include "game/room/game_record_checks.h"
#include "tests/game_room/room_fixture.h"

using namespace gamecmd;

namespace {

// Runs the room with game commands already accepted, own user id 777 and the fake clock at 500000
// ms. Countdown starts can then be checked against that number.
class MissionMatchTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    room->gameCommandsAccepted = true;
    hall->user.UserId = 777;
    FakeNowMs() = 500000;
  }
  // timeGetTime and the game clock run on the one fake clock.
  static uint32_t SystemNow() { return static_cast<uint32_t>(FakeNowMs()); }

  // Sends a record's raw bytes as a game sub-command, so the size check in DispatchGameCommand
  // sees exactly sizeof the record.
  template <typename R>
  bool Game(uint16_t sub, const R& r) {
    const std::vector<uint8_t> bytes = Bytes(r);
    return room->DispatchGameCommand(sub, bytes.data(), static_cast<uint16_t>(bytes.size()));
  }
  // Sends a record through OnGameMessage under the frame main command, the path by which match
  // states arrive.
  template <typename R>
  bool Match(uint16_t sub, const R& r) {
    const uint16_t cmd[2] = {kMainFrame, sub};
    const std::vector<uint8_t> bytes = Bytes(r);
    return room->OnGameMessage(cmd, bytes.data(), static_cast<uint16_t>(bytes.size()));
  }
  // Two task rows with needs, hits and rewards. The room moves Seconds into its own missionSeconds
  // and keeps the stored record's Seconds at 0.
  static MissionRecord Mission(uint32_t seconds) {
    MissionRecord r{};
    r.Head = 3;
    r.Seconds = seconds;
    r.Row1Kind = 7;
    r.Row1Need = 20;
    r.Row1Hit = 1;
    r.Row1Reward = 500;
    r.Row2Kind = 12;
    r.Row2Need = 5;
    r.Row2Hit = 0;
    r.Row2Reward = 900;
    return r;
  }
  // Score carries a bit above the low 32. The room keeps only the low 32 bits, so 0x1'0000'0123
  // reads as 0x123.
  static MatchStateShort Short(int64_t secondsLeft) {
    MatchStateShort r{};
    r.Count = 4;
    r.Rank = 2;
    r.Score2 = 70;
    r.Score = 0x1'0000'0123LL;
    r.SecondsLeft = secondsLeft;
    return r;
  }
  // A zero-length frame; its result is true once the match-end countdown has run out.
  bool Ended() { return room->Frame(0); }
};

TEST_F(MissionMatchTest, MissionRecordOpensThePanelWithItsRows) {
  ASSERT_TRUE(Game(kSubMissionRecord, Mission(300)));
  EXPECT_EQ(room->missionSeconds, 300);
  EXPECT_TRUE(room->missionShown);
  EXPECT_TRUE(room->missionPanelOpen);
  EXPECT_EQ(+room->missionRecord.Head, 3);
  EXPECT_EQ(+room->missionRecord.Seconds, 0u);
  EXPECT_EQ(+room->missionRecord.Row1Need, 20u);
  EXPECT_EQ(+room->missionRecord.Row2Reward, 900u);

  // The time record alone updates the mission seconds.
  MissionTime time{};
  time.Seconds = 42;
  ASSERT_TRUE(Game(kSubMissionTime, time));
  EXPECT_EQ(room->missionSeconds, 42);
}

// Only the hit counts and the head word change, and only for the own user.
TEST_F(MissionMatchTest, ProgressOfTheOwnUserChangesTheHitsOnly) {
  ASSERT_TRUE(Game(kSubMissionRecord, Mission(300)));
  MissionProgress p{};
  p.Head = 9;
  // 778 is not the own user, so this progress must be ignored.
  p.UserId = 778;
  p.Row1Need = 99;
  p.Row1Hit = 6;
  p.Row2Hit = 4;
  p.Row2Reward = 1;
  ASSERT_TRUE(Game(kSubMissionProgress, p));
  EXPECT_EQ(+room->missionRecord.Row1Hit, 1u);

  p.UserId = 777;
  ASSERT_TRUE(Game(kSubMissionProgress, p));
  EXPECT_EQ(+room->missionRecord.Head, 9);
  EXPECT_EQ(+room->missionRecord.Row1Hit, 6u);
  EXPECT_EQ(+room->missionRecord.Row2Hit, 4u);
  EXPECT_EQ(+room->missionRecord.Row1Need, 20u);
  EXPECT_EQ(+room->missionRecord.Row2Reward, 900u);

  // Without a user record the own user cannot be told apart, so progress is ignored even for 777.
  hall->hasUser = false;
  p.Row1Hit = 8;
  ASSERT_TRUE(Game(kSubMissionProgress, p));
  EXPECT_EQ(+room->missionRecord.Row1Hit, 6u);
}

TEST_F(MissionMatchTest, FinishedTaskForAnyUserOrTheOwnOne) {
  struct Case {
    uint32_t userId;
    bool hasUser;
    bool finishes;
  } cases[] = {{0, true, true}, {0, false, true}, {777, true, true}, {778, true, false}, {777, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userId);
    room->taskFinished = false;
    room->voucherCount = 0;
    hall->hasUser = c.hasUser;
    ASSERT_TRUE(Game(kSubMissionRecord, Mission(60)));
    // Moving the clock on makes taskFinishedAt differ from each earlier case's time.
    FakeNowMs() += 100;
    MissionFinished f{};
    f.UserId = c.userId;
    f.Vouchers = 15;
    ASSERT_TRUE(Game(kSubMissionFinished, f));
    EXPECT_EQ(room->taskFinished, c.finishes);
    // A finished task stores the vouchers and clears the row needs.
    EXPECT_EQ(room->voucherCount, c.finishes ? 15 : 0);
    EXPECT_EQ(+room->missionRecord.Row1Need, c.finishes ? 0u : 20u);
    if (c.finishes) {
      EXPECT_EQ(room->taskFinishedAt, room->GameClockMs());
    }
  }
}

TEST_F(MissionMatchTest, ResetEndsTheTipAndTheNextMissionShowsNormally) {
  ASSERT_TRUE(Game(kSubMissionRecord, Mission(60)));
  MissionFinished f{};
  f.Vouchers = 3;
  ASSERT_TRUE(Game(kSubMissionFinished, f));
  // Any size: the record is not read.
  EXPECT_TRUE(room->DispatchGameCommand(kSubMissionReset, nullptr, 0));
  EXPECT_FALSE(room->taskFinished);
  EXPECT_FALSE(room->missionShown);
  EXPECT_FALSE(room->missionPanelOpen);
  EXPECT_EQ(room->missionSeconds, 0);
  EXPECT_EQ(room->voucherCount, 0);
  ASSERT_TRUE(Game(kSubMissionRecord, Mission(90)));
  EXPECT_TRUE(room->missionShown);
  EXPECT_TRUE(room->missionPanelOpen);
  EXPECT_EQ(room->missionSeconds, 90);
}

TEST_F(MissionMatchTest, WrongSizesChangeNothing) {
  ASSERT_TRUE(Game(kSubMissionRecord, Mission(300)));
  // 80 bytes of filler covers every size tried. None of these calls may change the state left by
  // the first record.
  const std::vector<uint8_t> bytes(80, 0xAB);
  for (uint16_t sub : {kSubMissionRecord, kSubMissionProgress, kSubMissionFinished, kSubMissionTime}) {
    const AcceptedSize accepted = AcceptedSizeOf(sub);
    // One byte short, one byte long and empty are each refused; size 0 is sent with no data
    // pointer.
    for (uint16_t size : {uint16_t(accepted.size - 1), uint16_t(accepted.size + 1), uint16_t(0)})
      EXPECT_FALSE(room->DispatchGameCommand(sub, size ? bytes.data() : nullptr, size)) << sub << " " << size;
  }
  // Short match states of 31, 33 and 72 bytes are refused, as is sub 558 at 32 bytes.
  for (uint16_t size : {31, 33, 72}) {
    const uint16_t cmd[2] = {kMainFrame, kSubMatchStateShort};
    EXPECT_FALSE(room->OnGameMessage(cmd, bytes.data(), size));
  }
  const uint16_t other[2] = {kMainFrame, 558};
  EXPECT_FALSE(room->OnGameMessage(other, bytes.data(), 32));
  EXPECT_EQ(room->missionSeconds, 300);
  EXPECT_FALSE(room->taskFinished);
  EXPECT_EQ(+room->missionRecord.Row1Need, 20u);
  EXPECT_FALSE(room->matchPanelShown);
  EXPECT_FALSE(room->matchEndCountdown);
}

// 11 s fills the panel only; 10 s starts a 12 s countdown; later records change the panel, not the
// countdown; the frame ends the game once the countdown has run out.
TEST_F(MissionMatchTest, ShortStateCountdownStartsOnceAndEndsTheGame) {
  ASSERT_TRUE(Match(kSubMatchStateShort, Short(11)));
  EXPECT_TRUE(room->matchPanelShown);
  EXPECT_EQ(room->matchCount, 4);
  EXPECT_EQ(room->matchRank, 2);
  EXPECT_EQ(room->matchScore2, 70);
  EXPECT_EQ(room->matchScore, 0x123);
  EXPECT_EQ(room->matchSecondsLeft, 11);
  EXPECT_FALSE(room->matchEndCountdown);

  // 10 s left starts the countdown at the current 500000 ms with 12000 ms, which is ten seconds
  // plus two.
  ASSERT_TRUE(Match(kSubMatchStateShort, Short(10)));
  EXPECT_TRUE(room->matchEndCountdown);
  EXPECT_EQ(room->matchEndStart, 500000u);
  EXPECT_EQ(room->matchEndDuration, 12000u);

  FakeNowMs() += 5000;
  // Five seconds later, a new record updates the panel but does not restart the countdown.
  ASSERT_TRUE(Match(kSubMatchStateShort, Short(3)));
  EXPECT_EQ(room->matchSecondsLeft, 3);
  EXPECT_EQ(room->matchEndStart, 500000u);
  EXPECT_EQ(room->matchEndDuration, 12000u);

  room->lastShotTime = SystemNow();
  FakeNowMs() = 500000 + 11999;
  // One millisecond short of start plus duration the game goes on. At exactly 12000 ms it ends,
  // and the hall channel is shut down once.
  EXPECT_FALSE(Ended());
  FakeNowMs() = 500000 + 12000;
  EXPECT_TRUE(Ended());
  EXPECT_EQ(hall->shutdowns, 1);
}

TEST_F(MissionMatchTest, FullStateFillsTheChallengeValues) {
  MatchStateFull r{};
  r.Count = 8;
  r.Rank = 1;
  r.AttemptsUsed = 1;
  r.Attempts = 2;
  // Scores and best values keep only their low 32 bits, sign included: 0x7'0000'0010 gives 0x10
  // and -5 stays -5.
  r.ScoreA = 0x7'0000'0010LL;
  r.ScoreB = -5;
  r.Score = 4000;
  r.SecondsLeft = 100;
  r.Best[0] = 30;
  r.Best[1] = 0x1'0000'0020LL;
  r.Best[2] = 10;
  ASSERT_TRUE(Match(kSubMatchStateFull, r));
  // A full state shows the challenge panel instead of the short match panel.
  EXPECT_TRUE(room->challengePanelShown);
  EXPECT_FALSE(room->matchPanelShown);
  EXPECT_EQ(room->matchCount, 8);
  EXPECT_EQ(room->challengeAttemptsUsed, 1);
  EXPECT_EQ(room->challengeAttempts, 2);
  EXPECT_EQ(room->challengeScoreA, 0x10);
  EXPECT_EQ(room->challengeScoreB, -5);
  EXPECT_EQ(room->matchScore, 4000);
  EXPECT_EQ(room->matchSecondsLeft, 100);
  EXPECT_EQ(room->bestScores[0], 30);
  EXPECT_EQ(room->bestScores[1], 0x20);
  EXPECT_EQ(room->bestScores[2], 10);
  // 100 s left is far from the end, so no countdown starts.
  EXPECT_FALSE(room->matchEndCountdown);
}

// A negative time left changes no panel value but starts the countdown; from two seconds past the end on
// the match ends at once (the duration would otherwise wrap to weeks).
TEST_F(MissionMatchTest, NegativeSecondsStartTheCountdownOnly) {
  struct Case {
    int64_t secondsLeft;
    uint32_t duration;
  } cases[] = {{0, 2000}, {-1, 1000}, {-2, 0}, {-3, 0}, {-100000, 0}, {INT64_MIN, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsLeft);
    // Reset before each case, with 77 as a sentinel, so a panel value left unchanged by a negative
    // time shows as 77.
    room->matchEndCountdown = false;
    room->matchSecondsLeft = 77;
    room->challengeAttempts = 0;
    MatchStateFull r{};
    r.Attempts = 3;
    r.SecondsLeft = c.secondsLeft;
    ASSERT_TRUE(Match(kSubMatchStateFull, r));
    EXPECT_TRUE(room->matchEndCountdown);
    EXPECT_EQ(room->matchEndDuration, c.duration);
    EXPECT_EQ(room->matchSecondsLeft, c.secondsLeft < 0 ? 77 : 0);
    EXPECT_EQ(room->challengeAttempts, c.secondsLeft < 0 ? 0 : 3);
  }
  // The last case left a zero duration, so the first frame ends the match.
  room->lastShotTime = SystemNow();
  EXPECT_TRUE(Ended());
}

}  // namespace
