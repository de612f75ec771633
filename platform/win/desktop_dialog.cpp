#include "platform/win/desktop_dialog.h"

#include <poll.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/win/runtime.h"
#include "platform/win/sdl_box.h"

namespace winport {
namespace {

constexpr size_t kMaxAnswer = 4096;  // a button label; anything longer is no answer of ours
// GTK's own words, never translated, when it cannot open the display: it then exits 1 as a dismissed
// question does.
const char kNoDisplay[] = "cannot open display";

// How this process shows its dialogs: zenity until it has failed to show one, then SDL's box until it has
// failed too; each way's failure is said once on standard error.
struct DialogWays {
  std::mutex mutex;
  bool zenityRefused = false;
  bool sdlRefused = false;
  bool zenityNoted = false;
  bool sdlNoted = false;
};

DialogWays& Ways() {
  static DialogWays ways;
  return ways;
}

void Note(bool DialogWays::*noted, const std::string& line) {
  DialogWays& ways = Ways();
  std::lock_guard<std::mutex> lock(ways.mutex);
  if (ways.*noted) return;
  ways.*noted = true;
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void Refuse(bool DialogWays::*refused) {
  DialogWays& ways = Ways();
  std::lock_guard<std::mutex> lock(ways.mutex);
  ways.*refused = true;
}

bool Refused(bool DialogWays::*refused) {
  DialogWays& ways = Ways();
  std::lock_guard<std::mutex> lock(ways.mutex);
  return ways.*refused;
}

void RefuseZenity(const std::string& reason) {
  Refuse(&DialogWays::zenityRefused);
  Note(&DialogWays::zenityNoted, "zenity does not show the dialogs: " + reason);
}

void RefuseSdl(const std::string& reason) {
  Refuse(&DialogWays::sdlRefused);
  Note(&DialogWays::sdlNoted, "SDL's message box cannot be shown either (" + reason +
                                  "); the dialogs are written here and answered at once");
}

// zenity's path; empty when it is missing or has failed before.
std::string ZenityToUse() {
  if (Refused(&DialogWays::zenityRefused)) return {};
  const std::string program = FindOnPath("zenity");
  if (program.empty()) RefuseZenity("it was not found on PATH");
  return program;
}

void WriteOut(const DesktopDialog& dialog) {
  std::fprintf(stderr, "[%s] %s\n", dialog.title.c_str(), dialog.text.c_str());
  std::fflush(stderr);
}

bool IsQuestion(const DesktopDialog& dialog) { return dialog.buttons.size() > 1; }

// A picture "<folder>/icons/<name>.png" is the unthemed icon <name> of the desktop's icon lookup when
// <folder> is one of its data folders.
bool PictureAsIcon(const std::string& picture, std::string* folder, std::string* name) {
  const std::string suffix = ".png";
  const std::string icons = "/icons/";
  const size_t slash = picture.rfind('/');
  if (slash == std::string::npos || slash + 1 + suffix.size() > picture.size() || slash + 1 < icons.size() ||
      picture.compare(picture.size() - suffix.size(), suffix.size(), suffix) != 0 ||
      picture.compare(slash + 1 - icons.size(), icons.size(), icons) != 0) {
    return false;
  }
  *folder = picture.substr(0, slash + 1 - icons.size());
  *name = picture.substr(slash + 1, picture.size() - suffix.size() - slash - 1);
  return !folder->empty() && !name->empty();
}

// zenity's question has an accepting (exit 0) and a dismissing (exit 1) button; the others are extra
// buttons, which print their label and exit 1.
std::vector<std::string> ArgumentsOf(const std::string& program, const DesktopDialog& dialog) {
  std::vector<std::string> args = {program, IsQuestion(dialog) ? "--question" : "--info",
                                   "--title=" + dialog.title, "--text=" + dialog.text, "--no-markup",
                                   "--ok-label=" + dialog.buttons[dialog.accepting]};
  std::string folder, name;
  if (PictureAsIcon(dialog.iconPicture, &folder, &name)) {
    args.push_back("--icon-name=" + name);
    args.push_back("--window-icon=" + dialog.iconPicture);
  } else if (!dialog.icon.empty()) {
    args.push_back("--icon-name=" + dialog.icon);
  }
  if (IsQuestion(dialog)) {
    args.push_back("--cancel-label=" + dialog.buttons[dialog.dismissing]);
    for (size_t i = 0; i < dialog.buttons.size(); ++i) {
      if (i != dialog.accepting && i != dialog.dismissing) args.push_back("--extra-button=" + dialog.buttons[i]);
    }
  }
  return args;
}

// The picture's folder goes before the desktop's data folders, so that its icon is found by name.
std::vector<std::string> EnvironmentOf(const DesktopDialog& dialog) {
  std::string folder, name;
  if (!PictureAsIcon(dialog.iconPicture, &folder, &name)) return {};
  const char* folders = std::getenv("XDG_DATA_DIRS");
  return {"XDG_DATA_DIRS=" + folder + ":" + (folders && *folders ? folders : "/usr/local/share:/usr/share")};
}

// zenity failed to show the dialog when it crashed, ended with a status that is no answer, or said that
// it cannot open the display. Killed by another signal (a Ctrl-C in the terminal, the session ending), it
// was shown and is closed.
bool ShowFailure(const ProgramRun& run, std::string* reason) {
  if (WIFSIGNALED(run.status)) {
    if (!EndedByCrash(run)) return false;
    *reason = "it crashed (signal " + std::to_string(WTERMSIG(run.status)) + ")";
    return true;
  }
  const int code = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
  const std::string said = FirstErrorLine(run);
  *reason = "it ended with status " + std::to_string(code) + (said.empty() ? "" : ": " + said);
  if (code == 0) return false;
  if (code == 1) return run.errors.find(kNoDisplay) != std::string::npos;
  return true;
}

// The button chosen in zenity (exit 0: the accepting one; exit 1: an extra button's printed label, else
// the dismissing button or Escape); kDialogClosed when zenity was killed.
size_t AnswerOf(const ProgramRun& run, const DesktopDialog& dialog) {
  if (!WIFEXITED(run.status)) return kDialogClosed;
  if (WEXITSTATUS(run.status) == 0) return dialog.accepting;
  const std::string output = OutputLine(run);
  for (size_t i = 0; i < dialog.buttons.size(); ++i) {
    if (i != dialog.accepting && i != dialog.dismissing && output == dialog.buttons[i]) return i;
  }
  return IsQuestion(dialog) ? dialog.dismissing : kDialogClosed;
}

void WaitUntilReadable(int fd) {
  pollfd readable = {fd, POLLIN, 0};
  while (fd >= 0 && ::poll(&readable, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

ShownDialog::ShownDialog(const DesktopDialog& dialog) : dialog_(dialog) {
  if (dialog.accepting >= dialog.buttons.size() || dialog.dismissing >= dialog.buttons.size()) return;
  if (IsHeadless() || std::getenv("WINPORT_MESSAGEBOX_ANSWER")) {
    WriteOut(dialog);
    return;
  }
  if (!StartZenity()) ShowWithoutZenity();
}

ShownDialog::~ShownDialog() = default;

int ShownDialog::WaitFd() const { return box_ ? box_->OutputFd() : -1; }

bool ShownDialog::Answered(size_t* chosen) {
  if (box_) {
    if (!box_->TakeOutput()) return false;
    ProgramRun run;
    box_->Finish(&run);
    box_.reset();
    TakeEnd(run);
  }
  *chosen = chosen_;
  return !box_;
}

bool ShownDialog::StartZenity() {
  const std::string program = ZenityToUse();
  if (program.empty()) return false;
  box_ = std::make_unique<DesktopProgram>();
  zenity_ = true;
  if (box_->Start(ArgumentsOf(program, dialog_), EnvironmentOf(dialog_), kMaxAnswer)) return true;
  box_.reset();
  RefuseZenity("it could not be started");
  return false;
}

void ShownDialog::ShowWithoutZenity() {
  chosen_ = kDialogClosed;
  if (!Refused(&DialogWays::sdlRefused)) {
    box_ = std::make_unique<DesktopProgram>();
    zenity_ = false;
    if (box_->Start(SdlBoxArguments(SdlBoxProgram(), dialog_), {}, kMaxAnswer)) return;
    box_.reset();
    RefuseSdl("its program could not be started");
  }
  WriteOut(dialog_);
}

// A box program has ended: its answer, or the next way to show the dialog.
void ShownDialog::TakeEnd(const ProgramRun& run) {
  std::string reason;
  if (zenity_) {
    if (!ShowFailure(run, &reason)) {
      chosen_ = AnswerOf(run, dialog_);
      return;
    }
    RefuseZenity(reason);
  } else {
    if (SdlBoxShown(run, dialog_, &chosen_, &reason)) return;
    RefuseSdl(reason);
  }
  ShowWithoutZenity();
}

size_t RunDesktopDialog(const DesktopDialog& dialog) {
  ShownDialog shown(dialog);
  size_t chosen = kDialogClosed;
  while (!shown.Answered(&chosen)) WaitUntilReadable(shown.WaitFd());
  return chosen;
}

}  // namespace winport
