#pragma once
// Dialogs drawn by the desktop: zenity, which renders with the desktop's own fonts (Chinese included)
// and labels its buttons as told. Started without a shell; it dies with the program. Internal to the
// window layer.

#include <string>
#include <vector>

namespace winport {

struct DesktopDialog {
  bool question = false;  // false: one button (the accepting one) and the text
  std::string title;      // all texts UTF-8
  std::string text;
  std::string icon;  // an icon name of the desktop's theme; empty: the dialog's own
  std::string acceptLabel;
  std::string dismissLabel;                // a question's dismissing button
  std::vector<std::string> extraLabels;    // further buttons of a question
};

struct DesktopAnswer {
  enum Kind {
    kUnavailable,  // no dialog could be shown (no zenity, or it failed): the caller shows its own
    kAccepted,     // the accepting button, or Enter
    kDismissed,    // the dismissing button, Escape, the window closed, or the dialog killed
    kExtra,        // one of the further buttons: label
  };
  Kind kind = kUnavailable;
  std::string label;
};

// Shows the dialog and waits until it is answered. The calling thread handles no messages meanwhile.
DesktopAnswer RunDesktopDialog(const DesktopDialog& dialog);

// The full path of an executable program found on $PATH; empty when there is none.
std::string FindOnPath(const std::string& program);

}  // namespace winport
