#pragma once
// What the hall channel tells the game. Every call is made on the thread that owns the channel window.

#include <cstdint>

struct UserRecord;

class HallChannelSink {
 public:
  // The own user left the table.
  virtual void OnOwnUserGone() = 0;
  // The channel asks the game to close.
  virtual void CloseGame() = 0;
  // Every received game command, first; true when the game handled it. data is null when size is 0.
  virtual bool OnGameMessage(const uint16_t cmd[2], const void* data, uint16_t size) = 0;
  // The scene record (101/101); false makes the channel ask the game to close.
  virtual bool OnScene(uint8_t gameStatus, bool looksOn, const void* data, uint16_t size) = 0;
  virtual void OnMemberOrder(UserRecord* user, uint16_t chair, uint32_t unused) = 0;
  virtual void OnUserStatus(UserRecord* user, uint16_t chair, uint32_t looksOn) = 0;
  virtual void OnUserLeave(UserRecord* user, uint16_t chair, uint32_t unused) = 0;
  // For a looker-on, user is the record at the watched chair's view seat, or null.
  virtual void OnUserEnter(UserRecord* user, uint16_t chair, uint32_t unused) = 0;
  virtual void OnUserScore(UserRecord* user, uint16_t chair, uint32_t unused) = 0;
  // flag 1: system messages and texts; flag 0: hall notices.
  virtual void ShowMessage(const char* text, uint8_t flag) = 0;
  virtual ~HallChannelSink() = default;
};
