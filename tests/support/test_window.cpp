/*
 * Creates, on first call, one window that is never shown, of a class using the default procedure,
 * and returns it ever after.
 */
#include "tests/support/test_window.h"

#include "platform/win/winapi.h"

HWND TestEngineWindow() {
  // A function-local static, so the class is registered and the window made once, even across
  // threads.
  static HWND window = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "TestEngineWindow";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "TestEngineWindow", "engine", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                           nullptr);
  }();
  return window;
}
