#include "platform/win/desktop_dialog.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/runtime.h"

extern char** environ;

namespace winport {
namespace {

constexpr int kExecFailed = 127;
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

bool NamesUtf8(const char* locale) {
  return locale && (::strcasestr(locale, "UTF-8") != nullptr || ::strcasestr(locale, "utf8") != nullptr);
}

// The program's environment; the dialog reads its arguments in the locale's character set, so a
// locale that is not UTF-8 (the C locale of a bare session) is replaced by C.UTF-8.
std::vector<std::string> EnvironmentOf() {
  const char* all = std::getenv("LC_ALL");
  const char* ctype = std::getenv("LC_CTYPE");
  const char* lang = std::getenv("LANG");
  const char* effective = all && *all ? all : ctype && *ctype ? ctype : lang;
  const bool replace = !NamesUtf8(effective);
  std::vector<std::string> environment;
  for (char** entry = environ; entry && *entry; ++entry) {
    if (replace && std::strncmp(*entry, "LC_ALL=", 7) == 0) continue;
    environment.emplace_back(*entry);
  }
  if (replace) environment.emplace_back("LC_ALL=C.UTF-8");
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs in the child between fork and exec: only calls that are safe after forking a threaded process.
// The child is killed when the thread that started it ends (the program killed included).
[[noreturn]] void ExecDialog(pid_t parent, int output, int devNull, char* const* argv, char* const* envp) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(kExecFailed);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(devNull, STDERR_FILENO);  // the toolkit's warnings are no output of the program
  ::close_range(3, ~0U, 0);
  ::execve(argv[0], argv, envp);
  ::_exit(kExecFailed);
}

std::string ReadAll(int fd) {
  std::string out;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (out.size() < kMaxAnswer) out.append(buffer, static_cast<size_t>(n));
  }
  return out;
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
  if (program.empty()) return false;
  std::vector<std::string> args = ArgumentsOf(program, dialog);
  std::vector<std::string> environment = EnvironmentOf();
  const std::vector<char*> argv = Pointers(args);
  const std::vector<char*> envp = Pointers(environment);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t parent = ::getpid();
  const pid_t child = devNull < 0 ? -1 : ::fork();
  if (child == 0) ExecDialog(parent, fds[1], devNull, argv.data(), envp.data());
  ::close(fds[1]);
  if (devNull >= 0) ::close(devNull);
  if (child < 0) {
    ::close(fds[0]);
    return false;
  }
  const std::string output = ReadAll(fds[0]);
  ::close(fds[0]);
  int status = 0;
  pid_t waited;
  while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != child) {
    *chosen = kDialogClosed;
    return true;
  }
  return AnswerOf(status, output, dialog, chosen);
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

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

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
