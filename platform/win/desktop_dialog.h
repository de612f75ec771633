#pragma once
// Dialogs drawn by the desktop: zenity, which renders with the desktop's own fonts (Chinese included)
// and labels its buttons as told; SDL's message box where zenity is missing or cannot show a dialog (no
// display it can open, a broken toolkit); where no box can be shown, the texts on standard error. Either
// box runs as a program of its own (SDL's is winport-sdl-box, sdl_box.h), so that the caller keeps serving
// its windows while the dialog shows; it dies with the program. Internal to the window layer.

#include <memory>
#include <string>
#include <vector>

#include "platform/win/desktop_program.h"

namespace winport {

struct DesktopDialog {
  std::string title;  // all texts UTF-8
  std::string text;
  std::string icon;                  // an icon name of the desktop's theme; empty: the dialog's own
  std::string iconPicture;           // instead of icon: a picture file "<folder>/icons/<name>.png"
  std::vector<std::string> buttons;  // in the order the program lists them
  size_t accepting = 0;              // the button of Enter
  size_t dismissing = 0;             // the button of Escape and of closing the window
};

// The answer of a dialog closed without a button: Escape or the close box on a one-button dialog,
// the dialog killed, or no dialog shown at all.
constexpr size_t kDialogClosed = static_cast<size_t>(-1);

// A dialog on the screen until it is answered or the object goes, which closes it. Headless, or whenever
// $WINPORT_MESSAGEBOX_ANSWER is set (tests answer every dialog), it writes title and text to standard error
// and is answered at once with kDialogClosed. A question's dismissing button also answers Escape and the
// close box. A box whose program was ended by a signal (the terminal's Ctrl-C to the program's group, the
// session's end) is closed. zenity's failure to show the dialog is told from an answer and said once on
// standard error, and SDL's box shows it instead; SDL's failure is said once, and the texts go to standard
// error. A way that failed is not tried again by this process.
class ShownDialog {
 public:
  explicit ShownDialog(const DesktopDialog& dialog);
  ~ShownDialog();
  ShownDialog(const ShownDialog&) = delete;
  ShownDialog& operator=(const ShownDialog&) = delete;

  // Readable when the answer may have come; -1 once it has.
  int WaitFd() const;
  // True with the index of the button chosen, or kDialogClosed, once the dialog has been answered.
  bool Answered(size_t* chosen);

 private:
  bool StartZenity();
  void ShowWithoutZenity();
  void TakeEnd(const ProgramRun& run);

  DesktopDialog dialog_;
  std::unique_ptr<DesktopProgram> box_;  // while a box program shows the dialog: not answered yet
  bool zenity_ = false;                  // the box program is zenity, else SDL's
  size_t chosen_ = kDialogClosed;
};

// Shows the dialog and waits until it is answered; the calling thread handles no messages meanwhile.
size_t RunDesktopDialog(const DesktopDialog& dialog);

}  // namespace winport
