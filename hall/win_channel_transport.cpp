/*
 * Implements the channel transport's calls as thin wrappers over the Win32 API. The default
 * HallChannel uses one process-wide instance from Instance. The channel window that
 * CreateChannelWindow returns is the handle later given to SendCopyData, PostToWindow and the
 * timer calls. A view filled by OpenRoomToken holds an open mapping and view until CloseRoomToken
 * releases both.
 */
#include "hall/win_channel_transport.h"

#include "hall/hall_channel.h"
#include "hall/ipc_records.h"
#include "platform/win/win_mapping.h"
#include "platform/win/win_shell.h"
#include "platform/win/win_window.h"

namespace {
const char kChannelClass[] = "ChannelWND";
}  // namespace

// Every HallChannel built with the default constructor shares the one transport returned by
// Instance.
HallChannel::HallChannel() : HallChannel(WinChannelTransport::Instance()) {}

WinChannelTransport* WinChannelTransport::Instance() {
  // Function-local static: built on the first call and shared by every later caller.
  static WinChannelTransport transport;
  return &transport;
}

HWND WinChannelTransport::CreateChannelWindow(ChannelWindowProc proc) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kChannelClass;
  // The window is 0 x 0 and hidden: it is never painted, so it needs no background brush.
  RegisterClassA(&windowClass);   // fails harmlessly when the class is already registered
  // The parent is the desktop window, and the size and position are all 0.
  return CreateWindowExA(0, kChannelClass, kChannelClass, WS_CHILD, 0, 0, 0, 0, GetDesktopWindow(), nullptr,
                         instance, nullptr);
}

void WinChannelTransport::DestroyChannelWindow(HWND window) { DestroyWindow(window); }

bool WinChannelTransport::OpenRoomToken(const std::string& name, RoomTokenView* view) {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  if (!mapping) return false;
  // Offset 0 and size 0 map the whole mapping.
  void* data = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (!data) {
    // On failure the handle just opened is closed and the view is left unchanged.
    CloseHandle(mapping);
    return false;
  }
  view->Mapping = mapping;
  view->View = data;
  // The size is read from the mapped view, since the mapping was opened by name without a size.
  view->Size = WinMappedViewSize(data);
  return true;
}

void WinChannelTransport::CloseRoomToken(const RoomTokenView& view) {
  // The null checks let a view that was never filled be passed here.
  if (view.View) UnmapViewOfFile(view.View);
  if (view.Mapping) CloseHandle(view.Mapping);
}

bool WinChannelTransport::IsLiveWindow(HWND window) { return IsWindow(window) != FALSE; }

// SendMessageA waits until the receiving window procedure returns, and its result is passed back
// to the caller. Every message carries kIpcCopyDataTag in dwData. The sender's window handle goes
// in wParam.
LRESULT WinChannelTransport::SendCopyData(HWND to, HWND from, const void* data, DWORD size) {
  COPYDATASTRUCT copyData;
  copyData.dwData = kIpcCopyDataTag;
  copyData.cbData = size;
  // COPYDATASTRUCT takes a non-const pointer, so const is cast away here.
  copyData.lpData = const_cast<void*>(data);
  return SendMessageA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&copyData));
}

bool WinChannelTransport::PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Queues the message and returns without waiting for it to be handled.
  return PostMessageA(window, message, wParam, lParam) != FALSE;
}

LRESULT WinChannelTransport::DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

bool WinChannelTransport::StartTimer(HWND window, UINT_PTR id, UINT ms) {
  // With no timer procedure, each expiry arrives as WM_TIMER with this id at the window's
  // procedure.
  return SetTimer(window, id, ms, nullptr) != 0;
}

void WinChannelTransport::StopTimer(HWND window, UINT_PTR id) { KillTimer(window, id); }

// OutputDebugStringA adds no line break, so one is appended.
void WinChannelTransport::Log(const std::string& line) { OutputDebugStringA((line + "\n").c_str()); }
