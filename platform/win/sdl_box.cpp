/*
 * Connects the dialog layer to the box program's protocol. SdlBoxProgram finds the program,
 * SdlBoxArguments builds its argv from a DesktopDialog, and SdlBoxShown reads the ProgramRun it
 * left. A crash, a failure to start, or a non-zero status means the box was not shown and comes
 * with a reason. Any other signal, or a clean exit, means it was shown.
 */
#include "platform/win/sdl_box.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/win/desktop_dialog.h"
#include "platform/win/desktop_program.h"
#include "platform/win/runtime.h"

namespace winport {
namespace {

const char kProgramName[] = "winport-sdl-box";

// The chosen button's index as the box program printed it; kDialogClosed for no index of this dialog.
size_t ButtonOf(const ProgramRun& run, const DesktopDialog& dialog) {
  const std::string digits = OutputLine(run);
  // Only up to nine decimal digits are taken, so strtoul cannot overflow; "", "1a" or "-1" all
  // mean closed.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return kDialogClosed;
  }
  const size_t index = static_cast<size_t>(std::strtoul(digits.c_str(), nullptr, 10));
  return index < dialog.buttons.size() ? index : kDialogClosed;
}

std::string Said(const ProgramRun& run) {
  const std::string line = FirstErrorLine(run);
  return line.empty() ? "" : ": " + line;
}

}  // namespace

std::string SdlBoxProgram() {
  const char* configured = std::getenv("WINPORT_SDL_BOX");
  if (configured && *configured) return configured;
  const std::string program = ProgramPath();
  const size_t slash = program.rfind('/');
  // For example, a program at /opt/app/game gives /opt/app/winport-sdl-box; an unreadable or
  // slash-free path gives an empty string.
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1) + kProgramName;
}

std::vector<std::string> SdlBoxArguments(const std::string& program, const DesktopDialog& dialog) {
  std::vector<std::string> args = {program, dialog.icon, dialog.title, dialog.text, std::to_string(dialog.accepting),
                                   std::to_string(dialog.dismissing)};
  args.insert(args.end(), dialog.buttons.begin(), dialog.buttons.end());
  return args;
}

bool SdlBoxShown(const ProgramRun& run, const DesktopDialog& dialog, size_t* chosen, std::string* reason) {
  *chosen = kDialogClosed;
  // A crash is checked first, because a crash also counts as WIFSIGNALED.
  if (EndedByCrash(run)) {
    *reason = "its program crashed (signal " + std::to_string(WTERMSIG(run.status)) + ")";
    return false;
  }
  // Any other signal, such as Ctrl-C, SIGTERM or the SIGKILL of DesktopProgram::Kill, counts as
  // shown and closed without a button.
  if (WIFSIGNALED(run.status)) return true;
  const int code = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
  if (code == 0) {
    *chosen = ButtonOf(run, dialog);
    return true;
  }
  if (code == kProgramNotRun) {
    *reason = "its program " + std::string(kProgramName) + " could not be run" + Said(run);
  } else if (code == kSdlBoxNotShown && !FirstErrorLine(run).empty()) {
    *reason = FirstErrorLine(run);
  } else {
    *reason = "its program ended with status " + std::to_string(code) + Said(run);
  }
  return false;
}

}  // namespace winport
