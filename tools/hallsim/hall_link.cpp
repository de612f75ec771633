/*
 * Runs the hall's side of a window-message link with the game. Open creates a hidden window, whose
 * procedure finds this HallLink through the creation parameter, and a named shared block that
 * holds the hall window's handle and where the game writes its own window. Incoming WM_COPYDATA
 * messages are checked and queued by OnCopyData. Pump dispatches window messages, then drains the
 * queue through Handle, which tells the observers and answers IpcConnect. Send packs a header and
 * payload into one WM_COPYDATA and waits, within a time limit, for the game to take it.
 */
#include "tools/hallsim/hall_link.h"

#include <cstring>

#include "platform/win/win_mapping.h"
#include "platform/win/win_window.h"

namespace {

constexpr UINT kPetClicked = WM_USER + 87;  // the desktop pet was clicked

const char kHallClass[] = "HallSimWND";
}  // namespace

// Resources are released in the reverse order of Open; after a partly failed Open only what was
// made is released.
HallLink::~HallLink() {
  if (window_) DestroyWindow(window_);
  if (block_) UnmapViewOfFile(block_);
  if (mapping_) CloseHandle(mapping_);
}

bool HallLink::Open(const std::string& token, const std::string& windowName, std::string* error) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = &HallLink::WindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kHallClass;
  RegisterClassA(&windowClass);
  // this is passed as the creation parameter, which WindowProc stores at WM_NCCREATE.
  window_ = CreateWindowExA(0, kHallClass, windowName.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            windowClass.hInstance, this);
  if (!window_) {
    *error = "cannot create the hall window (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(RoomTokenBlock),
                                token.c_str());
  // A block already under this name belongs to someone else, so Open refuses it rather than share
  // it; mapping_ is still closed by the destructor.
  if (!mapping_ || GetLastError() == ERROR_ALREADY_EXISTS) {
    *error = "cannot create the room-token block \"" + token + "\" (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  block_ = MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (!block_ || WinMappedViewSize(block_) < sizeof(RoomTokenBlock)) {
    *error = "cannot map the room-token block";
    return false;
  }
  RoomTokenBlock block = {};
  block.Size = sizeof block;
  block.HallWindow = HandleValue(window_);
  std::memcpy(block_, &block, sizeof block);
  return true;
}

uint32_t HallLink::GameWindowInBlock() const {
  uint32_t value = 0;
  // The field is read afresh on each call, since the game writes it from its own process.
  if (block_) std::memcpy(&value, static_cast<const uint8_t*>(block_) + offsetof(RoomTokenBlock, GameWindow), 4);
  return value;
}

bool HallLink::Send(uint16_t main, uint16_t sub, const std::vector<uint8_t>& payload, int limitMs) {
  if (payload.size() > kIpcMaxPayload || !gameChannel_ || !IsWindow(gameChannel_)) return false;
  LinkMessage message;
  // Size counts the header too, so a 10-byte payload gives sizeof(IpcHeader) + 10; the payload
  // limit keeps this within uint16_t.
  message.Header = {kIpcVersion, static_cast<uint16_t>(sizeof(IpcHeader) + payload.size()), main, sub};
  message.Payload = payload;
  std::vector<uint8_t> bytes(sizeof(IpcHeader));
  std::memcpy(bytes.data(), &message.Header, sizeof(IpcHeader));
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  COPYDATASTRUCT copyData;
  copyData.dwData = kIpcCopyDataTag;
  copyData.cbData = static_cast<DWORD>(bytes.size());
  copyData.lpData = bytes.data();
  // Observers hear of the message before it goes out, so it is logged even when the game never
  // takes it.
  for (LinkObserver* observer : observers_) observer->OnSent(message);
  DWORD_PTR answer = 0;
  // The error is cleared first so a stale ERROR_TIMEOUT is not read as this call's; only a timeout
  // marks the game as hung.
  SetLastError(ERROR_SUCCESS);
  hung_ = SendMessageTimeoutA(gameChannel_, WM_COPYDATA, static_cast<WPARAM>(HandleValue(window_)),
                              reinterpret_cast<LPARAM>(&copyData), SMTO_ABORTIFHUNG, static_cast<UINT>(limitMs),
                              &answer) == 0 &&
          GetLastError() == ERROR_TIMEOUT;
  return !hung_;
}

void HallLink::Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  while (!received_.empty()) {
    // Each message is taken off the queue before it is handled, so anything queued meanwhile is
    // handled in this same loop.
    const LinkMessage message = std::move(received_.front());
    received_.pop_front();
    Handle(message);
  }
  for (LinkObserver* observer : observers_) observer->OnIdle();
}

void HallLink::Handle(const LinkMessage& message) {
  // Observers see every message, including the connect and close handled below.
  for (LinkObserver* observer : observers_) observer->OnReceived(message);
  if (message.Header.Main != IpcMainChannel) return;
  if (message.Header.Sub == IpcConnect) Send(IpcMainChannel, IpcConnectReply, {});
  if (message.Header.Sub == IpcClose) gameClosed_ = true;
}

LRESULT HallLink::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // Until WM_NCCREATE no pointer is stored, so earlier messages get the default handling.
    SetWindowLongA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  HallLink* link = reinterpret_cast<HallLink*>(GetWindowLongA(window, GWL_USERDATA));
  if (message == kPetClicked && link) {
    ++link->petClicks_;
    return 0;
  }
  if (message == WM_COPYDATA && link) {
    link->OnCopyData(wParam, lParam);
    return TRUE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Copies the message and queues it: the game's SendMessageA returns before the hall reacts.
void HallLink::OnCopyData(WPARAM sender, LPARAM copyDataParam) {
  const COPYDATASTRUCT* copyData = reinterpret_cast<const COPYDATASTRUCT*>(copyDataParam);
  // wParam carries the sender's window as a 32-bit value.
  const HWND from = HandleFromValue(static_cast<uint32_t>(sender));
  if (!IsGameWindow(from)) {
    Drop("WM_COPYDATA from window " + std::to_string(HandleValue(from)) + ", not the game's");
    return;
  }
  if (copyData->dwData != kIpcCopyDataTag) {
    Drop("WM_COPYDATA with dwData " + std::to_string(copyData->dwData));
    return;
  }
  if (copyData->cbData < sizeof(IpcHeader) || copyData->cbData > kIpcMaxMessage || !copyData->lpData) {
    Drop("WM_COPYDATA of " + std::to_string(copyData->cbData) + " bytes");
    return;
  }
  LinkMessage message;
  std::memcpy(&message.Header, copyData->lpData, sizeof(IpcHeader));
  // The header's Size must equal the number of bytes received, so a message can neither claim more
  // bytes nor carry extra ones.
  if (message.Header.Version != kIpcVersion || message.Header.Size != copyData->cbData) {
    Drop("header version " + std::to_string(message.Header.Version) + " size " + std::to_string(message.Header.Size) +
         " in " + std::to_string(copyData->cbData) + " bytes");
    return;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(copyData->lpData);
  message.Payload.assign(bytes + sizeof(IpcHeader), bytes + copyData->cbData);
  // The first sender that is accepted becomes the channel, and Send is refused until then.
  if (!gameChannel_) gameChannel_ = from;
  received_.push_back(std::move(message));
}

// The game is the process that wrote its window into the block; its first message names its channel
// window, and from then on only that window speaks for it. Once the game has spoken, a message without a
// window is taken too (the game's last close comes after its channel window is gone).
bool HallLink::IsGameWindow(HWND sender) const {
  if (gameChannel_) return !sender || sender == gameChannel_;
  // Before the game has spoken, a sender passes only if its process owns the window written into
  // the block; when no process is found for that window, nothing passes.
  const DWORD game = WinWindowProcessId(HandleFromValue(GameWindowInBlock()));
  return game != 0 && WinWindowProcessId(sender) == game;
}

void HallLink::Drop(const std::string& why) {
  for (LinkObserver* observer : observers_) observer->OnDropped(why);
}
