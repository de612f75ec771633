// The server's game commands as the room takes them: accepted sizes, notices, refusals, the drop before
// loading has ended, content checks, the handlers of the room's own state and holding during a box.

#include <cmath>
#include <limits>

#include "game/room/game_record_checks.h"
#include "tests/game_room/room_fixture.h"

using namespace gamecmd;

namespace {

// How the dispatcher judges a record's size for one sub-command: kExact takes only the listed
// size, kMultiple64 takes any multiple of 64 including zero, kAny takes every size and kRefused
// takes none.
enum class Rule { kExact, kMultiple64, kAny, kRefused };

// One row of kServerSubs; size is read only for kExact rows and is 0 in every other row.
struct SubRule {
  uint16_t sub;
  Rule rule;
  uint16_t size;
};

// Every server-to-client command of group 100 with the size the client accepts.
const SubRule kServerSubs[] = {
    {100, Rule::kExact, 2226}, {101, Rule::kMultiple64, 0}, {102, Rule::kExact, 18}, {103, Rule::kExact, 36},
    {104, Rule::kExact, 19},   {105, Rule::kExact, 2},      {106, Rule::kAny, 0},    {107, Rule::kExact, 10},
    {108, Rule::kExact, 1218}, {109, Rule::kExact, 10},     {110, Rule::kExact, 4016}, {111, Rule::kExact, 825},
    {112, Rule::kAny, 0},      {113, Rule::kAny, 0},        {114, Rule::kExact, 38}, {115, Rule::kAny, 0},
    {116, Rule::kExact, 12},   {117, Rule::kExact, 38},     {118, Rule::kExact, 3},  {119, Rule::kAny, 0},
    {120, Rule::kExact, 6},    {121, Rule::kExact, 1493},   {122, Rule::kExact, 92}, {123, Rule::kExact, 508},
    {124, Rule::kExact, 10},   {125, Rule::kExact, 1026},   {126, Rule::kRefused, 0}, {127, Rule::kExact, 10},
    {128, Rule::kExact, 132},  {129, Rule::kExact, 14},     {130, Rule::kExact, 10},
};

// Fixture whose rooms already take game commands, so records reach their handlers instead of being
// dropped as they are before loading ends.
class DispatchTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    room->gameCommandsAccepted = true;
  }
  // Sends a zero-filled record of the given size; size 0 passes a null pointer, so the dispatcher
  // must refuse or accept without reading any data.
  bool Dispatch(uint16_t sub, size_t size) {
    std::vector<uint8_t> record(size, 0);
    return room->DispatchGameCommand(sub, size ? record.data() : nullptr, static_cast<uint16_t>(size));
  }
  // Sends the bytes Bytes makes of a typed record, so the size always matches that record's
  // layout.
  template <typename R>
  bool DispatchRecord(uint16_t sub, const R& r) {
    const std::vector<uint8_t> bytes = Bytes(r);
    return room->DispatchGameCommand(sub, bytes.data(), static_cast<uint16_t>(bytes.size()));
  }
  // Goes through OnGameMessage with a main/sub pair; false there means the room left the message
  // to the channel.
  bool Message(uint16_t main, uint16_t sub, size_t size) {
    const uint16_t cmd[2] = {main, sub};
    std::vector<uint8_t> record(size, 0);
    return room->OnGameMessage(cmd, size ? record.data() : nullptr, static_cast<uint16_t>(size));
  }
};

TEST_F(DispatchTest, EveryServerCommandTakesExactlyItsSize) {
  hall->user.Rights = kAdminRightsMask;  // admin readings are taken from game masters only
  // Each exact row is tried at its size, one byte under, one byte over and empty, so every exact
  // size is shown to be the only one taken.
  for (const SubRule& r : kServerSubs) {
    SCOPED_TRACE(r.sub);
    switch (r.rule) {
      case Rule::kExact:
        // An empty formation record names table 0 with no member: the wrong count, refused.
        EXPECT_EQ(r.sub != kSubFormation, Dispatch(r.sub, r.size));
        EXPECT_FALSE(Dispatch(r.sub, r.size - 1u));
        EXPECT_FALSE(Dispatch(r.sub, r.size + 1u));
        EXPECT_FALSE(Dispatch(r.sub, 0));
        break;
      case Rule::kMultiple64:
        // 64 * 63 = 4032 is the largest multiple tried; 4031, just under it, and the odd sizes
        // around 64 and 128 are refused.
        for (size_t n : {0, 1, 2, 63}) EXPECT_TRUE(Dispatch(r.sub, 64 * n));
        for (size_t size : {1, 63, 65, 127, 4031}) EXPECT_FALSE(Dispatch(r.sub, size));
        break;
      case Rule::kAny:
        for (size_t size : {0, 1, 7, 64, 4092}) EXPECT_TRUE(Dispatch(r.sub, size));
        break;
      case Rule::kRefused:
        // Sub 126 is refused at every size, even an empty one.
        for (size_t size : {0, 1, 10}) EXPECT_FALSE(Dispatch(r.sub, size));
        break;
    }
  }
  // 99 and 131 bracket the table's range of 100 to 130; an unknown sub is refused even with no
  // data.
  for (uint16_t sub : {0, 1, 99, 131, 556, 0xFFFF}) EXPECT_FALSE(Dispatch(sub, 0)) << sub;
}

// AcceptedSizeOf must agree with the table for exact and multiple-of-64 rows; kAny and kRefused
// rows are not compared here.
TEST_F(DispatchTest, SizeTableMatchesTheDispatcher) {
  for (const SubRule& r : kServerSubs) {
    const AcceptedSize a = AcceptedSizeOf(r.sub);
    SCOPED_TRACE(r.sub);
    if (r.rule == Rule::kExact) {
      EXPECT_EQ(a.rule, SizeRule::kExact);
      EXPECT_EQ(a.size, r.size);
    } else if (r.rule == Rule::kMultiple64) {
      EXPECT_EQ(a.rule, SizeRule::kMultiple);
      EXPECT_EQ(a.size, 64);
    }
  }
}

// With gameCommandsAccepted false every command returns true, even at a wrong size or outside the
// table (sub 99), and none of them acts: frozen stays set, no tide starts and no shutdown is asked
// of the hall.
TEST_F(DispatchTest, EverythingIsDroppedBeforeLoadingEnds) {
  room->gameCommandsAccepted = false;
  room->frozen = true;
  for (const SubRule& r : kServerSubs) {
    EXPECT_TRUE(Dispatch(r.sub, r.size)) << r.sub;
    EXPECT_TRUE(Dispatch(r.sub, r.size + 1u)) << r.sub;
  }
  EXPECT_TRUE(Dispatch(99, 0));
  EXPECT_TRUE(room->frozen);
  EXPECT_FALSE(room->tideActive);
  EXPECT_EQ(hall->shutdowns, 0);
}

// Notices act at sizes such as 5, 0 and 3. The tide notice also resets tideBatchCount from 12 to
// 0. Force-leave asks the hall for one shutdown and does not close the room itself.
TEST_F(DispatchTest, NoticesActWhateverTheirSize) {
  room->frozen = true;
  EXPECT_TRUE(Dispatch(kSubUnfreeze, 5));
  EXPECT_FALSE(room->frozen);

  room->tideBatchCount = 12;
  EXPECT_TRUE(Dispatch(kSubTide, 0));
  EXPECT_TRUE(room->tideActive);
  EXPECT_EQ(room->tideBatchCount, 0);

  EXPECT_TRUE(Dispatch(kSubForceLeave, 3));
  EXPECT_EQ(hall->shutdowns, 1);
  EXPECT_EQ(room->closes, 0);
}

TEST_F(DispatchTest, ConfigUpdatedShowsTheNoticeToGameMastersOnly) {
  // Without the rights bit 0x4000 the notice text stays empty even though the command is accepted.
  EXPECT_TRUE(Dispatch(kSubConfigUpdated, 9));
  EXPECT_EQ(room->adminNoticeText[0], u'\0');
  hall->user.Rights = 0x4000;
  EXPECT_TRUE(Dispatch(kSubConfigUpdated, 0));
  EXPECT_EQ(std::u16string(room->adminNoticeText), u"配置更新成功!");
}

TEST_F(DispatchTest, GroupsReachTheirReceivers) {
  // The short match state needs 32 bytes and the full one 72; 31 and 32 bytes are refused in turn.
  EXPECT_TRUE(Message(kMainFrame, kSubMatchStateShort, 32));
  EXPECT_FALSE(Message(kMainFrame, kSubMatchStateShort, 31));
  EXPECT_TRUE(Message(kMainFrame, kSubMatchStateFull, 72));
  EXPECT_FALSE(Message(kMainFrame, kSubMatchStateFull, 32));
  // The channel handles these itself when the room does not take them.
  EXPECT_FALSE(Message(kMainFrame, kSubGameOption, 2));
  EXPECT_FALSE(Message(kMainFrame, kSubScene, 101));
  EXPECT_FALSE(Message(kMainFrame, kSubSystemMessage, 8));
  EXPECT_FALSE(Message(kMainFrame, kSubSystemText, 8));
  EXPECT_FALSE(Message(kMainHallNotice, kSubHallNotice, 160));
  EXPECT_TRUE(Message(kMainGame, kSubShotRecord, 36));
  EXPECT_FALSE(Message(kMainGame, kSubRefused126, 0));
  // An unknown main group is handed back to the channel.
  EXPECT_FALSE(Message(7, 1, 0));
}

// Records whose values would reach outside the client's tables are refused like a wrong size.
TEST_F(DispatchTest, RecordsOutsideTheTablesAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();

  // Base shot that passes: CannonType 7 and Chair 5 are the highest values taken here, and
  // ReporterChair may be 0xFFFF.
  ShotRecord shot{};
  shot.CannonType = 7;
  shot.Chair = 5;
  shot.ReporterChair = 0xFFFF;
  EXPECT_TRUE(DispatchRecord(kSubShotRecord, shot));
  ShotRecord bad = shot;
  bad.Chair = 6;
  EXPECT_FALSE(DispatchRecord(kSubShotRecord, bad));
  bad = shot;
  bad.CannonType = 8;
  EXPECT_FALSE(DispatchRecord(kSubShotRecord, bad));
  // -1 is refused as well, so the cannon check bounds both ends.
  bad.CannonType = -1;
  EXPECT_FALSE(DispatchRecord(kSubShotRecord, bad));
  bad = shot;
  // A NaN angle is refused like an out-of-range index.
  bad.Angle = nan;
  EXPECT_FALSE(DispatchRecord(kSubShotRecord, bad));

  CatchResult caught{};
  // Kind 71 passes while kNoKind is refused.
  caught.Kind = 71;
  EXPECT_TRUE(DispatchRecord(kSubCatchResult, caught));
  caught.Kind = kNoKind;
  EXPECT_FALSE(DispatchRecord(kSubCatchResult, caught));

  ExchangeResult exchanged{};
  // These records are refused with chairs 0xFFFF, 6 and 9, unlike ReporterChair in ShotRecord
  // above.
  exchanged.Chair = 0xFFFF;
  EXPECT_FALSE(DispatchRecord(kSubExchangeResult, exchanged));
  EnergyCannonEnd ended{};
  ended.Chair = 6;
  EXPECT_FALSE(DispatchRecord(kSubEnergyCannonEnd, ended));
  SeatBusyRecord busy{};
  busy.Chair = 9;
  EXPECT_FALSE(DispatchRecord(kSubSeatBusy, busy));
  SpecialKillStart start{};
  start.Chair = 6;
  EXPECT_FALSE(DispatchRecord(kSubSpecialKillStart, start));

  SpecialKillResult killed{};
  // 300 is the highest count taken; 301 is refused.
  killed.Count = 300;
  EXPECT_TRUE(DispatchRecord(kSubSpecialKillResult, killed));
  killed.Count = 301;
  EXPECT_FALSE(DispatchRecord(kSubSpecialKillResult, killed));

  KindFormationRecord burst{};
  burst.Kind = 5;
  // Count 120 is the upper bound and -1 is refused. An infinite spacing is refused too, as is Kind
  // 72, one above the 71 that CatchResult takes.
  burst.Count = 120;
  EXPECT_TRUE(DispatchRecord(kSubKindFormation, burst));
  burst.Count = 121;
  EXPECT_FALSE(DispatchRecord(kSubKindFormation, burst));
  burst.Count = -1;
  EXPECT_FALSE(DispatchRecord(kSubKindFormation, burst));
  burst.Count = 1;
  burst.Spacing = inf;
  EXPECT_FALSE(DispatchRecord(kSubKindFormation, burst));
  burst.Spacing = 1;
  burst.Kind = 72;
  EXPECT_FALSE(DispatchRecord(kSubKindFormation, burst));

  WheelStart wheel{};
  // AwardIndex 4 is the highest index taken; 5 is refused.
  wheel.AwardIndex = 4;
  EXPECT_TRUE(DispatchRecord(kSubWheelStart, wheel));
  wheel.AwardIndex = 5;
  EXPECT_FALSE(DispatchRecord(kSubWheelStart, wheel));

  ChatMessage chat{};
  chat.Chair = 0xFFFF;
  EXPECT_FALSE(DispatchRecord(kSubChat, chat));
}

TEST_F(DispatchTest, FormationMembersMustHaveKinds) {
  // Type 6 takes up to 500 members. Only Kinds inside Count are checked, so Kinds[2] = 72 with
  // Count 3 is refused while Kinds[3] = -5 is ignored.
  FormationRecord tracks{};
  tracks.Type = 6;
  tracks.Count = 500;
  EXPECT_TRUE(DispatchRecord(kSubFormation, tracks));
  tracks.Count = 501;
  EXPECT_FALSE(DispatchRecord(kSubFormation, tracks));
  tracks.Count = 3;
  tracks.Kinds[2] = 72;
  EXPECT_FALSE(DispatchRecord(kSubFormation, tracks));
  tracks.Kinds[2] = 0;
  tracks.Kinds[3] = -5;  // past Count: not a member
  EXPECT_TRUE(DispatchRecord(kSubFormation, tracks));

  FormationRecord table{};
  // With Type 0 and Count 210, the last counted member, Kinds[209], is still checked and its 72
  // refuses the record.
  table.Type = 0;
  table.Count = 210;
  table.Kinds[209] = 72;
  EXPECT_FALSE(DispatchRecord(kSubFormation, table));
  // A table formation of the wrong count makes no member and is refused; its scene switch still runs.
  table.Type = 2;
  table.Count = 241;
  EXPECT_FALSE(DispatchRecord(kSubFormation, table));
}

TEST_F(DispatchTest, TargetBatchesAreCheckedRecordByRecord) {
  // Each of the three records is checked on its own, and one bad record refuses the whole batch.
  std::vector<TargetSpawnRecord> batch(3, TargetSpawnRecord{});
  for (TargetSpawnRecord& r : batch) {
    r.PointCount = 5;
    r.Kind = 71;
  }
  auto send = [&] {
    return room->DispatchGameCommand(kSubTargetSpawn, batch.data(),
                                     static_cast<uint16_t>(batch.size() * sizeof(TargetSpawnRecord)));
  };
  EXPECT_TRUE(send());
  batch[1].Kind = 72;
  EXPECT_FALSE(send());
  batch[1].Kind = 0;
  // With PointCount 5, Points[0] to Points[4] are read, so an infinite value in Points[4] refuses
  // the batch.
  batch[2].Points[4][1] = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(send());
  // Points past PointCount are not read.
  batch[2].PointCount = 4;
  EXPECT_TRUE(send());
}

TEST_F(DispatchTest, RankListKeepsTenEntriesAndTerminatesItsTexts) {
  // Count 12 is stored as sent, though only ten entries are copied. Names and text are filled to
  // their full length with no terminator, and the room's copies still read back as 32 and 1024
  // characters, so the room adds the ending.
  RankListRecord r{};
  r.Count = 12;
  for (int i = 0; i < 10; ++i) {
    r.UserIds[i] = 100u + static_cast<uint32_t>(i);
    r.Scores[i] = 1000 * i;
    std::memset(r.Names[i], 'A' + i, sizeof r.Names[i]);
  }
  std::memset(r.Text, 'x', sizeof r.Text);
  r.TextLength = 1024;
  r.OwnRankExtra = 77;
  r.HasOwnEntry = 1;
  r.OwnRank = 3;
  r.OwnRankScore = 123456789012LL;
  ASSERT_TRUE(DispatchRecord(kSubRankList, r));
  EXPECT_EQ(room->rankCount, 12);
  EXPECT_EQ(room->rankUserIds[9], 109u);
  EXPECT_EQ(room->rankScores[9], 9000);
  EXPECT_EQ(std::string(room->rankNames[2]), std::string(32, 'C'));
  EXPECT_EQ(std::string(room->rankText), std::string(1024, 'x'));
  EXPECT_EQ(room->ownRank, 3);
  EXPECT_EQ(room->ownRankScore, 123456789012LL);
  EXPECT_EQ(room->ownRankExtra, 77);

  // A second list with Count 2 clears entries past it, so rankUserIds[2] becomes 0. TextLength 0
  // empties the text, and HasOwnEntry 0 keeps the earlier ownRank 3 rather than taking 9.
  r.Count = 2;
  r.TextLength = 0;
  r.HasOwnEntry = 0;
  r.OwnRank = 9;
  ASSERT_TRUE(DispatchRecord(kSubRankList, r));
  EXPECT_EQ(room->rankUserIds[1], 101u);
  EXPECT_EQ(room->rankUserIds[2], 0u);
  EXPECT_EQ(room->rankText[0], '\0');
  EXPECT_EQ(room->ownRank, 3);
}

TEST_F(DispatchTest, PingReplyFromTheFutureGivesNoRoundTrip) {
  // Now 50000 and tick 49000 give a round trip of 1000. A tick ahead of now (60000) gives 0, and
  // the lowest int64 tick must still give a positive value.
  FakeNowMs() = 50000;
  PingReply reply{};
  reply.Tick = 49000;
  ASSERT_TRUE(DispatchRecord(kSubPingReply, reply));
  EXPECT_EQ(room->pingRoundTrip, 1000);
  EXPECT_EQ(room->lastServerActivity, 50000u);
  reply.Tick = 60000;
  ASSERT_TRUE(DispatchRecord(kSubPingReply, reply));
  EXPECT_EQ(room->pingRoundTrip, 0);
  reply.Tick = std::numeric_limits<int64_t>::min();
  ASSERT_TRUE(DispatchRecord(kSubPingReply, reply));
  EXPECT_GT(room->pingRoundTrip, 0);
}

TEST_F(DispatchTest, WheelEndConcernsTheOwnChairOnly) {
  // A wheel end for chair 3 leaves the wheel running; only the user's own chair stops it.
  room->wheelRunning = true;
  WheelEnd end{};
  end.Chair = 3;
  ASSERT_TRUE(DispatchRecord(kSubWheelEnd, end));
  EXPECT_TRUE(room->wheelRunning);
  end.Chair = hall->user.Chair;
  ASSERT_TRUE(DispatchRecord(kSubWheelEnd, end));
  EXPECT_FALSE(room->wheelRunning);
}

TEST_F(DispatchTest, RefusedRecordsChangeNothing) {
  room->rankCount = 4;
  room->pingRoundTrip = 33;
  room->wheelRunning = true;
  // Chair 0 and rights 0x4000 are set so that only the wrong sizes can stop these handlers.
  hall->user.Chair = 0;
  hall->user.Rights = 0x4000;
  EXPECT_FALSE(Dispatch(kSubRankList, sizeof(RankListRecord) + 1));
  EXPECT_FALSE(Dispatch(kSubPingReply, sizeof(PingReply) - 1));
  EXPECT_FALSE(Dispatch(kSubWheelEnd, sizeof(WheelEnd) + 1));
  EXPECT_FALSE(Dispatch(kSubIgnored122, 91));
  EXPECT_EQ(room->rankCount, 4);
  EXPECT_EQ(room->pingRoundTrip, 33);
  EXPECT_TRUE(room->wheelRunning);
}

// While a box holds the hall's messages, the commands that arrive wait and are handled in order when it
// closes.
TEST_F(DispatchTest, HeldMessagesAreHandledWhenTheLastHoldEnds) {
  // Holds nest: after the inner one ends, the outer one still keeps the waiting commands. Messages
  // that wait return true, and unfreeze and force-leave only act once the outer hold ends.
  room->frozen = true;
  {
    GameRoom::HallMessageHold outer(room.get());
    {
      GameRoom::HallMessageHold inner(room.get());
      EXPECT_TRUE(Message(kMainGame, kSubUnfreeze, 0));
      EXPECT_TRUE(Message(kMainGame, kSubForceLeave, 2));
      EXPECT_TRUE(Message(kMainFrame, kSubMatchStateShort, 32));
      // What the room does not take goes back to the channel at once.
      EXPECT_FALSE(Message(kMainFrame, kSubMatchStateShort, 31));
      EXPECT_FALSE(Message(kMainFrame, kSubGameOption, 2));
      EXPECT_FALSE(Message(kMainHallNotice, kSubHallNotice, 160));
    }
    EXPECT_TRUE(room->frozen);
    EXPECT_EQ(hall->shutdowns, 0);
  }
  EXPECT_FALSE(room->frozen);
  EXPECT_EQ(hall->shutdowns, 1);
  EXPECT_FALSE(room->HallMessagesHeld());
}

}  // namespace
