#pragma once
// Modal dialog boxes from dialog templates. A program installs its templates at start-up (the
// resources that the executable would carry). The dialog is drawn by the desktop, as message boxes
// are (Chinese in the desktop's fonts): its caption, its texts one under the other, the icon the template
// names (from the program's resources), and its push buttons. The dialog procedure runs as on Windows:
// WM_INITDIALOG first, then WM_COMMAND with a button's id when it is pressed (IDCANCEL for Escape or
// the window closed) until it calls EndDialog.

#include <vector>

#include "platform/win/win_window.h"

typedef intptr_t INT_PTR;
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

struct DialogControl {
  enum Kind { kIcon, kText, kButton };
  Kind kind;
  int id;      // a button's command id
  LPCSTR text;  // code page 936; for the icon, the icon resource's MAKEINTRESOURCEA(id)
};

struct DialogTemplate {
  LPCSTR caption;  // code page 936
  std::vector<DialogControl> controls;
};

// Makes dialog id of the program's resources the template (copied).
void InstallDialogTemplate(WORD id, const DialogTemplate& dialog);

// Shows the dialog installed under MAKEINTRESOURCEA(id) and returns the value given to EndDialog;
// -1 when there is no such template. While it shows, the calling thread's messages are dispatched as by
// a message loop (without accelerators): its other windows keep their timers, input and repaint. WM_QUIT
// closes the dialog, whether zenity or SDL's box shows it, and is posted again for the thread's own loop;
// the result is then 0 unless EndDialog gave one. Headless, or with $WINPORT_MESSAGEBOX_ANSWER set, the
// caption and texts go to standard error and the dialog is closed at once (IDCANCEL).
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);

// Ends the dialog once its procedure returns; DialogBoxParamA returns result.
BOOL EndDialog(HWND dialog, INT_PTR result);
