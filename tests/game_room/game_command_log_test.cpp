// The one-line text of the client's game commands.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/room/game_command_log.h"
#include "game/room/game_commands.h"

using namespace gamecmd;

namespace {

// Passes the record's address and its full size, so every record is described at exactly its own
// size.
template <typename R>
std::string Describe(uint16_t main, uint16_t sub, const R& r) {
  return DescribeGameCommand(main, sub, &r, sizeof r);
}

TEST(GameCommandLog, FieldsInRecordOrder) {
  // A line is main/sub, the record name, then each field as Name=value in record order; -1 stays
  // signed while a field holding 0xFFFFFFFF prints as 4294967295.
  FireCommand fire{};
  fire.CannonType = 5;
  fire.Angle = 1.5f;
  fire.Bet = 990;
  fire.Barrels = 3;
  fire.LockTargetId = -1;
  fire.BulletNo = 17;
  EXPECT_EQ(Describe(kMainGame, kSubFire, fire),
            "100/2 FireCommand CannonType=5 Angle=1.5 Bet=990 Barrels=3 LockTargetId=-1 BulletNo=17");

  HitCommand hit{};
  hit.Chair = 4;
  hit.TargetId = 0xFFFFFFFF;
  hit.Region = 2;
  EXPECT_EQ(Describe(kMainGame, kSubHit, hit),
            "100/3 HitCommand Chair=4 TargetId=4294967295 LockTargetId=0 CannonType=0 BulletNo=0 Bet=0 Barrels=0 "
            "VictimMultiplierSum=0 Region=2 Kind71Count=0");

  SpecialKillRequest kill{};
  // Ids prints only Count entries, so the third id set is left out; with Count 100000 the list
  // goes on past the two ids into the rest of the array.
  kill.Count = 2;
  kill.Ids[0] = 7;
  kill.Ids[1] = 8;
  kill.Ids[2] = 9;
  EXPECT_EQ(Describe(kMainGame, kSubSpecialKillRequest, kill),
            "100/4 SpecialKillRequest Chair=0 SameKind=0 Chain=0 TargetId=0 Count=2 Ids=[7,8]");
  kill.Count = 100000;
  EXPECT_NE(Describe(kMainGame, kSubSpecialKillRequest, kill).find("Count=100000 Ids=[7,8,9,0,"), std::string::npos);

  // A command with no fields prints its name only, from a null pointer and size 0.
  EXPECT_EQ(DescribeGameCommand(kMainGame, kSubNoTarget, nullptr, 0), "100/13 NoTargetNotice");
  GameOptionCommand option{1};
  EXPECT_EQ(Describe(kMainFrame, kSubGameOptionCommand, option), "101/1 GameOptionCommand Value=1");
}

TEST(GameCommandLog, WrongSizesAndUnknownCommands) {
  const uint8_t bytes[5] = {1, 2, 3, 0xAB, 0xFF};
  // A wrong size gives the byte count received and expected. An unknown sub dumps its bytes as
  // two-digit uppercase hex, and FrameData gives only its count.
  EXPECT_EQ(DescribeGameCommand(kMainGame, kSubExchange, bytes, 2), "100/1 ExchangeCommand: 2 bytes, 3 expected");
  EXPECT_EQ(DescribeGameCommand(kMainGame, kSubConfigUpdate, bytes, 1), "100/11 ConfigUpdateCommand: 1 bytes, 0 expected");
  EXPECT_EQ(DescribeGameCommand(kMainGame, 8, bytes, 5), "100/8 unknown 5 bytes: 01 02 03 AB FF");
  EXPECT_EQ(DescribeGameCommand(kMainFrame, kSubFrameData, bytes, 0), "101/2 FrameData 0 bytes");
  const std::vector<uint8_t> many(100, 0x11);
  // A 100-byte dump is cut short and ends with " ...".
  const std::string line = DescribeGameCommand(103, 1, many.data(), many.size());
  EXPECT_EQ(line.rfind("103/1 unknown 100 bytes: 11 11", 0), 0u);
  EXPECT_EQ(line.substr(line.size() - 4), " ...");
}

TEST(GameCommandLog, TextsStayOnOneLine) {
  // Quote, backslash and newline become \x escapes in uppercase hex, while bytes above 0x7F pass
  // through unchanged.
  ChatMessage chat{};
  chat.Chair = 3;
  const char text[] = "a\"b\\c\nd\xC4\xE3";
  std::memcpy(chat.Text, text, sizeof text);
  EXPECT_EQ(Describe(kMainGame, kSubChat, chat), "100/125 ChatMessage Chair=3 Text=\"a\\x22b\\x5Cc\\x0Ad\xC4\xE3\"");
  // A full-length text has no terminator inside the record.
  std::memset(chat.Text, 'z', sizeof chat.Text);
  const std::string full = Describe(kMainGame, kSubChat, chat);
  // The line grows by exactly 1024 characters, so reading stops at the record's end when no
  // terminator is found.
  EXPECT_EQ(full.size(), std::string("100/125 ChatMessage Chair=3 Text=\"\"").size() + 1024);

  FrameChatRecord frame{};
  frame.Length = 2;
  frame.Colour = 0xFF00FF;
  frame.SenderId = 10;
  frame.TargetId = 11;
  std::memcpy(frame.Text, "hi", 2);
  // The record is sent as its head plus Length bytes of text, and the text is printed from those
  // bytes.
  EXPECT_EQ(DescribeGameCommand(kMainFrame, kSubFrameChat, &frame, kFrameChatHeadSize + 2),
            "101/200 FrameChatRecord Length=2 Reserved=0 Colour=16711935 SenderId=10 TargetId=11 Text=\"hi\"");
}

TEST(GameCommandLog, WholePayloads) {
  // The payload opens with main and sub as little-endian 16-bit values (100, 16), followed by the
  // record, where 0xE8, 0x03 is 1000. Four bytes leave a head with no record, and three bytes give
  // no complete head.
  std::vector<uint8_t> payload = {100, 0, 16, 0, 4, 0, 0xE8, 0x03, 0, 0};
  EXPECT_EQ(DescribeGameCommandPayload(payload.data(), payload.size()), "100/16 BetCommand Chair=4 Bet=1000");
  EXPECT_EQ(DescribeGameCommandPayload(payload.data(), 4), "100/16 BetCommand: 0 bytes, 6 expected");
  EXPECT_EQ(DescribeGameCommandPayload(payload.data(), 3), "game command of 3 bytes, no head");
}

}  // namespace
