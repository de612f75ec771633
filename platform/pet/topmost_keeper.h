#pragma once
// Keeps topmost windows above the other top-level windows of an X display by themselves, with or without
// a window manager: override-redirect windows are not stacked by a window manager, so a window mapped or
// raised later would cover them. The keeper watches the stacking of the root's children and raises its
// windows when a window of another comes over them. Two programs that both keep a window on top would
// raise in turn for ever; the keeper gives way after a few raises in a short time.

#include <X11/Xlib.h>

#include <cstdint>
#include <deque>
#include <vector>

class TopmostKeeper {
 public:
  // Asks the display for the stacking events of the root's children.
  explicit TopmostKeeper(::Display* display);

  // True for an event after which another window may lie over the kept windows.
  bool MayHaveCovered(const XEvent& event) const;
  // Raises the kept windows, in the order given, over any mapped window that lies above and over one of
  // them, unless the raises of the last moments used up their share.
  void KeepOnTop(const std::vector<::Window>& kept, uint64_t nowMs);

 private:
  bool Covered(const std::vector<::Window>& kept) const;
  bool MayRaise(uint64_t nowMs);

  ::Display* display_;
  ::Window root_;
  std::deque<uint64_t> raises_;
};
