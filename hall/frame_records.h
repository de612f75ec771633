#pragma once
// The frame commands and hall notices that the channel sends or handles itself, inside a GameCommand.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint16_t kCmdMainGame = 100;
constexpr uint16_t kCmdMainFrame = 101;
constexpr uint16_t kCmdMainHall = 102;

// Subs of kCmdMainFrame.
constexpr uint16_t kFrameGameOption = 1;        // GameOptionCommand, to the server
constexpr uint16_t kFrameData = 2;              // any record, to the server
constexpr uint16_t kFrameOption = 100;          // GameOption, from the server
constexpr uint16_t kFrameScene = 101;           // the scene record, handed to the game
constexpr uint16_t kFrameChat = 200;            // FrameChatRecord
constexpr uint16_t kFrameSystemMessage = 300;   // SystemMessageHead and text
constexpr uint16_t kFrameSystemText = 301;      // a text
// Sub of kCmdMainHall.
constexpr uint16_t kHallNotice = 554;           // HallNotice

#pragma pack(push, 1)

// 101/1, sent when loading has finished.
struct GameOptionCommand {
  uint8_t Value;   // 1
};
static_assert(sizeof(GameOptionCommand) == 1, "GameOptionCommand is 1 byte");

// 101/100.
struct GameOption {
  uint8_t GameStatus;
  uint8_t LookonAllowed;
};
static_assert(sizeof(GameOption) == 2, "GameOption is 2 bytes");

// 101/300: the head; the text follows it to the end of the record.
struct SystemMessageHead {
  uint16_t Type;     // kSystemMessageCloseGame: the game is asked to close
  uint16_t Length;   // text length including its terminator
};
static_assert(sizeof(SystemMessageHead) == 4, "SystemMessageHead is 4 bytes");
constexpr uint16_t kSystemMessageCloseGame = 0x1000;

// 102/554.
struct HallNotice {
  uint16_t Unread0;
  char Sender[38];
  char Text[120];
};
static_assert(sizeof(HallNotice) == 160 && offsetof(HallNotice, Sender) == 2 && offsetof(HallNotice, Text) == 40,
              "HallNotice layout");

// 101/200: sent with 16 bytes plus the text length, without the terminator.
struct FrameChatRecord {
  uint16_t Length;     // text length in bytes
  uint16_t Reserved;   // 0
  uint32_t Colour;
  uint32_t SenderId;   // own user id
  uint32_t TargetId;   // user id of the addressee
  char Text[1024];     // at most 1023 bytes of text
};
static_assert(sizeof(FrameChatRecord) == 1040 && offsetof(FrameChatRecord, Colour) == 4 &&
              offsetof(FrameChatRecord, SenderId) == 8 && offsetof(FrameChatRecord, TargetId) == 12 &&
              offsetof(FrameChatRecord, Text) == 16, "FrameChatRecord layout");
constexpr size_t kFrameChatHeadSize = offsetof(FrameChatRecord, Text);
constexpr size_t kFrameChatMaxText = sizeof(FrameChatRecord::Text) - 1;

#pragma pack(pop)

constexpr size_t kHallNoticeMaxText = 260;

// The text of a SystemMessage record of at least 4 bytes: it ends at byte Length - 1 of the text, or at the
// end of the record when Length is 0 or reaches past it, and at the first NUL before that.
std::string SystemMessageText(const uint8_t* record, size_t size);

// A SystemText record: a text ended by a NUL or by the end of the record.
std::string SystemTextText(const uint8_t* record, size_t size);

// "[sender:]text" of a HallNotice, cut to kHallNoticeMaxText characters; empty when the notice has no text.
std::string FormatHallNotice(const HallNotice& notice);
