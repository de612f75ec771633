#pragma once
// The Windows calls through which the hall channel reaches its window, the shared block and the hall.
// Production uses WinChannelTransport (the win layer); tests use a recording fake.

#include <cstddef>
#include <string>

#include "platform/win/wintypes.h"

typedef LRESULT (*ChannelWindowProc)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A mapped room-token block and the real size of its view.
struct RoomTokenView {
  HANDLE Mapping = nullptr;
  void* View = nullptr;
  size_t Size = 0;
};

class ChannelTransport {
 public:
  virtual ~ChannelTransport() = default;
  // Registers the window class "ChannelWND" once and creates the hidden "ChannelWND" window over proc.
  virtual HWND CreateChannelWindow(ChannelWindowProc proc) = 0;
  virtual void DestroyChannelWindow(HWND window) = 0;
  // OpenFileMappingA and MapViewOfFile of the whole block; false when either fails.
  virtual bool OpenRoomToken(const std::string& name, RoomTokenView* view) = 0;
  virtual void CloseRoomToken(const RoomTokenView& view) = 0;
  virtual bool IsLiveWindow(HWND window) = 0;
  // SendMessageA of WM_COPYDATA (dwData 1) to `to`, with wParam `from`; returns when the receiver has handled it.
  virtual LRESULT SendCopyData(HWND to, HWND from, const void* data, DWORD size) = 0;
  virtual bool PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // SetTimer / KillTimer: WM_TIMER with wParam id reaches the window every `ms` milliseconds.
  virtual bool StartTimer(HWND window, UINT_PTR id, UINT ms) = 0;
  virtual void StopTimer(HWND window, UINT_PTR id) = 0;
  // One line of the program's debug output (OutputDebugStringA).
  virtual void Log(const std::string& line) = 0;
};
