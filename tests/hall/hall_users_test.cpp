// The room configuration, the user table and the view-seat rule.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/hall/channel_fixture.h"
#include "tests/support/case_name.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Groups the user-table tests; it adds nothing to ChannelFixture, whose Config, Enter and Status
// helpers feed messages to the channel while the sink records each call the channel makes.
class UsersTest : public ChannelFixture {};

// ---------------------------------------------------------------------------------------------------------
// View seats

struct ViewSeatCase {
  // Sent as the configuration's chair count; 0 is the row where no count was given.
  uint16_t chairCount;
  // 0xFFFF is the row with no own chair.
  uint16_t ownChair;
  // Entry i is the expected view seat of chair i, 0xFFFF where the chair has none. The list may be
  // longer than the table so that missing chairs can be probed.
  std::vector<uint16_t> viewSeats;   // of chairs 0, 1, 2, ...
};

// Each row configures user 1001 at ownChair and maps every chair in the row's list.
class ViewSeatTest : public ChannelFixture, public ::testing::WithParamInterface<ViewSeatCase> {};

// Worked row: six chairs with own chair 1 maps chair 1 to view seat 4. With own chair 3, 4 or 5
// the mapping is the identity, so the own seat is already in the lower half.
TEST_P(ViewSeatTest, TurnsTheTableSoThatTheOwnSeatIsAtTheBottom) {
  Config(1001, GetParam().ownChair, GetParam().chairCount);
  std::vector<uint16_t> seats;
  // Loops over the expected list rather than the chair count, so rows such as {4, 1} also check
  // chairs 4 and 5, which a four-chair table lacks.
  for (uint16_t chair = 0; chair < GetParam().viewSeats.size(); ++chair) seats.push_back(channel.SwitchViewChair(chair));
  EXPECT_THAT(seats, ElementsAreArray(GetParam().viewSeats));
}

// The table shows that six chairs give only two mappings: own chairs 0 to 2 shift every chair by
// three, and own chairs 3 to 5 keep every chair where it is.
INSTANTIATE_TEST_SUITE_P(
    Tables, ViewSeatTest,
    ::testing::Values(ViewSeatCase{6, 0, {3, 4, 5, 0, 1, 2}}, ViewSeatCase{6, 1, {3, 4, 5, 0, 1, 2}},
                      ViewSeatCase{6, 2, {3, 4, 5, 0, 1, 2}}, ViewSeatCase{6, 3, {0, 1, 2, 3, 4, 5}},
                      ViewSeatCase{6, 4, {0, 1, 2, 3, 4, 5}}, ViewSeatCase{6, 5, {0, 1, 2, 3, 4, 5}},
                      ViewSeatCase{4, 2, {2, 3, 0, 1}},              // another count: own chair at view seat 0
                      ViewSeatCase{4, 1, {3, 0, 1, 2, 0xFFFF, 0xFFFF}},  // chairs the table lacks: no seat
                      ViewSeatCase{6, 0xFFFF, {0xFFFF, 0xFFFF}},     // no own chair
                      ViewSeatCase{0, 1, {0xFFFF, 0xFFFF}}),         // no chair count
    [](const ::testing::TestParamInfo<ViewSeatCase>& c) {
      // A row without an own chair gets its own name shape, so its 0xFFFF never appears in the
      // case name.
      if (c.param.ownChair == 0xFFFF) return CaseNameOf(c.param.chairCount, "chairs no own chair");
      return CaseNameOf(c.param.chairCount, "chairs own chair", c.param.ownChair);
    });

// Before any configuration the channel has no own chair and no chair count, so every mapping falls
// back to 0xFFFF.
TEST_F(UsersTest, NoViewSeatBeforeTheConfiguration) {
  EXPECT_EQ(channel.SwitchViewChair(0), 0xFFFF);
  EXPECT_EQ(channel.GetMyChair(), 0xFFFF);
  EXPECT_EQ(channel.GetRoomInfo()->ChairCount, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Configuration

TEST_F(UsersTest, ConfigurationFillsTheOwnUserAndRoomInfo) {
  // The record is zeroed first, so fields the test does not set go to the channel as zero.
  HallConfigRecord config = {};
  config.UserId = 1001;
  config.Table = 9;
  config.Chair = 2;
  config.Room8 = 8;
  config.Room12 = 12;
  config.ChairCount = 6;
  config.PlainTitle = 1;
  config.Room20 = 20;
  std::memset(config.Name24, 'n', sizeof config.Name24);
  std::memcpy(config.RoomName, "渔乐厅", sizeof("渔乐厅"));
  std::vector<uint8_t> payload = Bytes(config);
  // The 0xEE tail pads the message past the record's size and is not read into any checked field.
  payload.resize(120, 0xEE);   // a longer configuration is taken
  Receive(IpcMainConfig, IpcConfig, payload);
  Receive(IpcMainConfig, 2, Bytes(HallConfigRecord{}));   // another sub changes nothing

  const RoomInfo* info = channel.GetRoomInfo();
  EXPECT_EQ(channel.GetMyChair(), 2);
  EXPECT_EQ(info->ChairCount, 6);
  EXPECT_EQ(info->PlainTitle, 1);
  EXPECT_EQ(info->Room8, 8);
  EXPECT_EQ(info->Room12, 12);
  EXPECT_EQ(info->Room20, 20u);
  EXPECT_EQ(std::string(info->Name24), std::string(31, 'n'));
  EXPECT_STREQ(info->RoomName, "渔乐厅");
  // Configuration only stores state: it makes no sink call, not even for the own user.
  EXPECT_THAT(sink.calls, IsEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// Enter

TEST_F(UsersTest, EnterBuildsTheRecordFromTheMessageAndItsDescriptors) {
  Config(1001, 4, 6);
  UserEnterRecord enter = EnterRecord(2002, 1, UserStatusPlaying);
  enter.Rights = 0x100000;
  enter.Kept0 = 0xA0;
  enter.Kept8 = 8;
  enter.Kept12 = 12;
  enter.Kept20 = 20;
  enter.Kept24 = 24;
  enter.Kept28 = 28;
  enter.MemberOrder = 29;
  enter.Kept30 = 30;
  enter.Kept76 = 76;
  for (int i = 0; i < 8; ++i) enter.ScoreBlock[i] = 100 + i;
  enter.Kept80[63] = 0x80;
  std::vector<uint8_t> payload = Bytes(enter);
  AddDescriptor(&payload, 7, {});                                  // no data: skipped, the list goes on
  AddDescriptor(&payload, UserDescriptorNickName, Text("机器人一"));
  AddDescriptor(&payload, 55, Text("other"));                      // unknown type: skipped
  AddDescriptor(&payload, UserDescriptorText301, std::vector<uint8_t>(32, 'u'));
  AddDescriptor(&payload, UserDescriptorText9, std::vector<uint8_t>(33, 'v'));   // too long: skipped
  AddDescriptor(&payload, UserDescriptorByte304, {9});
  Receive(IpcMainUser, IpcUserEnter, payload);

  const UserRecord* user = channel.GetUserAtViewChair(channel.SwitchViewChair(1));
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->UserId, 2002u);
  EXPECT_EQ(user->Rights, 0x100000u);
  EXPECT_STREQ(user->NickName, "机器人一");
  EXPECT_EQ(std::string(user->Text301), std::string(32, 'u'));
  // The 33-byte descriptor was skipped, so Text9 stays empty, while the 32-byte Text301 just
  // before it is kept whole.
  EXPECT_STREQ(user->Text9, "");
  EXPECT_EQ(user->Byte304, 9);
  EXPECT_EQ(user->Coins, 100u);
  EXPECT_EQ(user->ScoreWord1, 101u);
  EXPECT_EQ(user->ScoreWord2, 102u);
  EXPECT_EQ(user->ScoreWords3To7[4], 107u);
  EXPECT_EQ(user->Table, 7);
  EXPECT_EQ(user->Chair, 1);
  EXPECT_EQ(user->Status, UserStatusPlaying);
  EXPECT_EQ(user->Kept0, 0xA0);
  EXPECT_EQ(user->Kept8, 8u);
  EXPECT_EQ(user->Kept12, 12u);
  EXPECT_EQ(user->Kept20, 20u);
  EXPECT_EQ(user->Kept24, 24u);
  EXPECT_EQ(user->Kept28, 28);
  EXPECT_EQ(user->MemberOrder, 29);
  EXPECT_EQ(user->Kept30, 30);
  EXPECT_EQ(user->Kept76, 76u);
  EXPECT_EQ(user->Kept80[63], 0x80);
  // The enter call carries the user id and the view seat.
  EXPECT_THAT(sink.calls, ElementsAre("OnUserEnter(2002,1,0)"));
}

// One descriptor list that follows a sitting user's enter record, and the nickname the user should
// end up with.
struct DescriptorCase {
  const char* name;
  std::vector<uint8_t> list;
  const char* nickName;
};

class DescriptorListTest : public UsersTest, public ::testing::WithParamInterface<DescriptorCase> {};

// In these rows type 3 is the one read as the nickname, so the nickname shows how far the list was
// walked.
TEST_P(DescriptorListTest, EndsWhereTheListEnds) {
  Config(1001, 4, 6);
  std::vector<uint8_t> payload = Bytes(EnterRecord(2002, 1, UserStatusSitting));
  payload.insert(payload.end(), GetParam().list.begin(), GetParam().list.end());
  Receive(IpcMainUser, IpcUserEnter, payload);
  const UserRecord* user = channel.GetUserAtViewChair(channel.SwitchViewChair(1));
  ASSERT_NE(user, nullptr);
  EXPECT_STREQ(user->NickName, GetParam().nickName);
}

// The head's size is written as given, whatever the data's length, so a row can declare more bytes
// than follow, as with size 4 and "abc".
std::vector<uint8_t> Descriptor(uint16_t size, uint16_t type, const std::string& data) {
  const UserDescriptor head = {size, type};
  std::vector<uint8_t> bytes = Bytes(head);
  for (char c : data) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;
}
// Takes `a` by value and appends `b`, so the rows can chain descriptors without a named buffer.
std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A type-0 head ends the list even though a valid nickname follows it. A later bad descriptor, a
// size past the payload or a two-byte half head, leaves earlier ones in place. A size-0 element is
// passed over.
INSTANTIATE_TEST_SUITE_P(
    Lists, DescriptorListTest,
    ::testing::Values(
        DescriptorCase{"Nick", Descriptor(3, 3, "abc"), "abc"},
        DescriptorCase{"Nick32", Descriptor(32, 3, std::string(32, 'z')), "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
        DescriptorCase{"Nick33Skipped", Descriptor(33, 3, std::string(33, 'z')), ""},
        DescriptorCase{"TypeZeroEnds", Join(Descriptor(2, 0, "xx"), Descriptor(3, 3, "abc")), ""},
        DescriptorCase{"PastThePayloadEnds", Descriptor(4, 3, "abc"), ""},
        DescriptorCase{"EarlierStays", Join(Descriptor(3, 3, "abc"), Descriptor(9, 9, "short")), "abc"},
        DescriptorCase{"HalfAHead", Join(Descriptor(3, 3, "abc"), {1, 0}), "abc"},
        DescriptorCase{"EmptyElementSkipped", Join(Descriptor(0, 301, ""), Descriptor(2, 3, "ok")), "ok"}),
    RowName());

// Each of these enters is dropped with no sink call: one before the configuration, one with table
// 0xFFFF, and chairs 6, 100 and 0xFFFF against a six-chair table.
TEST_F(UsersTest, EnterIsRefusedOutsideTheTable) {
  Enter(2002, 1);   // before the configuration: no view seat
  Config(1001, 4, 6);
  UserEnterRecord noTable = EnterRecord(2003, 1, UserStatusSitting);
  noTable.Table = 0xFFFF;
  Receive(IpcMainUser, IpcUserEnter, Bytes(noTable));
  Enter(2004, 6);
  Enter(2005, 100);
  Enter(2006, 0xFFFF);
  EXPECT_THAT(sink.calls, IsEmpty());
  for (uint16_t seat = 0; seat < 6; ++seat) EXPECT_EQ(channel.GetUserAtViewChair(seat), nullptr);
}

// With 200 chairs and own chair 0, chair n maps to view seat n here. Chair 99 is kept, and chairs
// 100 and 150 are dropped because the user table holds only 100 seats.
TEST_F(UsersTest, ViewSeatsBeyondTheTableAreRefused) {
  Config(1001, 0, 200);
  Enter(2002, 99);    // view seat 99
  Enter(2003, 100);   // view seat 100: outside the 100-entry table
  Enter(2004, 150);
  EXPECT_THAT(sink.calls, ElementsAre("OnUserEnter(2002,99,0)"));
  EXPECT_NE(channel.GetUserAtViewChair(99), nullptr);
  EXPECT_EQ(channel.GetUserAtViewChair(100), nullptr);
  EXPECT_EQ(channel.GetUserAtViewChair(0xFFFF), nullptr);
}

// A second configuration replaces the chair count. The user entered at seat 5 is no longer visible
// once the count drops to 3.
TEST_F(UsersTest, SeatsAtOrAboveTheChairCountReadAsEmpty) {
  Config(1001, 4, 6);
  Enter(2002, 5);
  EXPECT_NE(channel.GetUserAtViewChair(5), nullptr);
  Config(1001, 4, 3);   // a smaller table bounds the reads
  EXPECT_EQ(channel.GetUserAtViewChair(5), nullptr);
}

// Own chair 1 of 6 maps chair 1 to view seat 4, which is where the own record is found.
TEST_F(UsersTest, OwnUserSittingBecomesTheOwnRecord) {
  Config(1001, 1, 6);
  Enter(1001, 1);
  UserRecord* own = channel.GetMyUserRecord();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->UserId, 1001u);
  EXPECT_EQ(channel.GetUserAtViewChair(4), own);
  EXPECT_FALSE(channel.IsLookon());
  EXPECT_EQ(channel.GetMyChair(), 1);
  EXPECT_THAT(sink.calls, ElementsAre("OnUserEnter(1001,1,0)"));
}

// Chair 4 is mapped with own chair 1 still in force, giving view seat 1. Only after that does the
// own chair become 4, and chair 4 then maps to itself.
TEST_F(UsersTest, OwnEnterMovesTheOwnChairAfterPlacingTheRecord) {
  Config(1001, 1, 6);
  Enter(1001, 4);   // placed with the own chair held before: view seat 1
  EXPECT_EQ(channel.GetUserAtViewChair(1), channel.GetMyUserRecord());
  EXPECT_EQ(channel.GetMyChair(), 4);
  EXPECT_EQ(channel.SwitchViewChair(4), 4);
}

// Own chair 4 makes the mapping the identity. A looker-on repeats the enter call for the watched
// seat's sitting user, or passes null when the chair is empty.
TEST_F(UsersTest, LookersOnResetTheWatchedSeatAndAreNotKept) {
  Config(1001, 4, 6);
  Enter(2002, 1);
  Enter(3003, 1, UserStatusLookingOn);   // watches 2002's chair
  Enter(3004, 2, UserStatusLookingOn);   // watches an empty chair
  EXPECT_THAT(sink.calls, ElementsAre("OnUserEnter(2002,1,0)", "OnUserEnter(2002,1,0)", "OnUserEnter(null,2,0)"));
  EXPECT_EQ(channel.GetUserAtViewChair(1)->UserId, 2002u);
  sink.calls.clear();
  Status(3003, 0);   // finds no record
  Status(3003, UserStatusSitting);
  EXPECT_THAT(sink.calls, IsEmpty());
}

// The own looker-on is reported with a null user and is kept out of the table, yet the channel
// still holds it as the own record and IsLookon is true.
TEST_F(UsersTest, OwnLookerOnIsHeldOnlyByTheOwnRecord) {
  Config(1001, 4, 6);
  Enter(1001, 4, UserStatusLookingOn);
  ASSERT_NE(channel.GetMyUserRecord(), nullptr);
  EXPECT_TRUE(channel.IsLookon());
  EXPECT_EQ(channel.GetUserAtViewChair(4), nullptr);
  EXPECT_THAT(sink.calls, ElementsAre("OnUserEnter(null,4,0)"));
  // Entering again replaces the own record; then sitting down puts it in the table.
  Enter(1001, 4, UserStatusLookingOn);
  // A sitting enter for the own user clears the looking-on flag and puts the record into the table
  // at the own seat.
  Enter(1001, 4, UserStatusSitting);
  EXPECT_FALSE(channel.IsLookon());
  EXPECT_EQ(channel.GetUserAtViewChair(4), channel.GetMyUserRecord());
  EXPECT_EQ(channel.GetMyUserRecord()->Status, UserStatusSitting);
}

// Coins comes from ScoreBlock[0], so 555 marks which record the own pointer still refers to after
// the seat changes hands.
TEST_F(UsersTest, ReplacedRecordStaysValidWhileItIsTheOwnRecord) {
  Config(1001, 4, 6);
  UserEnterRecord own = EnterRecord(1001, 4, UserStatusSitting);
  own.ScoreBlock[0] = 555;
  Receive(IpcMainUser, IpcUserEnter, Bytes(own));
  UserRecord* ownRecord = channel.GetMyUserRecord();
  Enter(2002, 4);   // another user at the own seat replaces the table entry only
  EXPECT_EQ(channel.GetUserAtViewChair(4)->UserId, 2002u);
  ASSERT_EQ(channel.GetMyUserRecord(), ownRecord);
  EXPECT_EQ(ownRecord->Coins, 555u);
  Enter(2003, 4);   // and a record that nothing holds any more is freed
  EXPECT_EQ(channel.GetUserAtViewChair(4)->UserId, 2003u);
  EXPECT_EQ(channel.GetMyUserRecord()->UserId, 1001u);
}

// ---------------------------------------------------------------------------------------------------------
// Status, score, member order, game start and end

TEST_F(UsersTest, StatusChangesAndLeaving) {
  // The sink calls show: playing gives third argument 0, looking on gives 1, and status 1 removes
  // 2002 through OnUserLeave. The later status 0 for 2002 and any status for unknown user 9999
  // make no call.
  Config(1001, 4, 6);
  Enter(1001, 4);
  Enter(2002, 1);
  sink.calls.clear();
  Status(2002, UserStatusPlaying);
  Status(2002, UserStatusLookingOn);
  Status(1001, UserStatusLookingOn);   // the own looks-on flag keeps its value
  Status(2002, 1);
  Status(2002, 0);   // gone already
  Status(9999, UserStatusPlaying);
  EXPECT_THAT(sink.calls, ElementsAre("OnUserStatus(2002,1,0)", "OnUserStatus(2002,1,1)", "OnUserStatus(1001,4,1)",
                                      "OnUserLeave(2002,1,0)"));
  EXPECT_FALSE(channel.IsLookon());
  EXPECT_EQ(channel.GetUserAtViewChair(1), nullptr);
  EXPECT_EQ(channel.GetUserAtViewChair(4)->UserId, 1001u);
}

// Leaving clears the own record and own chair and sets IsLookon, while the table entry survives.
// With no own chair, the mapping of chair 4 falls back to 0xFFFF.
TEST_F(UsersTest, OwnUserLeavingEndsTheGame) {
  Config(1001, 4, 6);
  Enter(1001, 4);
  ReceiveCommand(101, 100, {3, 0});
  sink.calls.clear();
  Status(1001, 1);
  EXPECT_THAT(sink.calls, ElementsAre("OnOwnUserGone"));
  EXPECT_EQ(channel.GetMyUserRecord(), nullptr);
  EXPECT_EQ(channel.GetMyChair(), 0xFFFF);
  EXPECT_TRUE(channel.IsLookon());
  EXPECT_EQ(channel.GetGameStatus(), 1);
  ASSERT_NE(channel.GetUserAtViewChair(4), nullptr);   // the record stays in the table until Shutdown
  EXPECT_EQ(channel.GetUserAtViewChair(4)->UserId, 1001u);
  EXPECT_EQ(channel.SwitchViewChair(4), 0xFFFF);
}

// Status 0 for the own looker-on also reports OnOwnUserGone, though its record was never in the
// table.
TEST_F(UsersTest, OwnLookerOnLeaving) {
  Config(1001, 4, 6);
  Enter(1001, 4, UserStatusLookingOn);
  sink.calls.clear();
  Status(1001, 0);
  EXPECT_THAT(sink.calls, ElementsAre("OnOwnUserGone"));
  EXPECT_EQ(channel.GetMyUserRecord(), nullptr);
}

// The score record's block is spread into the same fields as at enter. -25 goes through as the bit
// pattern of a uint32 and reads back as -25.
TEST_F(UsersTest, ScoreTakesTheEnterOrderOfTheScoreBlock) {
  Config(1001, 4, 6);
  Enter(2002, 1);
  sink.calls.clear();
  UserScoreRecord score = {};
  score.Kept20 = 77;
  score.UserId = 2002;
  for (int i = 0; i < 8; ++i) score.ScoreBlock[i] = 1000 + i;
  score.ScoreBlock[0] = static_cast<uint32_t>(-25);
  Receive(IpcMainUser, IpcUserScore, Bytes(score));
  score.UserId = 4242;
  Receive(IpcMainUser, IpcUserScore, Bytes(score));   // not at the table
  score.UserId = 2002;
  score.ScoreBlock[0] = 999;
  // A payload one byte short of the record is ignored, so Coins stays -25 and not 999.
  std::vector<uint8_t> shortScore = Bytes(score);
  shortScore.pop_back();
  Receive(IpcMainUser, IpcUserScore, shortScore);

  const UserRecord* user = channel.GetUserAtViewChair(1);
  EXPECT_EQ(static_cast<int32_t>(user->Coins), -25);
  EXPECT_EQ(user->ScoreWord1, 1001u);
  EXPECT_EQ(user->ScoreWord2, 1002u);
  EXPECT_EQ(user->ScoreWords3To7[0], 1003u);
  EXPECT_EQ(user->Kept20, 77u);
  EXPECT_THAT(sink.calls, ElementsAre("OnUserScore(2002,1,0)"));
}

// Only the user at the table is updated and reported. The order for 4242 finds no record and makes
// no call.
TEST_F(UsersTest, MemberOrder) {
  Config(1001, 4, 6);
  Enter(2002, 1);
  sink.calls.clear();
  MemberOrderRecord order = {};
  order.MemberOrder = 6;
  order.UserId = 2002;
  Receive(IpcMainUser, IpcMemberOrder, Bytes(order));
  order.UserId = 4242;
  Receive(IpcMainUser, IpcMemberOrder, Bytes(order));
  EXPECT_EQ(channel.GetUserAtViewChair(1)->MemberOrder, 6);
  EXPECT_THAT(sink.calls, ElementsAre("OnMemberOrder(2002,1,0)"));
}

// With own chair 4 the mapping is the identity. The calls then come in ascending view-seat order
// 0, 4, 5, not in the order the users entered.
TEST_F(UsersTest, GameStartAndEndSetEveryPresentUser) {
  Config(1001, 4, 6);
  Enter(1001, 4);
  Enter(2002, 0);
  Enter(2003, 5);
  sink.calls.clear();
  // Game start sets every present user to playing and game end sets them back to sitting, with one
  // status call per user each time.
  Receive(IpcMainUser, IpcGameStart, {1, 2, 3});   // any payload is ignored
  EXPECT_THAT(sink.calls, ElementsAre("OnUserStatus(2002,0,0)", "OnUserStatus(1001,4,0)", "OnUserStatus(2003,5,0)"));
  for (uint16_t seat : {0, 4, 5}) EXPECT_EQ(channel.GetUserAtViewChair(seat)->Status, UserStatusPlaying);
  sink.calls.clear();
  Receive(IpcMainUser, IpcGameEnd);
  EXPECT_EQ(sink.calls.size(), 3u);
  EXPECT_EQ(channel.GetUserAtViewChair(5)->Status, UserStatusSitting);
}

// The second channel has its own transport and no sink. It still accepts the close message,
// returning true, but no call reaches the fixture's sink.
TEST_F(UsersTest, NoSinkMeansNoNotification) {
  sink.calls.clear();
  FakeChannelTransport otherTransport;
  HallChannel unlinked(&otherTransport);
  const IpcHeader header = {kIpcVersion, 0, IpcMainControl, IpcCloseGame};
  EXPECT_TRUE(unlinked.OnIpcMessage(&header, nullptr, 0, 0));
  EXPECT_THAT(sink.calls, IsEmpty());
  // The window procedure still serves the channel that was there first.
  Receive(IpcMainControl, IpcCloseGame);
  EXPECT_THAT(sink.calls, ElementsAre("CloseGame"));
}

}  // namespace
