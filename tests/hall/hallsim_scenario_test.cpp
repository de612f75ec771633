// The hall simulator's scenarios: what each step puts on the link, and refusing a bad scenario whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hall/frame_records.h"
#include "hall/ipc_records.h"
#include "hall/user_records.h"
#include "tools/hallsim/message_log.h"
#include "tools/hallsim/scenario.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Parses a scenario that must be valid. If parsing fails, the parser's own error text goes into
// the failure message, and whatever steps were filled are still returned, so the caller's size
// check reports the mismatch.
std::vector<ScenarioStep> Parse(const std::string& text) {
  std::vector<ScenarioStep> steps;
  std::string error;
  EXPECT_TRUE(ParseScenario(text, &steps, &error)) << error;
  return steps;
}

// Expects the scenario to be refused and returns the error text, so a test can compare the exact
// message with the line number in it.
std::string ParseError(const std::string& text) {
  std::vector<ScenarioStep> steps;
  std::string error;
  EXPECT_FALSE(ParseScenario(text, &steps, &error));
  return error;
}

// Copies sizeof(T) bytes starting at offset into a T with memcpy, so the alignment of the byte
// buffer does not matter. Socket payloads are read with offset 4 to step over their four-byte
// command head.
template <typename T>
T Record(const Bytes& payload, size_t offset = 0) {
  T record;
  EXPECT_GE(payload.size(), offset + sizeof record);
  std::memcpy(&record, payload.data() + offset, sizeof record);
  return record;
}

TEST(HallsimScenarioTest, UserStepsBuildTheLinkRecords) {
  const std::vector<ScenarioStep> steps = Parse(
      u8"# a table\n"
      u8"config user=1001 table=3 chair=1 chairs=6 room=\"欢乐渔场\" plain=1\n"
      u8"\n"
      u8"enter user=2001 chair=4 status=play nick=\"机器人一\" coins=-5 score=1,2,3,4 rights=0x4000 order=2\n"
      u8"status user=2001 status=look\n"
      u8"score user=2001 score=9,8,7,6,5,4,3,2 coins=10 tag=77   # coins overrides word 0\n"
      u8"order user=2001 order=3\n");
  ASSERT_EQ(steps.size(), 5u);

  EXPECT_EQ(steps[0].line, 2);
  EXPECT_EQ(steps[0].main, IpcMainConfig);
  const HallConfigRecord config = Record<HallConfigRecord>(steps[0].payload);
  EXPECT_EQ(config.UserId, 1001u);
  EXPECT_EQ(config.Table, 3);
  EXPECT_EQ(config.Chair, 1);
  EXPECT_EQ(config.ChairCount, 6);
  EXPECT_EQ(config.PlainTitle, 1);
  EXPECT_STREQ(config.RoomName, "欢乐渔场");   // code page 936 on the link

  EXPECT_EQ(steps[1].sub, IpcUserEnter);
  UserRecord user;
  // The enter payload is decoded with BuildUserRecord from the payload bytes and their size rather
  // than copied as one fixed record.
  BuildUserRecord(steps[1].payload.data(), steps[1].payload.size(), &user);
  EXPECT_EQ(user.UserId, 2001u);
  EXPECT_EQ(user.Table, 3);   // the configured table
  EXPECT_EQ(user.Chair, 4);
  EXPECT_EQ(user.Status, UserStatusPlaying);
  // coins=-5 is stored in an unsigned field; casting back to int32_t shows the two's-complement
  // value survived.
  EXPECT_EQ(static_cast<int32_t>(user.Coins), -5);
  // score=1,2,3,4 puts its second value, 2, in ScoreWord1.
  EXPECT_EQ(user.ScoreWord1, 2u);
  EXPECT_EQ(user.Rights, 0x4000u);
  EXPECT_EQ(user.MemberOrder, 2);
  EXPECT_STREQ(user.NickName, "机器人一");

  const UserStatusRecord status = Record<UserStatusRecord>(steps[2].payload);
  EXPECT_EQ(status.UserId, 2001u);
  EXPECT_EQ(status.Status, UserStatusLookingOn);

  const UserScoreRecord score = Record<UserScoreRecord>(steps[3].payload);
  EXPECT_EQ(score.Kept20, 77u);
  // Word 0 shows 10, the coins= value, instead of the listed 9. Word 7 is still the last listed
  // value, 2, and tag=77 lands in Kept20.
  EXPECT_EQ(score.ScoreBlock[0], 10u);
  EXPECT_EQ(score.ScoreBlock[7], 2u);

  const MemberOrderRecord order = Record<MemberOrderRecord>(steps[4].payload);
  EXPECT_EQ(order.MemberOrder, 3);
  EXPECT_EQ(order.UserId, 2001u);
}

TEST(HallsimScenarioTest, CommandStepsWrapAGameCommand) {
  const std::vector<ScenarioStep> steps = Parse(
      u8"command 100/104 hex=\"01 02 ff\" size=5 fill=0xee\n"
      u8"command 100/119\n"
      u8"sysmsg type=0x1000 text=\"再见\"\n"
      u8"notice sender=\"系统\" text=\"你好\"\n"
      u8"option status=1 lookon=1\n"
      u8"raw 3/6 size=4096\n"
      u8"closegame\n");
  ASSERT_EQ(steps.size(), 7u);
  // The command, sysmsg, notice and option steps are all wrapped as socket receives. The raw and
  // closegame steps are not, which is why the loop stops at five.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(steps[i].main, IpcMainSocket);
    EXPECT_EQ(steps[i].sub, IpcSocketRecv);
  }
  // Worked example: the head 100/104 is written as two little-endian 16-bit words, 100,0,104,0.
  // The hex adds 01 02 ff, and size=5 pads the data with the fill byte 0xee from three bytes to
  // five, giving nine bytes in all.
  EXPECT_EQ(steps[0].payload, (Bytes{100, 0, 104, 0, 1, 2, 0xff, 0xee, 0xee}));
  // With no data arguments the payload is only the four-byte command head.
  EXPECT_EQ(steps[1].payload, (Bytes{100, 0, 119, 0}));
  const Bytes bye = steps[2].payload;
  EXPECT_EQ(Record<SystemMessageHead>(bye, 4).Type, 0x1000);
  EXPECT_EQ(Record<SystemMessageHead>(bye, 4).Length, 5);   // two GBK characters and the terminator
  // SystemMessageText is given the payload after its four-byte command head and must turn the
  // bytes back into the original text.
  EXPECT_EQ(SystemMessageText(bye.data() + 4, bye.size() - 4), "再见");
  EXPECT_EQ(FormatHallNotice(Record<HallNotice>(steps[3].payload, 4)), "[系统:]你好");
  // The option step becomes command 101/100 followed by the status and lookon bytes.
  EXPECT_EQ(steps[4].payload, (Bytes{101, 0, 100, 0, 1, 1}));
  // The raw step takes its main and sub exactly as written, and main 3 is IpcMainUser. size=4096
  // gives a payload of exactly that many bytes.
  EXPECT_EQ(steps[5].main, IpcMainUser);
  EXPECT_EQ(steps[5].payload.size(), 4096u);
  EXPECT_EQ(steps[6].main, IpcMainControl);
  EXPECT_EQ(steps[6].sub, IpcCloseGame);
}

TEST(HallsimScenarioTest, WaitSteps) {
  const std::vector<ScenarioStep> steps = Parse(
      "wait connect timeout=0\n"
      "wait recv 1/1 cmd=100/2 record=24 count=3 timeout=500\n"
      "wait close count=2\n"
      "wait exit code=0\n"
      "sleep 250\n");
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].wait.kind, WaitSpec::Connect);
  EXPECT_EQ(steps[0].wait.timeoutMs, 0);
  const WaitSpec& recv = steps[1].wait;
  EXPECT_EQ(recv.kind, WaitSpec::Receive);
  EXPECT_TRUE(recv.hasCommand);
  EXPECT_EQ(recv.cmdSub, 2);
  EXPECT_EQ(recv.recordSize, 24);
  // No size= argument was given, so payloadSize keeps -1 while record=24 sets only recordSize.
  EXPECT_EQ(recv.payloadSize, -1);
  EXPECT_EQ(recv.count, 3);
  EXPECT_EQ(recv.timeoutMs, 500);
  EXPECT_EQ(steps[2].wait.count, 2);
  EXPECT_EQ(steps[3].wait.exitCode, 0);
  EXPECT_EQ(steps[4].kind, ScenarioStep::Sleep);
  EXPECT_EQ(steps[4].sleepMs, 250);
}

TEST(HallsimScenarioTest, BadScenariosAreRefusedWithTheLine) {
  // Parsing stops at the first bad line, and the message names that line even when earlier lines
  // were valid.
  EXPECT_EQ(ParseError("connect\nfly away\n"), "line 2: unknown step: fly");
  EXPECT_EQ(ParseError("enter user=1 chiar=2\n"), "line 1: unknown argument chiar=");
  EXPECT_EQ(ParseError("enter user=x\n"), "line 1: user: not a number: x");
  // Chairs and other 16-bit fields are range-checked rather than truncated.
  EXPECT_EQ(ParseError("config chair=70000\n"), "line 1: chair: 70000 is outside 0..65535");
  EXPECT_EQ(ParseError("notice text=\"open\n"), "line 1: unterminated quote");
  // A command's data may be at most 4092 bytes; 4093 is refused.
  EXPECT_EQ(ParseError("command 100/1 size=4093\n"), "line 1: size: 4093 is outside 0..4092");
  EXPECT_EQ(ParseError("command 100/1 hex=abc\n"), "line 1: hex: odd number of digits");
  EXPECT_EQ(ParseError("command 100\n"), "line 1: expected MAIN/SUB, not 100");
  EXPECT_EQ(ParseError("wait forever\n"), "line 1: wait for what: forever");
  // Only the prefix is checked because the usage text goes on after it.
  EXPECT_THAT(ParseError("sleep\n"), StartsWith("line 1: usage: sleep"));
}

TEST(HallsimLogTest, DescribesTheGameMessagesByName) {
  LinkMessage fire;
  // The header size counts the eight header bytes plus the payload, while Describe reports the 28
  // payload bytes. Payload bytes 0 and 2 make the little-endian command 100/2, and record=24 is
  // what is left after the four-byte head.
  fire.Header = {kIpcVersion, 8 + 28, IpcMainSocket, IpcSocketSend};
  fire.Payload = Bytes(28, 0);
  fire.Payload[0] = 100;
  fire.Payload[2] = 2;
  // Only the first 58 characters are compared; the text after them lists the record's fields.
  EXPECT_EQ(MessageLog::Describe(fire, true).substr(0, 58),
            "IpcSocketSend 1/1 size=28 cmd=100/2 FireCommand record=24 ");

  FrameChatRecord chat = {};
  chat.Length = 4;
  chat.SenderId = 1001;
  chat.TargetId = 7;
  std::memcpy(chat.Text, "你好", 4);
  LinkMessage frame;
  frame.Header = {kIpcVersion, 8 + 4 + 20, IpcMainSocket, IpcSocketSend};
  frame.Payload = Bytes{101, 0, 200, 0};
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&chat);
  // The chat record's 20 raw bytes follow the four-byte head 101/200, matching the 8 + 4 + 20 in
  // the header.
  frame.Payload.insert(frame.Payload.end(), bytes, bytes + 20);
  EXPECT_THAT(MessageLog::Describe(frame, true),
              HasSubstr(u8"cmd=101/200 FrameChatRecord record=20 Length=4 Reserved=0 Colour=0 SenderId=1001 "
                        u8"TargetId=7 Text=\"你好\""));

  LinkMessage close;
  close.Header = {kIpcVersion, 8, IpcMainChannel, IpcClose};
  // An empty payload is described as size=0 with no cmd part, and the numbers give main/sub.
  EXPECT_EQ(MessageLog::Describe(close, true), "IpcClose 0/3 size=0");
  close.Header.Sub = 9;
  // An unknown sub still prints its numbers but falls back to the name IpcUnknown.
  EXPECT_EQ(MessageLog::Describe(close, true), "IpcUnknown 0/9 size=0");
}

}  // namespace
