/*
 * Records what a ChannelTransport is asked to do and plays the system's side from memory.
 * CreateChannelWindow stores the window procedure, and DeliverCopyData, Pump and FireTimers call
 * that procedure directly to stand in for message dispatch. channelAlive, set by creation and
 * cleared by destruction, gates every delivery, so nothing reaches a destroyed window. Named
 * blocks are byte vectors the channel reads and writes through the view pointer OpenRoomToken
 * hands out. IpcMessage and GameCommandPayload build the exact bytes a hall would send.
 */
#include "tests/hall/fake_channel_transport.h"

#include <cstring>

#include "platform/win/win_window.h"

IpcHeader SentMessage::Header() const {
  IpcHeader header;
  std::memcpy(&header, Bytes.data(), sizeof header);
  return header;
}

void FakeChannelTransport::AddBlock(const std::string& name, size_t size, uint16_t sizeField, HWND hall) {
  std::vector<uint8_t> block(size, 0);
  // The Size field fills the first two bytes. The size guards let a test make tiny blocks, such as
  // the 8-byte mapping case.
  if (size >= 2) std::memcpy(block.data(), &sizeField, 2);
  const uint32_t hallValue = HandleValue(hall);
  // The hall window's handle value goes at bytes 12 to 15, and only when the block is long enough
  // to hold it.
  if (size >= 16) std::memcpy(block.data() + 12, &hallValue, 4);
  blocks_[name] = block;
}

HWND FakeChannelTransport::CreateChannelWindow(ChannelWindowProc proc) {
  proc_ = proc;
  channelAlive = true;
  ++windowsCreated;
  return ChannelWindow();
}

void FakeChannelTransport::DestroyChannelWindow(HWND window) {
  // A second destroy changes nothing, so two Shutdown calls still count one destroyed window.
  // Timers die with the window.
  if (window == ChannelWindow() && channelAlive) {
    channelAlive = false;
    timers.clear();
    ++windowsDestroyed;
  }
}

bool FakeChannelTransport::OpenRoomToken(const std::string& name, RoomTokenView* view) {
  // Every name the channel tries is recorded, including names that are not found.
  opened.push_back(name);
  auto found = blocks_.find(name);
  if (found == blocks_.end()) return false;
  view->Mapping = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x77));
  // The view points into the vector this map owns, so bytes the channel writes can be read back
  // through Block().
  view->View = found->second.data();
  view->Size = found->second.size();
  return true;
}

void FakeChannelTransport::CloseRoomToken(const RoomTokenView&) { ++blocksClosed; }

bool FakeChannelTransport::IsLiveWindow(HWND window) { return window == HallWindow() && hallAlive; }

LRESULT FakeChannelTransport::SendCopyData(HWND to, HWND from, const void* data, DWORD size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  sent.push_back(SentMessage{to, from, std::vector<uint8_t>(bytes, bytes + size)});
  return 0;
}

bool FakeChannelTransport::PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (postsFail) return false;
  posted.push_back(PostedMessage{window, message, wParam, lParam});
  return true;
}

LRESULT FakeChannelTransport::DefaultWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

bool FakeChannelTransport::StartTimer(HWND window, UINT_PTR id, UINT ms) {
  // Timers can only be started on the live channel window, so starting one after destruction
  // fails.
  if (window != ChannelWindow() || !channelAlive) return false;
  timers[id] = ms;
  return true;
}

void FakeChannelTransport::StopTimer(HWND window, UINT_PTR id) {
  if (window == ChannelWindow()) timers.erase(id);
}

void FakeChannelTransport::FireTimers() {
  // A copy is iterated because a WM_TIMER handler may stop timers. The count check below skips any
  // timer an earlier callback stopped in this same round.
  const std::map<UINT_PTR, UINT> running = timers;
  for (const auto& timer : running) {
    if (channelAlive && timers.count(timer.first)) proc_(ChannelWindow(), WM_TIMER, timer.first, 0);
  }
}

void FakeChannelTransport::DeliverCopyData(const std::vector<uint8_t>& bytes, ULONG_PTR dwData, HWND sender) {
  if (!channelAlive) return;
  COPYDATASTRUCT copyData;
  copyData.dwData = dwData;
  copyData.cbData = static_cast<DWORD>(bytes.size());
  copyData.lpData = const_cast<uint8_t*>(bytes.data());
  // As with WM_COPYDATA, wParam is the sender's handle value and lParam points to the
  // COPYDATASTRUCT. lpData points into the caller's bytes, which stay valid only during this call.
  proc_(ChannelWindow(), WM_COPYDATA, static_cast<WPARAM>(HandleValue(sender)), reinterpret_cast<LPARAM>(&copyData));
}

void FakeChannelTransport::Pump() {
  while (!posted.empty()) {
    // Copying before the pop matters because the procedure may post more messages. Those are
    // appended and handled in this same loop.
    const PostedMessage message = posted.front();
    posted.pop_front();
    // Posts still queued for a window that has since been destroyed are dropped, not dispatched.
    if (message.Window == ChannelWindow() && channelAlive) {
      proc_(message.Window, message.Message, message.WParam, message.LParam);
    }
  }
}

std::vector<uint8_t> IpcMessage(uint16_t main, uint16_t sub, const std::vector<uint8_t>& payload) {
  // The Size field counts the 8-byte header plus the payload; an empty payload gives 8.
  const IpcHeader header = {kIpcVersion, static_cast<uint16_t>(8 + payload.size()), main, sub};
  std::vector<uint8_t> message = Bytes(header);
  message.insert(message.end(), payload.begin(), payload.end());
  return message;
}

std::vector<uint8_t> GameCommandPayload(uint16_t cmdMain, uint16_t cmdSub, const std::vector<uint8_t>& record) {
  const GameCommand head = {cmdMain, cmdSub};
  std::vector<uint8_t> payload = Bytes(head);
  payload.insert(payload.end(), record.begin(), record.end());
  return payload;
}
