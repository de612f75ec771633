#pragma once
// A recording ChannelTransport: one channel window, one hall window, named blocks held in memory, every
// message the channel sends kept for inspection, and posted messages held until the test pumps them.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "hall/channel_transport.h"
#include "hall/ipc_records.h"

struct SentMessage {
  HWND To;
  HWND From;
  std::vector<uint8_t> Bytes;   // header and payload as sent

  IpcHeader Header() const;
  std::vector<uint8_t> Payload() const { return std::vector<uint8_t>(Bytes.begin() + 8, Bytes.end()); }
};

struct PostedMessage {
  HWND Window;
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
};

class FakeChannelTransport : public ChannelTransport {
 public:
  static HWND ChannelWindow() { return HandleFromValue(0x00C0FFEE); }
  static HWND HallWindow() { return HandleFromValue(0x00BADA55); }

  // A block the hall made: size bytes, its Size field and hall window filled in like a hall does.
  void AddBlock(const std::string& name, size_t size, uint16_t sizeField, HWND hall = HallWindow());
  std::vector<uint8_t>& Block(const std::string& name) { return blocks_[name]; }

  HWND CreateChannelWindow(ChannelWindowProc proc) override;
  void DestroyChannelWindow(HWND window) override;
  bool OpenRoomToken(const std::string& name, RoomTokenView* view) override;
  void CloseRoomToken(const RoomTokenView& view) override;
  bool IsLiveWindow(HWND window) override;
  LRESULT SendCopyData(HWND to, HWND from, const void* data, DWORD size) override;
  bool PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool StartTimer(HWND window, UINT_PTR id, UINT ms) override;
  void StopTimer(HWND window, UINT_PTR id) override;
  void Log(const std::string& line) override { logged.push_back(line); }

  // Delivers a WM_COPYDATA to the channel window (nothing when it is gone), as the hall's SendMessageA does.
  void DeliverCopyData(const std::vector<uint8_t>& bytes, ULONG_PTR dwData = kIpcCopyDataTag,
                       HWND sender = HallWindow());
  // Dispatches the posted messages in order, as the owning thread's message pump does.
  void Pump();
  // WM_TIMER of every running timer of the channel window, as when their interval has passed.
  void FireTimers();

  bool hallAlive = true;
  bool postsFail = false;   // the thread's posted-message queue is full
  bool channelAlive = false;
  int windowsCreated = 0;
  int windowsDestroyed = 0;
  int blocksClosed = 0;
  std::vector<std::string> opened;
  std::vector<SentMessage> sent;
  std::deque<PostedMessage> posted;
  std::map<UINT_PTR, UINT> timers;   // the channel window's running timers: id -> interval
  std::vector<std::string> logged;

 private:
  ChannelWindowProc proc_ = nullptr;
  std::map<std::string, std::vector<uint8_t>> blocks_;
};

// One hall message: header {1, 8 + payload size, main, sub} and the payload.
std::vector<uint8_t> IpcMessage(uint16_t main, uint16_t sub, const std::vector<uint8_t>& payload = {});
// The payload of an IpcSocketRecv: the GameCommand head and the record.
std::vector<uint8_t> GameCommandPayload(uint16_t cmdMain, uint16_t cmdSub, const std::vector<uint8_t>& record = {});
// Any packed record as bytes.
template <typename T>
std::vector<uint8_t> Bytes(const T& record) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
  return std::vector<uint8_t>(p, p + sizeof record);
}
