// The host window's messages and the drawing of the control into it.

#include <cstdlib>
#include <cstring>

#include "pet/ole_control_host.h"
#include "platform/pet/layered_window.h"
#include "platform/win/win_dc.h"
#include "platform/win/win_module.h"

namespace {

// Ticks with this id run OnWatchdog; every WM_TIMER, this id included, then goes on to the
// control.
constexpr UINT_PTR kWatchdogTimer = 1;
constexpr int kMissesBeforeQuit = 3;  // the fourth miss in a row quits
// Largest per-axis distance in pixels between press and release that still counts as a click: a
// release 9 px away posts the click, one 10 px away does not.
constexpr int kClickSlop = 9;
constexpr RECT kCloseBox{134, 1, 159, 25};  // inclusive edges, client coordinates

// Matches UpdateLayeredWindow, so DrawControl can call it through the address it looks up at run
// time.
typedef BOOL (*UpdateLayeredWindowProc)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

bool InCloseBox(POINT p) {
  return p.x >= kCloseBox.left && p.x <= kCloseBox.right && p.y >= kCloseBox.top && p.y <= kCloseBox.bottom;
}

// Cursor, key, character and timer messages, plus the whole mouse range from WM_MOUSEMOVE to
// WM_MOUSEWHEEL, which takes in the button-down, button-up and double-click messages between them.
bool IsForwardedToControl(UINT message) {
  return message == WM_SETCURSOR || message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR ||
         message == WM_TIMER || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

}  // namespace

LRESULT OleControlHost::ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The host pointer given to window creation is stored here; messages that arrive before
  // WM_CREATE find no host and get default handling.
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return 0;
  }
  auto* host = reinterpret_cast<OleControlHost*>(GetWindowLongA(window, GWL_USERDATA));
  return host ? host->HandleControlMessage(window, message, wParam, lParam)
              : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT OleControlHost::HandleControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      SetWindowLongA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      return 0;
    }
    case WM_SIZE:
      SetObjectRects();
      return 0;
    case WM_PAINT:
      // A layered window is shown through UpdateLayeredWindow in DrawControl, so WM_PAINT goes on
      // to the control and default handling instead.
      if (layered_) break;
      DrawControl(nullptr, nullptr, FALSE);
      return 0;
    case WM_NCHITTEST:
      // Clicks on parts of the pet the control reports as not hit pass to the window beneath
      // through HTTRANSPARENT.
      if (oleObject_ && viewObjectEx_) {
        RECT bounds{};
        GetWindowRect(window, &bounds);
        // The int16_t casts keep the sign of screen coordinates, so 0xFFFF becomes -1 rather than
        // 65535.
        const POINT at{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
        DWORD hit = HITRESULT_OUTSIDE;
        // Bounds and point are both in screen coordinates. If the query fails, WM_NCHITTEST is not
        // a forwarded kind, so it reaches DefWindowProcA.
        if (viewObjectEx_->QueryHitPoint(DVASPECT_CONTENT, &bounds, at, 1, &hit) == S_OK) {
          return hit == HITRESULT_HIT ? HTCLIENT : HTTRANSPARENT;
        }
      }
      break;
    case WM_TIMER:
      if (wParam == kWatchdogTimer) OnWatchdog();
      break;
    case WM_LBUTTONDOWN:
      return OnLeftButtonDown(window, message, wParam, lParam);
    case WM_LBUTTONUP:
      OnLeftButtonUp();
      break;
    case WM_RBUTTONDOWN:
      // Right presses are swallowed and reach neither the control nor default handling.
      return 1;
    default:
      break;
  }
  return ForwardToControl(window, message, wParam, lParam);
}

LRESULT OleControlHost::ForwardToControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The control answers only when it is windowless and the message is of a listed kind; any other
  // message, or an answer other than S_OK, gets default handling.
  if (windowless_ && IsForwardedToControl(message)) {
    LRESULT result = 0;
    if (windowless_->OnWindowMessage(message, wParam, lParam, &result) == S_OK) return result;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A press in the close box quits; any other press moves the window until the button is released.
LRESULT OleControlHost::OnLeftButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ReleaseCapture();
  // Kept in screen coordinates so that OnLeftButtonUp can measure the drag against it.
  GetCursorPos(&pressPoint_);
  POINT client = pressPoint_;
  ScreenToClient(window, &client);
  if (InCloseBox(client)) {
    PostQuitMessage(0);
    return 1;
  }
  // The press is treated as a caption press so that the window is dragged; the send returns once
  // that drag ends.
  SendMessageA(window, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), 0);
  // Runs OnLeftButtonUp, which posts a click only when the cursor ended within kClickSlop of the
  // press. This button-up is also forwarded to the control before the press below is.
  SendMessageA(window, WM_LBUTTONUP, 0, 0);
  return ForwardToControl(window, message, wParam, lParam);
}

// The hall title is compared as exact bytes by FindWindowA; it is never used in any other way.
void OleControlHost::OnLeftButtonUp() {
  POINT now{};
  GetCursorPos(&now);
  // E.g. a press at (100,100) and a release at (105,109) are within 9 on both axes, so it is a
  // click; a release at (100,110) is a drag, and nothing is posted.
  if (std::abs(now.x - pressPoint_.x) > kClickSlop || std::abs(now.y - pressPoint_.y) > kClickSlop) return;
  if (hallTitle_.empty()) return;
  if (HWND hall = FindWindowA(nullptr, hallTitle_.c_str())) PostMessageA(hall, WM_PET_CLICKED, 0, 0);
}

void OleControlHost::OnWatchdog() {
  // An empty hall title always counts as a miss.
  if (!hallTitle_.empty() && FindWindowA(nullptr, hallTitle_.c_str())) {
    missedLooks_ = 0;
    return;
  }
  if (++missedLooks_ > kMissesBeforeQuit) {
    missedLooks_ = 0;
    PostQuitMessage(0);
  }
}

void OleControlHost::SetObjectRects() {
  RECT client{};
  GetClientRect(window_, &client);
  if (windowless_) {
    windowless_->SetObjectRects(&client, &client);
  } else if (inPlaceObject_) {
    inPlaceObject_->SetObjectRects(&client, &client);
  }
}

IViewObject* OleControlHost::ViewObject() const {
  // IViewObjectEx derives from IViewObject, so the extended pointer serves when present and the
  // plain one otherwise; either may be null.
  return viewObjectEx_ ? static_cast<IViewObject*>(viewObjectEx_) : viewObject_;
}

void OleControlHost::DrawControl(HDC dc, const RECT* /*rect*/, BOOL /*erase*/) {
  HMODULE user32 = LoadLibraryA("User32.DLL");
  if (!user32) std::exit(0);
  auto update = reinterpret_cast<UpdateLayeredWindowProc>(GetProcAddress(user32, "UpdateLayeredWindow"));
  FreeLibrary(user32);
  IViewObject* view = ViewObject();
  // Draws the content aspect straight into the given DC, or into a window DC fetched and released
  // here when none was given.
  if (!layered_) {
    if (!view) return;
    RECT client{};
    GetClientRect(window_, &client);
    HDC target = dc ? dc : ::GetDC(window_);
    OleDraw(view, DVASPECT_CONTENT, target, &client);
    if (!dc) ::ReleaseDC(window_, target);
    return;
  }
  if (!update) return;
  RECT windowRect{};
  GetWindowRect(window_, &windowRect);
  // The passes are rebuilt when none exist or when the window rectangle differs from theirs, so a
  // move rebuilds them as well as a resize; a failed rebuild skips the frame.
  if ((!black_.dc || std::memcmp(&windowRect, &passRect_, sizeof windowRect) != 0) && !MakePasses(windowRect)) return;
  const int width = windowRect.right - windowRect.left;
  const int height = windowRect.bottom - windowRect.top;
  if (oleObject_ && view) {
    const RECT client{0, 0, width, height};
    // Four bytes per pixel, e.g. 165 x 165 gives 108900 bytes.
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    // Zeroing clears the alpha bytes too, so pixels the control leaves untouched stay fully
    // transparent.
    std::memset(black_.pixels, 0, bytes);
    OleDraw(view, DVASPECT_TRANSPARENT, black_.dc, &client);
    // With two passes, the same picture is also drawn over white, and the black pass's alpha is
    // rewritten from the difference; with one pass, the alpha is whatever the control drew.
    if (twoPass_) {
      std::memset(white_.pixels, 0xFF, bytes);
      OleDraw(view, DVASPECT_TRANSPARENT, white_.dc, &client);
      ComputeTwoPassAlpha(width * height);
    }
  }
  POINT to{windowRect.left, windowRect.top};
  SIZE size{width, height};
  POINT from{0, 0};
  // Constant alpha 255 with AC_SRC_ALPHA, so each pixel's own alpha byte decides its opacity.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  update(window_, nullptr, &to, &size, black_.dc, &from, 0, &blend, ULW_ALPHA);
}

// alpha = 255 - the mean of how much each colour grew from the black to the white background.
void OleControlHost::ComputeTwoPassAlpha(int pixelCount) {
  // An opaque pixel looks the same on both backgrounds, so grown is 0 and alpha 255. An untouched
  // pixel goes from 0 to 255 in each colour, so grown is 765 and alpha 0. A pixel at 64 over black
  // and 191 over white grows 127 per colour, giving alpha 128.
  for (int i = 0; i < pixelCount; ++i) {
    uint8_t* b = black_.pixels + i * 4;
    const uint8_t* w = white_.pixels + i * 4;
    // Each difference wraps modulo 256 through the uint8_t cast, so the sum stays within 0 to 765.
    const int grown = static_cast<uint8_t>(w[0] - b[0]) + static_cast<uint8_t>(w[1] - b[1]) +
                      static_cast<uint8_t>(w[2] - b[2]);
    b[3] = static_cast<uint8_t>(255 - grown / 3);
  }
}

bool OleControlHost::MakePasses(const RECT& windowRect) {
  FreePasses();
  passRect_ = windowRect;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = windowRect.right - windowRect.left;
  // A negative height makes the DIB top-down, so the first row in memory is the window's top row.
  info.bmiHeader.biHeight = -(windowRect.bottom - windowRect.top);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC windowDc = ::GetDC(window_);
  for (Pass* pass : {&black_, &white_}) {
    // The white pass is built only in two-pass mode; otherwise it stays empty from FreePasses.
    if (pass == &white_ && !twoPass_) break;
    pass->dc = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    pass->bitmap = CreateDIBSection(pass->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pass->pixels = static_cast<uint8_t*>(bits);
    // Once selected, drawing into pass->dc writes straight into pass->pixels.
    if (pass->bitmap) SelectObject(pass->dc, pass->bitmap);
  }
  ::ReleaseDC(window_, windowDc);
  return black_.pixels && (!twoPass_ || white_.pixels);
}

void OleControlHost::FreePasses() {
  for (Pass* pass : {&black_, &white_}) {
    if (pass->dc) DeleteDC(pass->dc);  // first, so that the bitmap is no longer selected
    if (pass->bitmap) DeleteObject(pass->bitmap);
    *pass = Pass{};
  }
}
