/*
 * Declares the Win32 implementation of ChannelTransport. A shared instance is reached through
 * Instance. Its overrides cover the channel's hidden window, a named room-token mapping, copy-data
 * sends, posted messages, timers and debug logging.
 */
#pragma once
// The hall channel's transport over the win layer.

#include "hall/channel_transport.h"

class WinChannelTransport : public ChannelTransport {
 public:
  static WinChannelTransport* Instance();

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
  void Log(const std::string& line) override;
};
