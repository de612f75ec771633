#pragma once
// A private X server for tests (Xvfb on a display number it picks itself) and the client side the
// tests drive it with: the pointer through XTest, windows found by their owner's process id, captures.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts the server with one screen of width x height x 24; false when it does not come up.
  bool Start(int width, int height);
  // ":N".
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowGeometry& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  bool Connected() const { return display_ != nullptr; }

  // A mapped top-level window whose _NET_WM_PID is pid, or 0.
  Window FindWindowOf(pid_t pid);
  WindowGeometry Geometry(Window window);
  // The window's pixels as 0xAARRGGBB, top row first.
  std::vector<uint32_t> Capture(Window window, const WindowGeometry& geometry);

  void MovePointer(int x, int y);
  void Press();
  void Release();

 private:
  Display* display_ = nullptr;
};
