// winport-sdl-box: shows one of SDL's own message boxes on X11 for the window layer and prints the button
// chosen (the protocol is in sdl_box.h). Its program starts it as a helper and ends it at will, and SDL
// shows the box from a forked copy of this program: that copy must end with it, and both must end on
// the terminal's Ctrl-C and the session's SIGTERM.

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/sdl_box.h"

namespace {

constexpr int kArgumentsBeforeButtons = 6;
constexpr size_t kMaxButtons = 16;

// This program's id, taken once at the start: a forked copy compares it with its parent.
pid_t BoxProgram() {
  static const pid_t self = ::getpid();
  return self;
}

// In a forked copy (SDL's box): it dies with this program, and at once if this program is already gone.
void DieWithThisProgram() {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != BoxProgram()) ::_exit(winport::kSdlBoxNotShown);
}

Uint32 IconFlags(const char* icon) {
  if (std::strcmp(icon, "dialog-error") == 0) return SDL_MESSAGEBOX_ERROR;
  if (std::strcmp(icon, "dialog-warning") == 0) return SDL_MESSAGEBOX_WARNING;
  return SDL_MESSAGEBOX_INFORMATION;
}

// A button index of the arguments; false when the word is none.
bool ParseIndex(const char* word, size_t buttons, int* index) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(word, &end, 10);
  if (!*word || *end || word[0] == '-' || value >= buttons) return false;
  *index = static_cast<int>(value);
  return true;
}

int NotShown() {
  std::fprintf(stderr, "%s\n", SDL_GetError());
  SDL_Quit();
  return winport::kSdlBoxNotShown;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc <= kArgumentsBeforeButtons) return winport::kSdlBoxBadArguments;
  const size_t count = static_cast<size_t>(argc - kArgumentsBeforeButtons);
  int accepting = 0, dismissing = 0;
  if (count > kMaxButtons || !ParseIndex(argv[4], count, &accepting) || !ParseIndex(argv[5], count, &dismissing)) {
    return winport::kSdlBoxBadArguments;
  }
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < count; ++i) {
    Uint32 flags = 0;
    if (static_cast<int>(i) == accepting) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (static_cast<int>(i) == dismissing) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(i), argv[kArgumentsBeforeButtons + i]});
  }

  BoxProgram();  // taken before SDL forks its copy, which compares it with its parent
  ::pthread_atfork(nullptr, nullptr, DieWithThisProgram);
  // SDL's handlers would turn SIGINT and SIGTERM into events that nobody reads here. X11 only: elsewhere
  // SDL would run zenity in turn, which its program has already tried.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return NotShown();

  const SDL_MessageBoxData box{IconFlags(argv[1]), nullptr, argv[2], argv[3], static_cast<int>(buttons.size()),
                               buttons.data(), nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return NotShown();
  if (pressed >= 0 && static_cast<size_t>(pressed) < buttons.size()) std::printf("%d\n", pressed);
  SDL_Quit();
  return 0;
}
