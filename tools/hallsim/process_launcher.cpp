/*
 * Starts a program with fork and execv in a chosen folder, and a close-on-exec pipe lets the child
 * report a failed chdir or exec to the parent. Running polls waitpid without blocking and records
 * the exit code or the signal once. Terminate moves from SIGTERM to SIGKILL, and the destructor
 * calls it with a one-second grace.
 */
#include "tools/hallsim/process_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

ChildProcess::~ChildProcess() { Terminate(1000); }

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& folder, std::string* error) {
  std::vector<char*> args;
  // execv takes a null-terminated array of char*; these point into argv's strings, which stay
  // alive until the exec.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // The child reports a failed chdir or exec through this pipe; it closes on a successful exec.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    *error = std::string("fork: ") + std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (pid == 0) {
    close(report[0]);
    int failure = 0;
    if (chdir(folder.c_str()) != 0) {
      failure = errno;
    } else {
      execv(args[0], args.data());
      failure = errno;
    }
    ssize_t ignored = write(report[1], &failure, sizeof failure);
    (void)ignored;
    // _exit leaves the parent's atexit handlers and stdio buffers untouched in the child.
    _exit(127);
  }
  close(report[1]);
  int failure = 0;
  ssize_t got;
  do {
    // The read returns 0 once the pipe closes on a successful exec, or the child's errno value
    // when the start failed; it is retried when a signal interrupts it.
    got = read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  pid_ = pid;
  // A full errno value means the start failed; the child is waited for before returning, so it
  // does not stay a zombie, and pid_ and ended_ are reset.
  if (got == static_cast<ssize_t>(sizeof failure)) {
    *error = "cannot start " + argv[0] + " in " + folder + ": " + std::strerror(failure);
    while (Running()) usleep(1000);
    pid_ = -1;
    ended_ = false;
    return false;
  }
  return true;
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || ended_) return false;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == 0) return true;
  ended_ = true;
  // Reached when waitpid fails, e.g. when the child was already reaped elsewhere; no status is
  // known, so the codes keep their defaults.
  if (done != pid_) return false;
  endSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // E.g. a program ended by SIGKILL (9) gets 137.
  exitCode_ = endSignal_ ? 128 + endSignal_ : WEXITSTATUS(status);
  return false;
}

void ChildProcess::Terminate(int graceMs, const std::function<void()>& whileWaiting) {
  if (!Running()) return;
  terminated_ = true;
  kill(pid_, SIGTERM);
  // Polls in 10 ms slices, so a grace of 1000 ms allows about 100 slices, and whileWaiting runs
  // once in each.
  for (int waited = 0; waited < graceMs && Running(); waited += 10) {
    if (whileWaiting) whileWaiting();
    usleep(10000);
  }
  if (!Running()) return;
  kill(pid_, SIGKILL);
  while (Running()) usleep(1000);
}
