#pragma once
// The hall's end of the window-message link: the hall window, the room-token block, the game's messages
// (copied and queued by the window procedure, handed out by Pump) and sending to the game.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "hall/ipc_records.h"
#include "platform/win/wintypes.h"

struct LinkMessage {
  IpcHeader Header;               // Size is the whole message, as on the wire
  std::vector<uint8_t> Payload;
};

// Told of every message that passes the link, in order.
class LinkObserver {
 public:
  virtual ~LinkObserver() = default;
  virtual void OnReceived(const LinkMessage& message) = 0;
  virtual void OnSent(const LinkMessage& message) = 0;
  // A WM_COPYDATA that is no hall message (wrong tag, size or version).
  virtual void OnDropped(const std::string& why) = 0;
  // After every pump, whether or not anything arrived: the place for work on a clock.
  virtual void OnIdle() {}
};

class HallLink {
 public:
  HallLink() = default;
  HallLink(const HallLink&) = delete;
  HallLink& operator=(const HallLink&) = delete;
  ~HallLink();

  // Creates the hall window (named windowName) and the room-token block named token.
  bool Open(const std::string& token, const std::string& windowName, std::string* error);
  void AddObserver(LinkObserver* observer) { observers_.push_back(observer); }

  HWND Window() const { return window_; }
  // The game's channel window: the sender named in wParam of the game's first message.
  HWND GameChannel() const { return gameChannel_; }
  // The engine window the game wrote into the block.
  uint32_t GameWindowInBlock() const;
  bool GameClosed() const { return gameClosed_; }
  // How often the desktop pet reported a click (message 0x457 posted to the hall window).
  int PetClicks() const { return petClicks_; }

  // A game that takes no message for this long counts as hung, as Windows judges a window.
  static constexpr int kSendLimitMs = 5000;

  // Sends one message to the game's channel window and returns when the game has taken it; false while the
  // game has not spoken yet, after it has gone, for a payload above 4096 bytes, or when the game has not
  // taken it within limitMs (then Hung() holds until the game takes a message again).
  bool Send(uint16_t main, uint16_t sub, const std::vector<uint8_t>& payload, int limitMs = kSendLimitMs);
  bool Hung() const { return hung_; }
  // Dispatches the window messages that have arrived and hands the received messages to the observers.
  // The game's IpcConnect is answered with IpcConnectReply. Then every observer's OnIdle runs.
  void Pump();

 private:
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnCopyData(WPARAM sender, LPARAM copyData);
  bool IsGameWindow(HWND sender) const;
  void Handle(const LinkMessage& message);
  void Drop(const std::string& why);

  HWND window_ = nullptr;
  HANDLE mapping_ = nullptr;
  void* block_ = nullptr;
  HWND gameChannel_ = nullptr;
  bool gameClosed_ = false;
  bool hung_ = false;
  int petClicks_ = 0;
  std::deque<LinkMessage> received_;
  std::vector<LinkObserver*> observers_;
};
