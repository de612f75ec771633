#pragma once
// A private X server for tests (Xvfb on a display number it picks itself) and the client side the
// tests drive it with as a user would: the pointer and keys through XTest, windows found by their owner's
// process id or their title, the screen read back from the root window (what the server shows, not a
// window's own buffer), also over what lies below.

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

// An area of the screen read over two colours of what lies below it: each pixel shows either the same
// colour in both readings (a window above shows it) or the two colours (what lies below shows through).
struct ScreenSplit {
  enum Kind : uint8_t { kAbove, kBelow, kMixed };
  static constexpr uint32_t kFirstColour = 0x00C000;
  static constexpr uint32_t kSecondColour = 0x3040FF;
  std::vector<uint32_t> first;  // the first reading, 0xFFRRGGBB, top row first
  std::vector<Kind> kinds;
  int above = 0;
  int below = 0;
  int mixed = 0;  // neither: blended with what lies below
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
  // A viewable top-level window whose title (_NET_WM_NAME, else WM_NAME) is utf8: its place on the
  // screen, or a zero geometry.
  WindowGeometry FindWindowNamed(const std::string& utf8);
  WindowGeometry Geometry(Window window);
  // The screen's pixels (0xFFRRGGBB) in the area, top row first.
  std::vector<uint32_t> CaptureScreen(const WindowGeometry& area);

  // Reads the area of the screen (the root window) twice with the server held, once with `below` painted
  // in each colour of ScreenSplit; `below` is left in the second colour.
  ScreenSplit SplitOver(const WindowGeometry& area, Window below);
  Window Root();
  int Depth(Window window);
  // A plain window of one colour, mapped above the others.
  Window MapWindow(const WindowGeometry& area, uint32_t rgb);
  void RaiseWindow(Window window);
  // Plays a program that keeps its window on top too: raises `mine` whenever `rival` lies above it, until
  // the stacking has been still for quietMs. The number of times `rival` came above, or -1 when the
  // stacking was not still within limitMs.
  int KeepAboveAgainst(Window mine, Window rival, int quietMs, int limitMs);
  void DestroyWindow(Window window);
  // Owns the selection with a window of its own (a compositing manager owns "_NET_WM_CM_S0"); destroying
  // the window gives it up.
  Window OwnSelection(const char* name);

  void MovePointer(int x, int y);
  void Press();
  void Release();
  void ClickAt(int x, int y);
  // Presses and releases the key of keysym, with Alt held when alt.
  void PressKey(KeySym keysym, bool alt = false);
  // The keys go to the window under the pointer (the server's own focus, without a window manager).
  void FocusUnderPointer();

 private:
  std::string TitleOf(Window window);

  Display* display_ = nullptr;
};
