#include "pet/pet_shell.h"

#include <cstring>
#include <memory>

#include "pet/flash_pet_host.h"
#include "pet/pet_resources.h"
#include "platform/pet/layered_window.h"
#include "platform/win/win_shell.h"

namespace {

const char kTitle[] = "Tallowin";
const char kClassName[] = "TALLOWIN";
const char kTitleSwitch[] = "/Title:";
constexpr int kPetSize = 165;
constexpr int kBottomMargin = 225;  // from the screen's bottom edge to the pet's top edge

HWND mainWindow = nullptr;

// Each space ends a word: the lead byte of a double-byte character is never a space, and its trail
// byte is at least 0x40, so a byte-wise search finds the same spaces as a multibyte-aware one.
const char* NextSpace(const char* text) { return std::strchr(text, ' '); }

}  // namespace

std::string ExtractTitleArgument(const char* commandLine) {
  const size_t switchLength = std::strlen(kTitleSwitch);
  for (const char* word = commandLine; word && *word;) {
    const char* space = NextSpace(word);
    const size_t length = space ? static_cast<size_t>(space - word) : std::strlen(word);
    if (length >= switchLength && std::strncmp(word, kTitleSwitch, switchLength) == 0) {
      return std::string(word + switchLength, length - switchLength);
    }
    word = space ? space + 1 : nullptr;
  }
  return std::string();
}

void RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TALLOWIN));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  windowClass.lpszMenuName = MAKEINTRESOURCEA(IDC_TALLOWIN);
  windowClass.lpszClassName = kClassName;
  windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(IDI_SMALL));
  RegisterClassExA(&windowClass);
}

bool CreateMainWindow(HINSTANCE instance) {
  const int x = GetSystemMetrics(SM_CXSCREEN) - kPetSize;
  const int y = GetSystemMetrics(SM_CYSCREEN) - kBottomMargin;
  HWND window = CreateWindowExA(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, kPetSize,
                                kPetSize, nullptr, nullptr, instance, nullptr);
  if (!window) return false;
  UpdateWindow(window);
  mainWindow = window;
  return true;
}

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDM_ABOUT:
          DialogBoxParamA(reinterpret_cast<HINSTANCE>(GetWindowLongA(window, GWL_HINSTANCE)),
                          MAKEINTRESOURCEA(IDD_ABOUTBOX), window, AboutDialogProc, 0);
          return 0;
        case IDM_EXIT:
          DestroyWindow(window);
          return 0;
        default:
          return DefWindowProcA(window, message, wParam, lParam);
      }
    case WM_PAINT:
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_LBUTTONDOWN:
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// A pet that cannot show its movie ends with an error, so that the next start is not refused by the
// single-instance check of an invisible copy.
//
// The accelerators command the main window: key messages arrive at the pet's window, whose procedure
// has no commands, and the main window would otherwise never see the About key.
int WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR commandLine, int /*showCommand*/) {
  RegisterMainWindowClass(instance);
  if (FindWindowA(kTitle, nullptr)) return 0;
  if (!commandLine || !*commandLine) {
    MessageBoxA(nullptr, "参数异常,启动失败!", nullptr, MB_OK);
    return 0;
  }
  const std::string hallTitle = ExtractTitleArgument(commandLine);
  if (!CreateMainWindow(instance)) return 0;
  HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDC_TALLOWIN));
  OleInitialize(nullptr);
  InstallLayeredWindows();
  auto host = std::make_unique<FlashPetHost>(hallTitle);
  const bool shown = host->CreateControl(CLSID_ShockwaveFlash, WS_EX_LAYERED,
                                         WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS, mainWindow, instance);
  int code = 1;
  if (shown) {
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0)) {
      if (!TranslateAcceleratorA(mainWindow, accelerators, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    code = static_cast<int>(msg.wParam);
  } else {
    MessageBoxA(nullptr, "桌面宠物加载失败,启动失败!", nullptr, MB_OK);
  }
  host.reset();
  RemoveLayeredWindows();
  OleUninitialize();
  return code;
}
