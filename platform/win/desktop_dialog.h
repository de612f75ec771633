#pragma once
// Dialogs drawn by the desktop: zenity, which renders with the desktop's own fonts (Chinese included)
// and labels its buttons as told; SDL's message box where zenity is missing. Started without a shell;
// the dialog dies with the program. Internal to the window layer.

#include <string>
#include <vector>

namespace winport {

struct DesktopDialog {
  std::string title;  // all texts UTF-8
  std::string text;
  std::string icon;                  // an icon name of the desktop's theme; empty: the dialog's own
  std::vector<std::string> buttons;  // in the order the program lists them
  size_t accepting = 0;              // the button of Enter
  size_t dismissing = 0;             // the button of Escape and of closing the window
};

// The answer of a dialog closed without a button: Escape or the close box on a one-button dialog,
// the dialog killed, or no dialog shown at all.
constexpr size_t kDialogClosed = static_cast<size_t>(-1);

// Shows the dialog, waits until it is answered and returns the index of the button chosen, or
// kDialogClosed. A question's dismissing button also answers Escape and the close box. The calling
// thread handles no messages meanwhile. Headless, or whenever $WINPORT_MESSAGEBOX_ANSWER is set (tests
// answer every dialog), writes title and text to standard error and returns kDialogClosed at once.
size_t RunDesktopDialog(const DesktopDialog& dialog);

}  // namespace winport
