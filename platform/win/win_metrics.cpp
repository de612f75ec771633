// Screen metrics and the geometry and visibility of windows.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win/runtime.h"
#include "platform/win/win_window.h"
#include "platform/win/window_core.h"

namespace {

using winport::Window;

// Frame and caption sizes of the classic fixed-frame window at 96 dpi.
constexpr int kFixedFrame = 3;
constexpr int kCaption = 23;
constexpr int kTaskBar = 40;

struct Screen {
  int width;
  int height;
  RECT workArea;
};

// Accepts only "<width>x<height>" with both values positive and nothing after: "1920x1080" scans 2
// fields, while "1920x1080p" scans 3 and is refused. On refusal the outputs keep what they held,
// so callers pass their defaults in.
bool ParseSize(const char* text, int* width, int* height) {
  if (!text) return false;
  int w = 0;
  int h = 0;
  char tail = 0;
  if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0) return false;
  *width = w;
  *height = h;
  return true;
}

// The defaults are 1366x768, with a 1366x728 work area after the 40-pixel task bar. WINPORT_SCREEN
// replaces the screen size, and the work area is derived from it the same way unless
// WINPORT_WORKAREA sets it; the work area always starts at 0,0.
Screen HeadlessScreen() {
  Screen screen{1366, 768, {}};
  ParseSize(std::getenv("WINPORT_SCREEN"), &screen.width, &screen.height);
  int workWidth = screen.width;
  int workHeight = screen.height > kTaskBar ? screen.height - kTaskBar : screen.height;
  ParseSize(std::getenv("WINPORT_WORKAREA"), &workWidth, &workHeight);
  screen.workArea = RECT{0, 0, workWidth, workHeight};
  return screen;
}

// Falls back to the headless figures when headless, when SDL video cannot start or when display 0
// has no desktop mode. A failed usable-bounds query makes the whole display the work area.
Screen QueryScreen() {
  if (winport::IsHeadless() || !winport::EnsureSdlVideo()) return HeadlessScreen();
  SDL_DisplayMode mode;
  SDL_Rect usable;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return HeadlessScreen();
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, mode.w, mode.h};
  return Screen{mode.w, mode.h, RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h}};
}

const Screen& ScreenInfo() {
  // Computed once, on first use; later changes to the display or to the environment variables are
  // not seen.
  static const Screen screen = QueryScreen();
  return screen;
}

SDL_Window* SdlWindowOf(const Window& window) {
  // sdlWindow is read under the window mutex, but the pointer is used after the lock is released.
  std::lock_guard<std::mutex> lock(winport::WindowMutex());
  return static_cast<SDL_Window*>(window.sdlWindow);
}

// The SDL window's frame: left, top, right, bottom (zero when the driver has none).
RECT SdlBorders(SDL_Window* sdl) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) != 0) return RECT{0, 0, 0, 0};
  return RECT{left, top, right, bottom};
}

// SDL reports the client area, so the frame is added around it. A client at 100,50 sized 640x480,
// with borders left 1, top 30, right 1 and bottom 1, gives 99,20,741,531. A window without an SDL
// window answers with its stored rect.
RECT CurrentRect(const Window& window) {
  if (SDL_Window* sdl = SdlWindowOf(window)) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &w, &h);
    const RECT border = SdlBorders(sdl);
    return RECT{x - border.left, y - border.top, x + w + border.right, y + h + border.bottom};
  }
  std::lock_guard<std::mutex> lock(winport::WindowMutex());
  return window.rect;
}

}  // namespace

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return ScreenInfo().width;
    case SM_CYSCREEN: return ScreenInfo().height;
    case SM_CYCAPTION: return kCaption;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return kFixedFrame;
    // Any metric not listed reads as 0.
    default: return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT /*uiParam*/, PVOID pvParam, UINT /*winIni*/) {
  // Only the work-area query is served; every other action fails.
  if (action != SPI_GETWORKAREA || !pvParam) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<RECT*>(pvParam) = ScreenInfo().workArea;
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd);
  if (!window || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = CurrentRect(*window);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd);
  if (!window || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The SDL window's size already excludes the frame. Without an SDL window, the client area is
  // taken to be the whole outer rect.
  if (SDL_Window* sdl = SdlWindowOf(*window)) {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
  }
  const RECT outer = CurrentRect(*window);
  *rect = RECT{0, 0, outer.right - outer.left, outer.bottom - outer.top};
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const RECT before = CurrentRect(*window);
  RECT after = before;
  // Moving keeps the size: before 10,10,110,60 with x 20 and y 30 gives 20,30,120,80. Sizing then
  // sets right and bottom from the possibly moved corner, clamping negative sizes to 0.
  if (!(flags & SWP_NOMOVE)) {
    after.right = x + (before.right - before.left);
    after.bottom = y + (before.bottom - before.top);
    after.left = x;
    after.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    after.right = after.left + (cx > 0 ? cx : 0);
    after.bottom = after.top + (cy > 0 ? cy : 0);
  }
  if (SDL_Window* sdl = SdlWindowOf(*window)) {
    // SDL places and sizes the client area, so the frame is added to the position and taken from
    // the size.
    const RECT border = SdlBorders(sdl);
    if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(sdl, after.left + border.left, after.top + border.top);
    if (!(flags & SWP_NOSIZE)) {
      SDL_SetWindowSize(sdl, after.right - after.left - border.left - border.right,
                        after.bottom - after.top - border.top - border.bottom);
    }
  }
  {
    std::lock_guard<std::mutex> lock(winport::WindowMutex());
    window->rect = after;
    // Only HWND_TOPMOST and HWND_NOTOPMOST change state; other insertAfter values leave the flags
    // alone.
    if (!(flags & SWP_NOZORDER) && insertAfter == HWND_TOPMOST) window->exStyle |= WS_EX_TOPMOST;
    if (!(flags & SWP_NOZORDER) && insertAfter == HWND_NOTOPMOST) window->exStyle &= ~WS_EX_TOPMOST;
  }
  // The mutex is released first because ShowWindow takes it again, and std::mutex is not
  // recursive.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  const int width = after.right - after.left;
  const int height = after.bottom - after.top;
  if (after.left != before.left || after.top != before.top) {
    // WM_MOVE and WM_SIZE go out only for real changes, with each coordinate cut to the 16 bits a
    // MAKELPARAM word holds.
    winport::CallProcedure(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(after.left), static_cast<WORD>(after.top)));
  }
  if (width != before.right - before.left || height != before.bottom - before.top) {
    winport::CallProcedure(window, WM_SIZE, SIZE_RESTORED,
                           MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
  }
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Every command other than SW_HIDE shows the window.
  const bool show = command != SW_HIDE;
  bool wasVisible;
  {
    std::lock_guard<std::mutex> lock(winport::WindowMutex());
    wasVisible = window->visible;
    window->visible = show;
  }
  if (SDL_Window* sdl = SdlWindowOf(*window)) {
    if (show) {
      SDL_ShowWindow(sdl);
    } else {
      SDL_HideWindow(sdl);
    }
  }
  // WM_SHOWWINDOW is sent only when visibility changes; the return value is the visibility before
  // the call.
  if (wasVisible != show) winport::CallProcedure(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  // Windows of this layer keep no invalid region, so there is never a WM_PAINT to send here.
  if (winport::FindLocalWindow(hwnd)) return TRUE;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

HWND GetActiveWindow() {
  for (const std::shared_ptr<Window>& window : winport::LocalWindows()) {
    // Only engine windows owned by the calling thread's queue qualify. The first one in
    // LocalWindows order that has keyboard focus, has no SDL window or runs headless is returned.
    if (!window->engineWindow || window->owner != winport::CurrentQueue()) continue;
    SDL_Window* sdl = SdlWindowOf(*window);
    // Headless there is no other window that could be active.
    if (!sdl || winport::IsHeadless() || SDL_GetKeyboardFocus() == sdl) return HandleFromValue(window->handle);
  }
  return nullptr;
}
