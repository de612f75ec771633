#include "platform/win/win_engine_host.h"

#include <SDL.h>

#include <atomic>
#include <string>

#include "platform/win/runtime.h"
#include "platform/win/win_text.h"
#include "platform/win/win_window.h"
#include "platform/win/window_core.h"

namespace {

constexpr const char* kEngineClass = "ReefcoreWindow";

// Keys held as of the key message being handled (updated when the pump takes a key message, as the
// key state of a Windows thread is); read by TranslateMessage.
std::atomic<bool> keyDown[256];

struct CloseRequest {
  void (*requestClose)(void*) = nullptr;
  void* context = nullptr;
};

// The engine window's close request; set and used on the engine thread.
CloseRequest closeRequest;

LRESULT EngineWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    if (closeRequest.requestClose) closeRequest.requestClose(closeRequest.context);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// lParam of a key message: repeat count 1; bit 30 the previous state; bit 31 set for a key going up.
LPARAM KeyLParam(bool down, bool repeat) {
  uint32_t value = 1;
  if (!down || repeat) value |= 1u << 30;
  if (!down) value |= 1u << 31;
  return static_cast<LPARAM>(static_cast<int32_t>(value));
}

class WinEngineHostImpl : public EngineHost {
 public:
  HWND CreateEngineWindow(const char* title, void (*requestClose)(void*), void* context) override {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = EngineWindowProc;
    windowClass.lpszClassName = kEngineClass;
    RegisterClassA(&windowClass);  // already there after an earlier engine window

    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    int x = 0, y = 0, width = 0, height = 0;
    if (sdl) {
      SDL_GetWindowPosition(sdl, &x, &y);
      SDL_GetWindowSize(sdl, &width, &height);
    }
    closeRequest = CloseRequest{requestClose, context};
    HWND hwnd = CreateWindowExA(0, kEngineClass, title ? title : "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width,
                                height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (std::shared_ptr<winport::Window> window = winport::FindLocalWindow(hwnd)) {
      std::lock_guard<std::mutex> lock(winport::WindowMutex());
      window->engineWindow = true;
      window->sdlWindow = sdl;
    }
    return hwnd;
  }

  void DestroyEngineWindow(HWND hwnd) override {
    DestroyWindow(hwnd);
    closeRequest = CloseRequest{};
    for (std::atomic<bool>& key : keyDown) key = false;
  }

  void PumpMessages() override {
    // Bounded, so that a procedure that keeps posting to itself cannot stall the frame.
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) continue;
      if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam < 256) {
        keyDown[msg.wParam] = msg.message == WM_KEYDOWN;
      }
      DispatchMessageA(&msg);
    }
  }

  bool WaitForMessages(std::chrono::steady_clock::time_point deadline) override {
    return winport::WaitForMessages(deadline);
  }

  void KeyMessage(HWND hwnd, bool down, int vk, bool repeat) override {
    if (vk <= 0 || vk > 255) return;
    PostMessageA(hwnd, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), KeyLParam(down, repeat));
  }

  void TextInput(HWND hwnd, const char* utf8) override {
    for (int code : winport::AnsiCodesFromUtf8(utf8)) {
      if (code < 0x20 || code == 0x7F) continue;  // control characters come from TranslateMessage
      PostMessageA(hwnd, code > 0xFF ? WM_IME_CHAR : WM_CHAR, static_cast<WPARAM>(code), 1);
    }
  }
};

}  // namespace

EngineHost* WinEngineHost() {
  static WinEngineHostImpl* host = new WinEngineHostImpl;
  return host;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  const bool control = keyDown[VK_CONTROL] && !keyDown[VK_MENU];
  int character = 0;
  switch (msg->wParam) {
    case VK_BACK: character = control ? 0x7F : 0x08; break;
    case VK_TAB: character = 0x09; break;
    case VK_RETURN: character = control ? 0x0A : 0x0D; break;
    case VK_ESCAPE: character = 0x1B; break;
    default:
      if (control && msg->wParam >= 'A' && msg->wParam <= 'Z') character = static_cast<int>(msg->wParam - 'A' + 1);
      break;
  }
  if (character == 0) return FALSE;
  return PostMessageA(msg->hwnd, WM_CHAR, static_cast<WPARAM>(character), msg->lParam);
}
