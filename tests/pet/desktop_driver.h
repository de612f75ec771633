#pragma once
// Driving dialogs on a test X server as a user would: top-level windows found by their title, the
// screen read back from the root window (what the server shows, not a window's own buffer), keys and
// clicks through XTest.

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "tests/pet/x_display.h"

class DesktopDriver {
 public:
  explicit DesktopDriver(const std::string& display);
  ~DesktopDriver();
  DesktopDriver(const DesktopDriver&) = delete;
  DesktopDriver& operator=(const DesktopDriver&) = delete;
  bool Connected() const { return display_ != nullptr; }

  // A viewable top-level window whose title (_NET_WM_NAME, else WM_NAME) is utf8: its place on the
  // screen, or a zero geometry.
  WindowGeometry FindWindowNamed(const std::string& utf8);
  // The screen's pixels (0x00RRGGBB) in the area, top row first.
  std::vector<uint32_t> CaptureScreen(const WindowGeometry& area);

  // Presses and releases the key of keysym, with Alt held when alt.
  void PressKey(KeySym keysym, bool alt = false);
  void ClickAt(int x, int y);
  void MovePointer(int x, int y);
  // The keys go to the window under the pointer (the server's own focus, without a window manager).
  void FocusUnderPointer();

 private:
  std::string TitleOf(Window window);

  Display* display_ = nullptr;
};
