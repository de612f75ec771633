#include "platform/win/win_dialog.h"

#include <mutex>
#include <string>

#include "platform/win/desktop_dialog.h"
#include "platform/win/program_resources.h"
#include "platform/win/runtime.h"
#include "platform/win/win_icon.h"
#include "platform/win/win_shell.h"
#include "platform/win/window_core.h"

namespace {

const char kDialogClass[] = "#32770";
// A program without the icon its template names shows the desktop's icon for programs.
const char kProgramIcon[] = "application-x-executable";
constexpr WORD BN_CLICKED = 0;

struct StoredControl {
  DialogControl::Kind kind;
  int id;
  std::string text;  // code page 936
  WORD icon;         // the icon resource of an icon control
};

struct StoredDialog {
  std::string caption;
  std::vector<StoredControl> controls;
};

winport::ProgramResources<StoredDialog>& Templates() {
  static winport::ProgramResources<StoredDialog> templates;
  return templates;
}

// A dialog box being shown by this thread; EndDialog marks it.
struct OpenDialog {
  HWND window = nullptr;
  bool ended = false;
  INT_PTR result = 0;
};

std::vector<OpenDialog*>& OpenDialogs() {
  thread_local std::vector<OpenDialog*> open;
  return open;
}

HWND CreateDialogWindow(const StoredDialog& dialog, HWND owner, HINSTANCE instance) {
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = kDialogClass;
    RegisterClassExA(&windowClass);
  });
  return CreateWindowExA(0, kDialogClass, dialog.caption.c_str(), WS_POPUP | WS_CAPTION, 0, 0, 0, 0, owner, nullptr,
                         instance, nullptr);
}

// The icon from the program's resources, else the desktop's icon for programs.
void ShowIcon(HINSTANCE instance, WORD icon, winport::DesktopDialog* shown) {
  shown->iconPicture = winport::IconPicture(LoadIconA(instance, MAKEINTRESOURCEA(icon)));
  if (shown->iconPicture.empty()) shown->icon = kProgramIcon;
}

// The buttons in template order; the IDOK button (else the first) answers Enter, the IDCANCEL one
// (else the accepting one) Escape.
winport::DesktopDialog DesktopDialogOf(const StoredDialog& dialog, HINSTANCE instance, std::vector<int>* buttonIds) {
  winport::DesktopDialog shown;
  shown.title = winport::Utf8FromAnsi(dialog.caption);
  bool hasCancel = false;
  for (const StoredControl& control : dialog.controls) {
    switch (control.kind) {
      case DialogControl::kIcon: ShowIcon(instance, control.icon, &shown); break;
      case DialogControl::kText:
        if (!shown.text.empty()) shown.text += '\n';
        shown.text += winport::Utf8FromAnsi(control.text);
        break;
      case DialogControl::kButton:
        if (control.id == IDOK) shown.accepting = shown.buttons.size();
        if (control.id == IDCANCEL) {
          shown.dismissing = shown.buttons.size();
          hasCancel = true;
        }
        shown.buttons.push_back(winport::Utf8FromAnsi(control.text));
        buttonIds->push_back(control.id);
        break;
    }
  }
  if (!hasCancel) shown.dismissing = shown.accepting;
  return shown;
}

// Serves the thread's messages while the desktop's dialog shows, as the modal loop of a dialog box does:
// the other windows of the thread keep their timers, input and repaint. False when WM_QUIT came: the
// dialog is then to be closed, and the quit is posted again for the thread's own message loop.
bool ServeWhileShown(winport::ShownDialog& shown, size_t* chosen) {
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (shown.Answered(chosen)) return true;
    winport::WaitForMessagesOr(shown.WaitFd());
  }
}

}  // namespace

void InstallDialogTemplate(WORD id, const DialogTemplate& dialog) {
  StoredDialog stored{dialog.caption ? dialog.caption : "", {}};
  for (const DialogControl& control : dialog.controls) {
    const bool named = control.kind == DialogControl::kIcon;
    stored.controls.push_back(StoredControl{control.kind, control.id,
                                            !named && control.text ? control.text : "",
                                            named ? static_cast<WORD>(reinterpret_cast<uintptr_t>(control.text)) : WORD{0}});
  }
  Templates().Install(id, std::move(stored));
}

// A dialog closed with Escape ends even when its procedure ignores IDCANCEL: the desktop's dialog is
// gone, and showing it again would not be what the user asked.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  const StoredDialog* found = proc ? Templates().Find(templateName) : nullptr;
  if (!found) return -1;
  const StoredDialog& dialog = *found;
  std::vector<int> buttonIds;
  const winport::DesktopDialog shown = DesktopDialogOf(dialog, instance, &buttonIds);
  const HWND window = CreateDialogWindow(dialog, owner, instance);
  if (!window) return -1;
  OpenDialog open{window};
  OpenDialogs().push_back(&open);
  proc(window, WM_INITDIALOG, 0, param);
  while (!open.ended) {
    size_t chosen = winport::kDialogClosed;
    winport::ShownDialog onScreen(shown);
    if (!ServeWhileShown(onScreen, &chosen)) break;
    const int command = chosen < buttonIds.size() ? buttonIds[chosen] : IDCANCEL;
    proc(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), BN_CLICKED), 0);
    if (chosen == winport::kDialogClosed && !open.ended) open = OpenDialog{window, true, IDCANCEL};
  }
  OpenDialogs().pop_back();
  DestroyWindow(window);
  return open.result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  for (OpenDialog* open : OpenDialogs()) {
    if (open->window != dialog) continue;
    open->ended = true;
    open->result = result;
    return TRUE;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}
