#pragma once
// Window classes: registered by name (without regard to ASCII case) for the process, read back, and
// found by the window calls when a window of the class is created; with the stock cursor classes use.

#include <string>

#include "platform/win/win_window.h"

namespace winport {

struct WindowClass {
  std::string name;
  WNDCLASSEXA registered;  // as given; its pointers to names are not kept
  std::string menuName;    // the menu's name, unless it is a resource id
};

// The class registered under that name; false when there is none.
bool FindWindowClass(LPCSTR name, WindowClass* out);

}  // namespace winport
