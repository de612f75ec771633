#include "platform/win/desktop_program.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace winport {
namespace {

constexpr int kExecFailed = 127;

bool NamesUtf8(const char* locale) {
  return locale && (::strcasestr(locale, "UTF-8") != nullptr || ::strcasestr(locale, "utf8") != nullptr);
}

// The program's environment; helpers read their arguments in the locale's character set, so a locale
// that is not UTF-8 (the C locale of a bare session) is replaced by C.UTF-8.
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
[[noreturn]] void ExecProgram(pid_t parent, int output, int devNull, char* const* argv, char* const* envp) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(kExecFailed);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(devNull, STDERR_FILENO);  // a toolkit's warnings are no output of the program
  ::close_range(3, ~0U, 0);
  ::execve(argv[0], argv, envp);
  ::_exit(kExecFailed);
}

std::string ReadAll(int fd, size_t limit) {
  std::string out;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (out.size() < limit) out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace

bool RunDesktopProgram(const std::vector<std::string>& argv, size_t outputLimit, ProgramRun* run) {
  if (argv.empty()) return false;
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = EnvironmentOf();
  const std::vector<char*> argp = Pointers(args);
  const std::vector<char*> envp = Pointers(environment);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t parent = ::getpid();
  const pid_t child = devNull < 0 ? -1 : ::fork();
  if (child == 0) ExecProgram(parent, fds[1], devNull, argp.data(), envp.data());
  ::close(fds[1]);
  if (devNull >= 0) ::close(devNull);
  if (child < 0) {
    ::close(fds[0]);
    return false;
  }
  run->output = ReadAll(fds[0], outputLimit);
  ::close(fds[0]);
  pid_t waited;
  while ((waited = ::waitpid(child, &run->status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != child) run->status = W_EXITCODE(0, SIGKILL);  // gone without a trace: as if killed
  return true;
}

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

}  // namespace winport
