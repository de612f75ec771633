#include "platform/win/desktop_dialog.h"

#include <SDL.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win/desktop_program.h"
#include "platform/win/runtime.h"

namespace winport {
namespace {

constexpr size_t kMaxAnswer = 4096;  // a button label; anything longer is no answer of ours

bool IsQuestion(const DesktopDialog& dialog) { return dialog.buttons.size() > 1; }

// zenity's question has an accepting (exit 0) and a dismissing (exit 1) button; the others are extra
// buttons, which print their label and exit 1.
std::vector<std::string> ArgumentsOf(const std::string& program, const DesktopDialog& dialog) {
  std::vector<std::string> args = {program, IsQuestion(dialog) ? "--question" : "--info",
                                   "--title=" + dialog.title, "--text=" + dialog.text, "--no-markup",
                                   "--ok-label=" + dialog.buttons[dialog.accepting]};
  if (!dialog.icon.empty()) args.push_back("--icon-name=" + dialog.icon);
  if (IsQuestion(dialog)) {
    args.push_back("--cancel-label=" + dialog.buttons[dialog.dismissing]);
    for (size_t i = 0; i < dialog.buttons.size(); ++i) {
      if (i != dialog.accepting && i != dialog.dismissing) args.push_back("--extra-button=" + dialog.buttons[i]);
    }
  }
  return args;
}

// The button chosen in zenity (exit 0: the accepting one; exit 1: an extra button's printed label, else
// the dismissing button or Escape); false when zenity did not run.
bool AnswerOf(int status, std::string output, const DesktopDialog& dialog, size_t* chosen) {
  *chosen = kDialogClosed;
  if (WIFSIGNALED(status)) return true;
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) return false;
  if (WEXITSTATUS(status) == 0) {
    *chosen = dialog.accepting;
    return true;
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (IsQuestion(dialog)) *chosen = dialog.dismissing;
  for (size_t i = 0; i < dialog.buttons.size(); ++i) {
    if (i != dialog.accepting && i != dialog.dismissing && output == dialog.buttons[i]) *chosen = i;
  }
  return true;
}

// false when zenity is missing or could not show the dialog.
bool RunZenity(const DesktopDialog& dialog, size_t* chosen) {
  const std::string program = FindOnPath("zenity");
  ProgramRun run;
  if (program.empty() || !RunDesktopProgram(ArgumentsOf(program, dialog), kMaxAnswer, &run)) return false;
  return AnswerOf(run.status, run.output, dialog, chosen);
}

Uint32 SdlIconFlags(const std::string& icon) {
  if (icon == "dialog-error") return SDL_MESSAGEBOX_ERROR;
  if (icon == "dialog-warning") return SDL_MESSAGEBOX_WARNING;
  return SDL_MESSAGEBOX_INFORMATION;
}

size_t RunSdlBox(const DesktopDialog& dialog) {
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < dialog.buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == dialog.accepting) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i == dialog.dismissing) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(i), dialog.buttons[i].c_str()});
  }
  const SDL_MessageBoxData box{SdlIconFlags(dialog.icon), nullptr, dialog.title.c_str(), dialog.text.c_str(),
                               static_cast<int>(data.size()), data.data(), nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0 || static_cast<size_t>(pressed) >= data.size()) {
    return kDialogClosed;
  }
  return static_cast<size_t>(pressed);
}

}  // namespace

size_t RunDesktopDialog(const DesktopDialog& dialog) {
  if (dialog.accepting >= dialog.buttons.size() || dialog.dismissing >= dialog.buttons.size()) {
    return kDialogClosed;
  }
  if (IsHeadless() || std::getenv("WINPORT_MESSAGEBOX_ANSWER")) {
    std::fprintf(stderr, "[%s] %s\n", dialog.title.c_str(), dialog.text.c_str());
    std::fflush(stderr);
    return kDialogClosed;
  }
  size_t chosen = kDialogClosed;
  if (RunZenity(dialog, &chosen)) return chosen;
  return RunSdlBox(dialog);
}

}  // namespace winport
