#include "platform/win/desktop_program.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace winport {
namespace {

constexpr size_t kErrorsKept = 4096;  // enough for the lines that say why a program failed

bool NamesUtf8(const char* locale) {
  return locale && (::strcasestr(locale, "UTF-8") != nullptr || ::strcasestr(locale, "utf8") != nullptr);
}

bool SameName(const std::string& entry, const std::string& other) {
  const size_t equals = entry.find('=');
  return equals != std::string::npos && other.compare(0, equals + 1, entry, 0, equals + 1) == 0;
}

// The program's environment; helpers read their arguments in the locale's character set, so a locale
// that is not UTF-8 (the C locale of a bare session) is replaced by C.UTF-8. The extra entries replace
// those of the same name.
std::vector<std::string> EnvironmentOf(const std::vector<std::string>& extra) {
  const char* all = std::getenv("LC_ALL");
  const char* ctype = std::getenv("LC_CTYPE");
  const char* lang = std::getenv("LANG");
  const char* effective = all && *all ? all : ctype && *ctype ? ctype : lang;
  const bool replace = !NamesUtf8(effective);
  std::vector<std::string> environment;
  for (char** entry = environ; entry && *entry; ++entry) {
    if (replace && std::strncmp(*entry, "LC_ALL=", 7) == 0) continue;
    bool replaced = false;
    for (const std::string& added : extra) replaced = replaced || SameName(added, *entry);
    if (!replaced) environment.emplace_back(*entry);
  }
  if (replace) environment.emplace_back("LC_ALL=C.UTF-8");
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs in the child between fork and exec: only calls that are safe after forking a threaded process.
// The child is killed when the thread that started it ends (the program killed included). It ends on the
// terminal's Ctrl-C and the session's SIGTERM, whatever its program does with them: a signal ignored or
// blocked here would stay so across exec.
[[noreturn]] void ExecProgram(pid_t parent, int output, int errors, char* const* argv, char* const* envp) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(kProgramNotRun);
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  ::sigaction(SIGINT, &byDefault, nullptr);
  ::sigaction(SIGTERM, &byDefault, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(errors, STDERR_FILENO);
  ::close_range(3, ~0U, 0);
  ::execve(argv[0], argv, envp);
  ::_exit(kProgramNotRun);
}

// Appends what can be read now (all of it, up to the end, on a blocking descriptor); true at the end.
bool ReadInto(int fd, size_t limit, std::string* out) {
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno != EAGAIN;
    if (n == 0) return true;
    if (out->size() < limit) out->append(buffer, static_cast<size_t>(n));
  }
}

std::string ReadErrors(int fd) {
  std::string errors(kErrorsKept, '\0');
  const ssize_t n = fd < 0 ? -1 : ::pread(fd, errors.data(), errors.size(), 0);
  errors.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return errors;
}

}  // namespace

DesktopProgram::~DesktopProgram() { Kill(); }

bool DesktopProgram::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           size_t outputLimit) {
  if (argv.empty() || pid_ >= 0) return false;
  std::vector<std::string> args = argv;
  std::vector<std::string> entries = EnvironmentOf(environment);
  const std::vector<char*> argp = Pointers(args);
  const std::vector<char*> envp = Pointers(entries);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  errors_ = ::memfd_create("program-errors", MFD_CLOEXEC);
  const pid_t parent = ::getpid();
  const pid_t child = errors_ < 0 ? -1 : ::fork();
  if (child == 0) ExecProgram(parent, fds[1], errors_, argp.data(), envp.data());
  ::close(fds[1]);
  output_ = fds[0];
  if (child < 0) {
    Close();
    return false;
  }
  pid_ = child;
  outputLimit_ = outputLimit;
  taken_.clear();
  ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) | O_NONBLOCK);
  return true;
}

bool DesktopProgram::TakeOutput() { return output_ < 0 || ReadInto(output_, outputLimit_, &taken_); }

void DesktopProgram::Finish(ProgramRun* run) {
  if (pid_ < 0) return;
  ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) & ~O_NONBLOCK);
  ReadInto(output_, outputLimit_, &taken_);
  pid_t waited;
  while ((waited = ::waitpid(pid_, &run->status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != pid_) run->status = W_EXITCODE(0, SIGKILL);  // gone without a trace: as if killed
  run->output = std::move(taken_);
  run->errors = ReadErrors(errors_);
  pid_ = -1;
  Close();
}

// Its output is not read to the end: a child of the program (SDL's box is one) may hold it a while longer.
void DesktopProgram::Kill() {
  if (pid_ >= 0) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  Close();
}

void DesktopProgram::Close() {
  if (output_ >= 0) ::close(output_);
  if (errors_ >= 0) ::close(errors_);
  output_ = errors_ = -1;
}

bool EndedByCrash(const ProgramRun& run) {
  if (!WIFSIGNALED(run.status)) return false;
  const int signal = WTERMSIG(run.status);
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE || signal == SIGABRT ||
         signal == SIGSYS || signal == SIGTRAP;
}

std::string FirstErrorLine(const ProgramRun& run) {
  const size_t start = run.errors.find_first_not_of("\r\n");
  if (start == std::string::npos) return {};
  return run.errors.substr(start, run.errors.find_first_of("\r\n", start) - start);
}

std::string OutputLine(const ProgramRun& run) {
  std::string line = run.output;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

bool RunDesktopProgram(const std::vector<std::string>& argv, size_t outputLimit, ProgramRun* run) {
  DesktopProgram program;
  if (!program.Start(argv, {}, outputLimit)) return false;
  program.Finish(run);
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
