// The channel's link handling over the fake transport: opening, receiving, sending and shutting down.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hall/room_token.h"
#include "tests/hall/channel_fixture.h"
#include "tests/support/case_name.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The first vector is taken by value, so it can be extended and returned without touching the
// caller's copy.
std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
// The text follows the head without a terminating NUL. The length field is set on its own, so
// tests can make it disagree with the real text.
std::vector<uint8_t> SystemMessage(uint16_t type, uint16_t length, const std::string& text) {
  const SystemMessageHead head = {type, length};
  return Cat(Bytes(head), Text(text));
}
// The record starts zero-filled, and each string is cut to its field, so a shorter string is
// followed by zero bytes.
std::vector<uint8_t> Notice(const std::string& sender, const std::string& text) {
  HallNotice notice = {};
  std::memcpy(notice.Sender, sender.data(), std::min(sender.size(), sizeof notice.Sender));
  std::memcpy(notice.Text, text.data(), std::min(text.size(), sizeof notice.Text));
  return Bytes(notice);
}

// ---------------------------------------------------------------------------------------------------------
// Room token and block

struct TokenCase {
  const char* name;
  const char* commandLine;
  const char* token;
};

// Each row is a command line and the room token the parser is expected to return; an empty token
// means none was found.
class RoomTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(RoomTokenTest, TakesTheNameAsTheHallWritesIt) {
  EXPECT_EQ(RoomTokenFromCommandLine(GetParam().commandLine), GetParam().token);
}

// The rows expect a separating space to be dropped, a slash right after the name to cost one more
// character ("abc/Debug" gives "ab"), and a missing or empty value to give an empty token.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, RoomTokenTest,
    ::testing::Values(TokenCase{"SeparatorSpaceDropped", "raviv.exe /RoomToken:abc /Debug", "abc"},
                      TokenCase{"SlashAfterTheNameTakesAChar", "raviv.exe /RoomToken:abc/Debug", "ab"},
                      TokenCase{"WholeAtTheEnd", "raviv.exe /RoomToken:abc", "abc"},
                      TokenCase{"Punctuation", "/RoomToken:x.y_z-9", "x.y_z-9"},
                      TokenCase{"NoSwitch", "raviv.exe /Debug", ""},
                      TokenCase{"EmptyValue", "raviv.exe /RoomToken:", ""},
                      TokenCase{"EmptyValueBeforeASwitch", "raviv.exe /RoomToken:/Debug", ""},
                      TokenCase{"OneCharBeforeASlash", "raviv.exe /RoomToken:a/Debug", ""}),
    RowName());

// The expected rules are one to 64 characters, with letters, digits, '_', '.' and '-' accepted,
// and space, backslash and quote rejected.
TEST(RoomTokenNameTest, AcceptsOnlyShortPlainNames) {
  EXPECT_TRUE(IsValidRoomToken("Room_1.a-b"));
  EXPECT_TRUE(IsValidRoomToken(std::string(64, 'a')));
  EXPECT_FALSE(IsValidRoomToken(std::string(65, 'a')));
  EXPECT_FALSE(IsValidRoomToken(""));
  EXPECT_FALSE(IsValidRoomToken("a b"));
  EXPECT_FALSE(IsValidRoomToken("..\\x"));
  EXPECT_FALSE(IsValidRoomToken("\"x"));
}

// There is no SetUp here, unlike ChannelFixture, so each test chooses its own block and command
// line before calling Initialize.
class InitializeTest : public ::testing::Test {
 protected:
  FakeChannelTransport transport;
  RecordingSink sink;
  HallChannel channel{&transport};
  const HWND game = HandleFromValue(0x1234);
};

// The channel is expected to write the game window's handle value at offset 4 of the block. It
// should send one connect message from its own window to the hall window that AddBlock put at
// offset 12.
TEST_F(InitializeTest, OpensTheBlockExchangesWindowsAndConnects) {
  transport.AddBlock("room1", 16, 16);
  ASSERT_TRUE(channel.Initialize(game, "raviv.exe /RoomToken:room1", &sink));
  EXPECT_EQ(transport.windowsCreated, 1);
  uint32_t written = 0;
  std::memcpy(&written, transport.Block("room1").data() + 4, 4);
  EXPECT_EQ(written, 0x1234u);
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0].To, FakeChannelTransport::HallWindow());
  EXPECT_EQ(transport.sent[0].From, FakeChannelTransport::ChannelWindow());
  EXPECT_EQ(transport.sent[0].Bytes, IpcMessage(IpcMainChannel, IpcConnect));
}

// Without a /RoomToken switch, Initialize still succeeds and creates the channel window. It opens
// no block, so the hall window stays unknown and sending fails.
TEST_F(InitializeTest, WithoutTheSwitchHasAWindowButNoHall) {
  EXPECT_TRUE(channel.Initialize(game, "raviv.exe", &sink));
  EXPECT_EQ(transport.windowsCreated, 1);
  EXPECT_THAT(transport.opened, IsEmpty());
  EXPECT_FALSE(channel.SendIpcCommand(IpcMainChannel, IpcConnect));
  EXPECT_THAT(transport.sent, IsEmpty());
}

// An empty command line makes Initialize fail before any window is created.
TEST_F(InitializeTest, EmptyCommandLineDoesNothing) {
  EXPECT_FALSE(channel.Initialize(game, "", &sink));
  EXPECT_EQ(transport.windowsCreated, 0);
}

// All three calls use the same channel. An empty token succeeds without opening the existing
// "Debug" block, while a token with a space or of 65 characters fails. Only one window is created
// across the three calls, and nothing is opened or sent.
TEST_F(InitializeTest, EmptyOrMalformedTokenOpensNothing) {
  transport.AddBlock("Debug", 16, 16);
  EXPECT_TRUE(channel.Initialize(game, "raviv.exe /RoomToken:/Debug", &sink));
  EXPECT_FALSE(channel.Initialize(game, "raviv.exe /RoomToken:a b", &sink));
  EXPECT_FALSE(channel.Initialize(game, std::string("raviv.exe /RoomToken:") + std::string(65, 'a'), &sink));
  EXPECT_THAT(transport.opened, IsEmpty());
  EXPECT_THAT(transport.sent, IsEmpty());
  EXPECT_EQ(transport.windowsCreated, 1);
}

struct BlockCase {
  const char* name;
  size_t realSize;
  uint16_t sizeField;
  bool opens;
};

class BlockSizeTest : public InitializeTest, public ::testing::WithParamInterface<BlockCase> {};

// The block is expected to open only when its Size field is at least 16 and no larger than the
// real mapping. A refused block must still be closed exactly once.
TEST_P(BlockSizeTest, ChecksTheSizeFieldAgainstTheRealSize) {
  transport.AddBlock("room1", GetParam().realSize, GetParam().sizeField);
  EXPECT_EQ(channel.Initialize(game, "raviv.exe /RoomToken:room1", &sink), GetParam().opens);
  EXPECT_EQ(transport.sent.size(), GetParam().opens ? 1u : 0u);
  if (!GetParam().opens) {
    EXPECT_EQ(transport.blocksClosed, 1);
  }
}

// For example, a 64-byte mapping whose field says 32 opens. A field of 15 fails, and so do an
// 8-byte mapping with a field of 16 and a 16-byte mapping with a field of 32.
INSTANTIATE_TEST_SUITE_P(Blocks, BlockSizeTest,
                         ::testing::Values(BlockCase{"Exact", 16, 16, true}, BlockCase{"MappingLarger", 64, 32, true},
                                           BlockCase{"SizeBelow16", 16, 15, false},
                                           BlockCase{"MappingSmallerThanTheBlock", 8, 16, false},
                                           BlockCase{"SizePastTheMapping", 16, 32, false}),
                         RowName());

// The missing name is still tried once. Initialize then fails, and with no hall window nothing can
// be sent.
TEST_F(InitializeTest, MissingBlockFailsWithoutHall) {
  EXPECT_FALSE(channel.Initialize(game, "raviv.exe /RoomToken:nothere", &sink));
  EXPECT_THAT(transport.opened, ElementsAre("nothere"));
  EXPECT_FALSE(channel.SendIpcCommand(IpcMainChannel, IpcConnect));
}

// ---------------------------------------------------------------------------------------------------------
// Receiving: a table of hall messages and what the channel does with each

struct LinkCase {
  const char* name;
  uint16_t main;
  uint16_t sub;
  std::vector<uint8_t> payload;
  // These are the calls the sink is expected to receive, in the format RecordingSink writes them.
  std::vector<std::string> sinkCalls;
  // These are the replies the channel is expected to send, in SentNumbers format; an empty list
  // means no reply.
  std::vector<std::string> replies;
};

class LinkMessageTest : public ChannelFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkMessageTest, CallsTheSinkAndReplies) {
  // Receive delivers and pumps, so each row checks the full handling of one message.
  Receive(GetParam().main, GetParam().sub, GetParam().payload);
  EXPECT_EQ(sink.calls, GetParam().sinkCalls);
  EXPECT_EQ(SentNumbers(), GetParam().replies);
}

std::vector<LinkCase> LinkCases() {
  // kGameCommandMaxRecord is the largest game command record; the full-size rows expect 4092 bytes
  // for it.
  const std::vector<uint8_t> full301(kGameCommandMaxRecord, 'x');
  // The 4-byte system message head plus kGameCommandMaxRecord minus 4 text bytes fills the record
  // exactly, leaving 4088 characters to show.
  std::vector<uint8_t> full300 = SystemMessage(0, 0, std::string(kGameCommandMaxRecord - 4, 'y'));
  const std::string gameMessage = "OnGameMessage(";
  // The rows expect a system message's length field to count a terminator. A length of 3 over
  // "abcdef" shows "ab", zero or an overlong length shows the whole text, and the text stops at a
  // NUL. Types 0x1000 and 0x1001 close the game, and the second also shows its text. A hall notice
  // shows as "[sender:]text" with flag 0, and a notice that is not 160 bytes closes the game.
  return {
      {"Connect", 0, 1, {}, {}, {"0/2"}},
      {"ConnectReply", 0, 2, {}, {}, {}},
      {"ChannelUnknownSub", 0, 9, {}, {}, {}},
      {"SocketShort", 1, 2, {1, 2, 3}, {"CloseGame"}, {}},
      {"SocketFromHallIgnored", 1, 1, GameCommandPayload(100, 5), {}, {}},
      {"SocketOtherSub", 1, 7, {}, {}, {}},
      {"CommandWithoutRecord", 1, 2, GameCommandPayload(100, 5), {"OnGameMessage(100/5,null,0)"}, {}},
      {"GameCommandRefused", 1, 2, GameCommandPayload(100, 104, std::vector<uint8_t>(19)),
       {"OnGameMessage(100/104,data,19)"}, {}},
      {"GameOption", 1, 2, GameCommandPayload(101, 100, {3, 1}), {"OnGameMessage(101/100,data,2)"}, {}},
      {"GameOptionWrongSize", 1, 2, GameCommandPayload(101, 100, {3, 1, 0}),
       {"OnGameMessage(101/100,data,3)", "CloseGame"}, {}},
      {"Scene", 1, 2, GameCommandPayload(101, 101, std::vector<uint8_t>(101)),
       {"OnGameMessage(101/101,data,101)", "OnScene(0,0,data,101)"}, {}},
      {"FrameChatIgnored", 1, 2, GameCommandPayload(101, 200, std::vector<uint8_t>(20)),
       {"OnGameMessage(101/200,data,20)"}, {}},
      {"SystemMessageCut", 1, 2, GameCommandPayload(101, 300, SystemMessage(0, 3, "abcdef")),
       {"OnGameMessage(101/300,data,10)", "ShowMessage(ab,1)"}, {}},
      {"SystemMessageLengthZero", 1, 2, GameCommandPayload(101, 300, SystemMessage(0, 0, "abcdef")),
       {"OnGameMessage(101/300,data,10)", "ShowMessage(abcdef,1)"}, {}},
      {"SystemMessageLengthPastRecord", 1, 2, GameCommandPayload(101, 300, SystemMessage(0, 50, "abc")),
       {"OnGameMessage(101/300,data,7)", "ShowMessage(abc,1)"}, {}},
      {"SystemMessageLengthExact", 1, 2, GameCommandPayload(101, 300, SystemMessage(0, 4, "abcd")),
       {"OnGameMessage(101/300,data,8)", "ShowMessage(abc,1)"}, {}},
      {"SystemMessageStopsAtNul", 1, 2, GameCommandPayload(101, 300, SystemMessage(0, 0, std::string("ab\0cd", 5))),
       {"OnGameMessage(101/300,data,9)", "ShowMessage(ab,1)"}, {}},
      {"SystemMessageCloseEmpty", 1, 2, GameCommandPayload(101, 300, SystemMessage(0x1000, 1, "")),
       {"OnGameMessage(101/300,data,4)", "CloseGame"}, {}},
      {"SystemMessageCloseShown", 1, 2, GameCommandPayload(101, 300, SystemMessage(0x1001, 0, "bye")),
       {"OnGameMessage(101/300,data,7)", "CloseGame", "ShowMessage(bye,1)"}, {}},
      {"SystemMessageTooShort", 1, 2, GameCommandPayload(101, 300, {0, 0x10, 0}),
       {"OnGameMessage(101/300,data,3)"}, {}},
      {"SystemMessageFullSize", 1, 2, GameCommandPayload(101, 300, full300),
       {"OnGameMessage(101/300,data,4092)", "ShowMessage(" + std::string(4088, 'y') + ",1)"}, {}},
      {"SystemText", 1, 2, GameCommandPayload(101, 301, Text(std::string("hello\0x", 7))),
       {"OnGameMessage(101/301,data,7)", "ShowMessage(hello,1)"}, {}},
      {"SystemTextEmpty", 1, 2, GameCommandPayload(101, 301, {0, 'a'}), {"OnGameMessage(101/301,data,2)"}, {}},
      {"SystemTextNone", 1, 2, GameCommandPayload(101, 301), {"OnGameMessage(101/301,null,0)"}, {}},
      {"SystemTextFullSize", 1, 2, GameCommandPayload(101, 301, full301),
       {"OnGameMessage(101/301,data,4092)", "ShowMessage(" + std::string(4092, 'x') + ",1)"}, {}},
      {"HallNotice", 1, 2, GameCommandPayload(102, 554, Notice("admin", "hello all")),
       {"OnGameMessage(102/554,data,160)", "ShowMessage([admin:]hello all,0)"}, {}},
      {"HallNoticeFullFields", 1, 2, GameCommandPayload(102, 554, Notice(std::string(38, 's'), std::string(120, 't'))),
       {"OnGameMessage(102/554,data,160)",
        "ShowMessage([" + std::string(38, 's') + ":]" + std::string(120, 't') + ",0)"}, {}},
      {"HallNoticeNoText", 1, 2, GameCommandPayload(102, 554, Notice("admin", "")),
       {"OnGameMessage(102/554,data,160)"}, {}},
      {"HallNoticeWrongSize", 1, 2, GameCommandPayload(102, 554, std::vector<uint8_t>(159)),
       {"OnGameMessage(102/554,data,159)", "CloseGame"}, {}},
      {"OtherHallCommand", 1, 2, GameCommandPayload(102, 555, std::vector<uint8_t>(3)),
       {"OnGameMessage(102/555,data,3)"}, {}},
      {"ConfigTooShort", 2, 1, std::vector<uint8_t>(87), {}, {}},
      {"UserSub6", 3, 6, std::vector<uint8_t>(8), {}, {}},
      {"UserUnknownSub", 3, 8, std::vector<uint8_t>(8), {}, {}},
      {"UserEnterTooShort", 3, 1, std::vector<uint8_t>(147), {}, {}},
      {"ControlNoop", 4, 1, {}, {}, {}},
      {"CloseGame", 4, 2, {}, {"CloseGame"}, {}},
      {"ControlUnknown", 4, 3, {}, {}, {}},
      {"UnknownMain", 9, 1, {1, 2, 3, 4}, {}, {}},
  };
}

INSTANTIATE_TEST_SUITE_P(Messages, LinkMessageTest, ::testing::ValuesIn(LinkCases()),
                         RowName());

TEST_F(ChannelFixture, GameOptionIsStoredAndHandedToTheScene) {
  // The option record {3, 1} is expected to set the game status to 3 and allow lookers-on.
  ReceiveCommand(101, 100, {3, 1});
  EXPECT_EQ(channel.GetGameStatus(), 3);
  EXPECT_TRUE(channel.IsLookonAllowed());
  // When OnScene returns false, the channel is expected to call CloseGame, which appears last in
  // the list below.
  sink.sceneResult = false;
  ReceiveCommand(101, 101, std::vector<uint8_t>(101, 7));
  EXPECT_THAT(sink.calls, ElementsAre("OnGameMessage(101/100,data,2)", "OnGameMessage(101/101,data,101)",
                                      "OnScene(3,0,data,101)", "CloseGame"));
  EXPECT_EQ(sink.lastRecord, std::vector<uint8_t>(101, 7));
}

TEST_F(ChannelFixture, CommandsTheGameTakesAreNotHandledAgain) {
  // When OnGameMessage returns true, the channel skips its own handling. So the wrong-size notice
  // and the 1-byte option do not close the game, as they would otherwise.
  sink.gameMessageResult = true;
  ReceiveCommand(102, 554, std::vector<uint8_t>(3));
  ReceiveCommand(101, 100, {1});
  EXPECT_THAT(sink.calls, ElementsAre("OnGameMessage(102/554,data,3)", "OnGameMessage(101/100,data,1)"));
}

TEST_F(ChannelFixture, CloseFromTheHallIsAnsweredAndEndsReception) {
  // The hall's close is answered with 0/3 and destroys the channel window. DeliverCopyData then
  // delivers nothing, so the later close and connect have no effect.
  Receive(IpcMainChannel, IpcClose);
  EXPECT_THAT(SentNumbers(), ElementsAre("0/3"));
  EXPECT_EQ(transport.windowsDestroyed, 1);
  Receive(IpcMainControl, IpcCloseGame);
  Receive(IpcMainChannel, IpcConnect);
  EXPECT_THAT(sink.calls, IsEmpty());
  EXPECT_THAT(SentNumbers(), ElementsAre("0/3"));
}

TEST_F(ChannelFixture, MessagesAreQueuedAndHandledOnePerPostInOrder) {
  // Two copies are delivered before any pump. The test expects one post for each copy and their
  // handling in arrival order.
  transport.DeliverCopyData(IpcMessage(IpcMainControl, IpcCloseGame));
  transport.DeliverCopyData(IpcMessage(IpcMainSocket, IpcSocketRecv, GameCommandPayload(100, 1)));
  EXPECT_THAT(sink.calls, IsEmpty());   // nothing happens inside WM_COPYDATA
  ASSERT_EQ(transport.posted.size(), 2u);
  EXPECT_EQ(transport.posted[0].Message, WM_CHANNEL_PROCESS);
  EXPECT_EQ(transport.posted[1].WParam, 4u);
  EXPECT_EQ(transport.posted[1].LParam, 4);
  transport.Pump();
  EXPECT_THAT(sink.calls, ElementsAre("CloseGame", "OnGameMessage(100/1,null,0)"));
}

struct DropCase {
  const char* name;
  std::vector<uint8_t> bytes;
  ULONG_PTR dwData;
  HWND sender;
};

class DroppedCopyDataTest : public ChannelFixture, public ::testing::WithParamInterface<DropCase> {};

// A refused copy must not be posted at all, so pumping afterwards reaches no sink call.
TEST_P(DroppedCopyDataTest, IsNotQueued) {
  transport.DeliverCopyData(GetParam().bytes, GetParam().dwData, GetParam().sender);
  EXPECT_THAT(transport.posted, IsEmpty());
  transport.Pump();
  EXPECT_THAT(sink.calls, IsEmpty());
}

std::vector<DropCase> DropCases() {
  const HWND hall = FakeChannelTransport::HallWindow();
  // The 4097-byte payload is one byte more than SendIpc accepts.
  std::vector<uint8_t> oversize = IpcMessage(IpcMainControl, IpcCloseGame, std::vector<uint8_t>(4097));
  std::vector<uint8_t> wrongSize = IpcMessage(IpcMainControl, IpcCloseGame, {1, 2});
  // Byte 2 is the low byte of the header's Size field, so the header no longer matches the 10
  // bytes actually delivered.
  wrongSize[2] = 9;
  std::vector<uint8_t> wrongVersion = IpcMessage(IpcMainControl, IpcCloseGame);
  // Byte 0 is the low byte of the version field.
  wrongVersion[0] = 2;
  return {
      {"Oversize", oversize, 1, hall},
      {"OtherDwData", IpcMessage(IpcMainControl, IpcCloseGame), 2, hall},
      {"SizeDiffers", wrongSize, 1, hall},
      {"WrongVersion", wrongVersion, 1, hall},
      {"ShorterThanHeader", {1, 0, 7, 0, 4, 0, 2}, 1, hall},
      {"NotFromTheHall", IpcMessage(IpcMainControl, IpcCloseGame), 1, HandleFromValue(0x4242)},
  };
}

INSTANTIATE_TEST_SUITE_P(CopyData, DroppedCopyDataTest, ::testing::ValuesIn(DropCases()),
                         RowName());

TEST_F(ChannelFixture, LargestMessageIsAccepted) {
  // The total is the 8-byte header, the 4-byte command head and a 4092-byte record. The whole
  // record is expected to reach the sink unchanged.
  ReceiveCommand(100, 77, std::vector<uint8_t>(kGameCommandMaxRecord, 0x5A));
  EXPECT_THAT(sink.calls, ElementsAre("OnGameMessage(100/77,data,4092)"));
  EXPECT_EQ(sink.lastRecord, std::vector<uint8_t>(kGameCommandMaxRecord, 0x5A));
}

TEST(UnopenedChannelTest, AcceptsNothingWithoutAHallWindow) {
  FakeChannelTransport transport;
  RecordingSink sink;
  HallChannel channel(&transport);
  // Without a hall window, the test expects copies to be refused both from the fake hall window
  // and from a null sender.
  ASSERT_TRUE(channel.Initialize(HandleFromValue(1), "raviv.exe", &sink));
  transport.DeliverCopyData(IpcMessage(IpcMainControl, IpcCloseGame));
  transport.DeliverCopyData(IpcMessage(IpcMainControl, IpcCloseGame), 1, HandleFromValue(0));
  transport.Pump();
  EXPECT_THAT(sink.calls, IsEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// Sending

TEST_F(ChannelFixture, SendIpcTakesUpTo4096Bytes) {
  // The payload limit is 4096 bytes, which gives a header Size of 4104. A payload of 4097 bytes is
  // refused and nothing is sent for it.
  const std::vector<uint8_t> payload(4096, 0x11);
  EXPECT_TRUE(channel.SendIpc(7, 8, payload.data(), 4096));
  EXPECT_FALSE(channel.SendIpc(7, 8, std::vector<uint8_t>(4097).data(), 4097));
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0].Bytes, IpcMessage(7, 8, payload));
  EXPECT_EQ(transport.sent[0].Header().Size, 4104);
}

TEST_F(ChannelFixture, SendIpcWithoutDataSendsTheHeaderAlone) {
  // With null data, the size argument is ignored and only the 8-byte header goes out.
  EXPECT_TRUE(channel.SendIpc(7, 8, nullptr, 5));
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0].Bytes, IpcMessage(7, 8));
}

// Every socket sender is expected to go out as 1/1, wrapping a game command. SendFrameData becomes
// 101/2 and SendGameOption becomes 101/1 with the record {1}. A record is limited to 4092 bytes,
// and 4093 is refused.
TEST_F(ChannelFixture, SocketSendersWrapAGameCommand) {
  const std::vector<uint8_t> record(kGameCommandMaxRecord, 0x22);
  EXPECT_TRUE(channel.SendSocketData(100, 2, record.data(), static_cast<uint16_t>(record.size())));
  EXPECT_FALSE(channel.SendSocketData(100, 2, std::vector<uint8_t>(4093).data(), 4093));
  EXPECT_TRUE(channel.SendSocketCommand(100, 13));
  EXPECT_TRUE(channel.SendFrameData("ab", 2));
  EXPECT_TRUE(channel.SendGameOption());
  ASSERT_EQ(transport.sent.size(), 4u);
  EXPECT_EQ(transport.sent[0].Bytes, IpcMessage(1, 1, GameCommandPayload(100, 2, record)));
  EXPECT_EQ(transport.sent[0].Bytes.size(), 4104u);
  EXPECT_EQ(transport.sent[1].Bytes, IpcMessage(1, 1, GameCommandPayload(100, 13)));
  EXPECT_EQ(transport.sent[2].Bytes, IpcMessage(1, 1, GameCommandPayload(101, 2, {'a', 'b'})));
  EXPECT_EQ(transport.sent[3].Bytes, IpcMessage(1, 1, GameCommandPayload(101, 1, {1})));
  for (const SentMessage& message : transport.sent) {
    EXPECT_EQ(message.To, FakeChannelTransport::HallWindow());
    EXPECT_EQ(message.From, FakeChannelTransport::ChannelWindow());
  }
}

TEST_F(ChannelFixture, NothingIsSentOnceTheHallWindowIsGone) {
  transport.hallAlive = false;
  EXPECT_FALSE(channel.SendIpcCommand(0, 1));
  EXPECT_FALSE(channel.SendSocketCommand(100, 13));
  EXPECT_FALSE(channel.SendGameOption());
  EXPECT_THAT(transport.sent, IsEmpty());
}

TEST_F(ChannelFixture, ChatNeedsTheOwnUserAndCutsItsText) {
  // Chat is refused until Config and the own user's Enter have made the sender known.
  EXPECT_FALSE(channel.SendChat(5, "hi", 0xFF00));
  Config(1001, 4, 6);
  Enter(1001, 4);
  EXPECT_TRUE(channel.SendChat(5, "hi", 0xFF00));
  EXPECT_TRUE(channel.SendChat(6, std::string(2000, 'c').c_str(), 1));
  ASSERT_EQ(transport.sent.size(), 2u);
  FrameChatRecord chat = {};
  chat.Length = 2;
  chat.Colour = 0xFF00;
  chat.SenderId = 1001;
  chat.TargetId = 5;
  std::memcpy(chat.Text, "hi", 2);
  const std::vector<uint8_t> first = Bytes(chat);
  // Only the record's first 18 bytes are expected on the wire: its 16 bytes of fields and the 2
  // text bytes.
  EXPECT_EQ(transport.sent[0].Bytes,
            IpcMessage(1, 1, GameCommandPayload(101, 200, std::vector<uint8_t>(first.begin(), first.begin() + 18))));
  const std::vector<uint8_t> second = transport.sent[1].Payload();
  // The 2000-character text is cut to 1023 characters. The payload is then the 4-byte command
  // head, the 16 bytes of chat fields and 1023 bytes of text.
  ASSERT_EQ(second.size(), 4u + 16 + 1023);
  // The chat length field sits right after the 4-byte command head, read as little-endian.
  EXPECT_EQ(second[4] | second[5] << 8, 1023);
}

// ---------------------------------------------------------------------------------------------------------
// Shutdown

TEST_F(ChannelFixture, ShutdownTellsTheHallEveryTimeAndFreesEverything) {
  Config(1001, 4, 6);
  Enter(1001, 4);
  Enter(2002, 1);
  // This close stays queued so the test can check that Shutdown stops it from being handled later.
  transport.DeliverCopyData(IpcMessage(IpcMainControl, IpcCloseGame));   // queued, not yet handled
  transport.sent.clear();

  // Each Shutdown is expected to tell the hall with 0/3. Only the first destroys the window and
  // closes the block, and the user records are cleared.
  EXPECT_TRUE(channel.Shutdown());
  EXPECT_TRUE(channel.Shutdown());
  EXPECT_THAT(SentNumbers(), ElementsAre("0/3", "0/3"));
  EXPECT_EQ(transport.windowsDestroyed, 1);
  EXPECT_EQ(transport.blocksClosed, 1);
  EXPECT_EQ(channel.GetMyUserRecord(), nullptr);
  EXPECT_EQ(channel.GetUserAtViewChair(4), nullptr);
  EXPECT_EQ(channel.GetUserAtViewChair(1), nullptr);
  sink.calls.clear();
  transport.channelAlive = true;   // even a message that still reached the window finds no channel
  transport.Pump();
  // After Shutdown, a fresh copy is refused as well as the queued one, even though the fake window
  // was forced back to life.
  transport.DeliverCopyData(IpcMessage(IpcMainControl, IpcCloseGame));
  transport.Pump();
  EXPECT_THAT(sink.calls, IsEmpty());
}

// The game's handler of a forced leave shuts the channel down from inside OnGameMessage.
class ShuttingSink : public RecordingSink {
 public:
  HallChannel* channel = nullptr;
  // Returning false would normally let the channel go on with its own handling of the command
  // after Shutdown has run.
  bool OnGameMessage(const uint16_t cmd[2], const void* data, uint16_t size) override {
    RecordingSink::OnGameMessage(cmd, data, size);
    channel->Shutdown();
    return false;
  }
};

// A 1-byte notice would normally close the game, as in HallNoticeWrongSize. The test expects that
// neither this nor the queued close runs once the sink has shut the channel down.
TEST(ShutdownFromSinkTest, LeavesTheMessageBeingHandledIntact) {
  FakeChannelTransport transport;
  transport.AddBlock("room1", 16, 16);
  ShuttingSink sink;
  HallChannel channel(&transport);
  sink.channel = &channel;
  ASSERT_TRUE(channel.Initialize(HandleFromValue(1), "/RoomToken:room1", &sink));
  transport.DeliverCopyData(IpcMessage(IpcMainSocket, IpcSocketRecv, GameCommandPayload(102, 554, {1})));
  transport.DeliverCopyData(IpcMessage(IpcMainControl, IpcCloseGame));
  transport.Pump();
  EXPECT_THAT(sink.calls, ElementsAre("OnGameMessage(102/554,data,1)"));
}

}  // namespace
