#pragma once
// Wire records of the link between the game and the hall program. Every record is little-endian and
// packed; the structs below are laid out byte for byte as they travel.

#include <cstddef>
#include <cstdint>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the hall link records are little-endian and read in place"
#endif

// Posted by the channel window to itself to handle one queued hall message.
constexpr uint32_t WM_CHANNEL_PROCESS = 0x9E7;

constexpr uint16_t kIpcVersion = 1;
constexpr uint32_t kIpcCopyDataTag = 1;     // COPYDATASTRUCT::dwData of every hall message
constexpr size_t kIpcMaxPayload = 4096;
constexpr size_t kIpcMaxMessage = 8 + kIpcMaxPayload;

#pragma pack(push, 1)

// At the start of every message in both directions.
struct IpcHeader {
  uint16_t Version;   // kIpcVersion
  uint16_t Size;      // header and payload
  uint16_t Main;      // IpcMain
  uint16_t Sub;
};
static_assert(sizeof(IpcHeader) == 8, "IpcHeader is 8 bytes");
static_assert(offsetof(IpcHeader, Size) == 2 && offsetof(IpcHeader, Main) == 4 &&
              offsetof(IpcHeader, Sub) == 6, "IpcHeader layout");

// The head of a game command (the payload of IPC main 1); the command's record follows it.
struct GameCommand {
  uint16_t CmdMain;   // 100 game, 101 frame, 102 hall notices
  uint16_t CmdSub;
};
static_assert(sizeof(GameCommand) == 4, "GameCommand head is 4 bytes");

constexpr size_t kGameCommandMaxRecord = kIpcMaxPayload - sizeof(GameCommand);

// The shared block named by the room token.
struct RoomTokenBlock {
  uint16_t Size;         // at least 16
  uint16_t Unused2;
  uint32_t GameWindow;   // written by the game: its engine window
  uint32_t Unused8;
  uint32_t HallWindow;   // written by the hall: its window
};
static_assert(sizeof(RoomTokenBlock) == 16, "RoomTokenBlock is 16 bytes");
static_assert(offsetof(RoomTokenBlock, GameWindow) == 4 && offsetof(RoomTokenBlock, HallWindow) == 12,
              "RoomTokenBlock layout");

#pragma pack(pop)

enum IpcMain : uint16_t {
  IpcMainChannel = 0,
  IpcMainSocket = 1,
  IpcMainConfig = 2,
  IpcMainUser = 3,
  IpcMainControl = 4,
};

// Subs of IpcMainChannel.
constexpr uint16_t IpcConnect = 1;
constexpr uint16_t IpcConnectReply = 2;
constexpr uint16_t IpcClose = 3;
// Subs of IpcMainSocket.
constexpr uint16_t IpcSocketSend = 1;
constexpr uint16_t IpcSocketRecv = 2;
// Sub of IpcMainConfig.
constexpr uint16_t IpcConfig = 1;
// Subs of IpcMainUser.
constexpr uint16_t IpcUserEnter = 1;
constexpr uint16_t IpcUserStatus = 2;
constexpr uint16_t IpcUserScore = 3;
constexpr uint16_t IpcGameStart = 4;
constexpr uint16_t IpcGameEnd = 5;
constexpr uint16_t IpcUserSub6 = 6;
constexpr uint16_t IpcMemberOrder = 7;
// Subs of IpcMainControl.
constexpr uint16_t IpcControlNoop = 1;
constexpr uint16_t IpcCloseGame = 2;
