#pragma once
// The game's end of the link to the hall program: the hidden "ChannelWND" window that receives the hall's
// WM_COPYDATA messages, the room-token block through which both sides learn each other's window, the
// room configuration and the table of users at the game's table.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "hall/channel_transport.h"
#include "hall/hall_channel_sink.h"
#include "hall/ipc_records.h"
#include "hall/user_records.h"

class HallChannel {
 public:
  static constexpr uint16_t kNoChair = 0xFFFF;
  static constexpr uint16_t kNoTable = 0xFFFF;
  static constexpr uint16_t kUserTableSize = 100;
  // Received messages waiting for their WM_CHANNEL_PROCESS, at most: 1024 buffers of 4104 bytes (about
  // 4 MB). A burst beyond it is dropped rather than held, so that a close behind it is not left waiting.
  static constexpr size_t kMaxQueuedMessages = 1024;
  // While there is a hall window, the channel looks this often whether it still exists.
  static constexpr UINT_PTR kHallWatchTimer = 1;
  static constexpr UINT kHallWatchMs = 1000;

  // Over the win layer.
  HallChannel();
  // Over another transport (not owned; it must outlive the channel).
  explicit HallChannel(ChannelTransport* transport);
  HallChannel(const HallChannel&) = delete;
  HallChannel& operator=(const HallChannel&) = delete;

  virtual ~HallChannel();
  // Tells the hall (IpcClose), destroys the channel window and frees the queue, the users and the block.
  virtual bool Shutdown();
  virtual bool Initialize(HWND gameWindow, const std::string& commandLine, HallChannelSink* sink);
  virtual bool IsLookon();
  virtual bool IsLookonAllowed();
  virtual RoomInfo* GetRoomInfo();
  virtual uint16_t SwitchViewChair(uint16_t chair);
  virtual uint8_t GetGameStatus();
  virtual void SetGameStatus(uint8_t status);
  virtual uint16_t GetMyChair();
  virtual UserRecord* GetMyUserRecord();
  virtual UserRecord* GetUserAtViewChair(uint16_t viewSeat);
  virtual bool SendIpc(uint16_t main, uint16_t sub, const void* data, uint16_t size);
  virtual bool SendIpcCommand(uint16_t main, uint16_t sub);
  virtual bool SendSocketData(uint16_t cmdMain, uint16_t cmdSub, const void* data, uint16_t size);
  virtual bool SendSocketCommand(uint16_t cmdMain, uint16_t cmdSub);
  virtual bool SendFrameData(const void* data, uint16_t size);
  virtual bool SendChat(uint32_t targetUserId, const char* text, uint32_t colour);
  virtual bool OnIpcMessage(const IpcHeader* header, const void* payload, uint16_t payloadSize, uint32_t unused);

  bool SendConnect();
  bool SendGameOption();

  // The "ChannelWND" window procedure; it serves the channel instance while one exists.
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  typedef std::vector<uint8_t> MessageBuffer;   // kIpcMaxMessage bytes, header first

  void OnCopyData(WPARAM sender, LPARAM copyData);
  void LogDropped(const IpcHeader& header, const std::string& why);
  void ProcessQueuedMessage();
  bool OnSocketMessage(const IpcHeader* header, const uint8_t* payload, uint16_t size);
  bool OnFrameCommand(uint16_t cmdMain, uint16_t cmdSub, const uint8_t* record, uint16_t size);
  void OnControlMessage(const IpcHeader* header);
  void OnHallClose();
  void WatchHall();
  void CloseRoomToken();

  // Configuration and users.
  void OnConfigMessage(const IpcHeader* header, const uint8_t* payload, uint16_t size);
  void OnUserMessage(const IpcHeader* header, const uint8_t* payload, uint16_t size);
  UserRecord* FindUserById(uint32_t userId);
  void AddUser(std::unique_ptr<UserRecord> user);
  void RemoveUser(uint32_t userId);
  void SetUserStatus(uint32_t userId, uint8_t status);
  void SetUserScore(UserRecord* user, const uint32_t wireWords[8]);
  void OnOwnUserLeft();
  void SetTableStatus(uint8_t status);
  bool IsHeld(const UserRecord* user) const;
  void ReleaseIfUnheld(UserRecord* user);
  void FreeUsers();

  static HallChannel* instance_;

  ChannelTransport* transport_;

  uint16_t ownTable_ = kNoTable;
  uint16_t ownChair_ = kNoChair;
  uint32_t ownUserId_ = 0;
  RoomInfo roomInfo_{};
  uint8_t gameStatus_ = 0;
  bool lookon_ = false;
  bool lookonAllowed_ = false;
  UserRecord* myUser_ = nullptr;
  // Indexed by view seat; the records are owned by users_, which frees a record only when neither the
  // table nor the own-record pointer holds it.
  UserRecord* userTable_[kUserTableSize] = {};
  std::vector<std::unique_ptr<UserRecord>> users_;

  RoomTokenView roomToken_;
  HWND gameWindow_ = nullptr;
  HallChannelSink* sink_ = nullptr;
  HWND channelWindow_ = nullptr;
  HWND hallWindow_ = nullptr;
  std::deque<std::unique_ptr<MessageBuffer>> queue_;
};
