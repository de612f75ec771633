#pragma once
// The window-message link between processes (docs/window-link.md): registry files and one
// SOCK_SEQPACKET socket per top-level window in the runtime folder. Internal to the window layer.

#include <sys/types.h>

#include <cstdint>
#include <memory>

#include "platform/win/window_core.h"

namespace winport {

// The name of the thread that receives every window's packets, as /proc shows it.
constexpr char kLinkReceiverThreadName[] = "winport-link";

// One accepted connection to a window of this process; sent messages are answered on it.
class LinkConnection {
 public:
  explicit LinkConnection(int fd) : fd_(fd) {}
  ~LinkConnection();
  LinkConnection(const LinkConnection&) = delete;
  LinkConnection& operator=(const LinkConnection&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Publishes a window: its socket, then its registry file. False when the runtime folder cannot be had
// (the window then stays reachable only from this process).
bool LinkRegister(const Window& window);
// Removes a window's registry file and socket, and closes its connections.
void LinkUnregister(uint32_t handle);

// To a window of another process. LinkPost fails when the window cannot be reached. LinkSendWithin
// waits for the answer up to timeoutMs (-1: for ever; given up, the last error is ERROR_TIMEOUT): true
// with the answer in result when the window answered, false when it cannot be reached, went away before
// answering or did not answer in time.
bool LinkPost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool LinkSendWithin(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs, LRESULT* result);
void LinkAnswer(LinkConnection& connection, LRESULT result);

// A registered window of another (live) process.
bool LinkIsWindow(HWND hwnd);
// The owner of such a window; 0 when it is none.
pid_t LinkWindowProcess(HWND hwnd);
// A registered top-level window of another live process that matches (null matches any).
HWND LinkFindWindow(const char* className, const char* windowName);

// Messages that may come from another process: those without pointers in their parameters.
bool AcceptedFromPeer(UINT message, bool sent);

}  // namespace winport
