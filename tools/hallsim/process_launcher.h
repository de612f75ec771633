#pragma once
// The program the hall starts: fork and exec, no shell, in a chosen current folder.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Ends a program that still runs.
  ~ChildProcess();

  // argv[0] is the program's path; false (with a message in error) when it cannot be started.
  bool Start(const std::vector<std::string>& argv, const std::string& folder, std::string* error);
  bool Started() const { return pid_ > 0; }
  // True while the program runs; once it has ended, ExitCode gives its status.
  bool Running();
  // The exit code, or 128 + the signal that ended it.
  int ExitCode() const { return exitCode_; }
  // The signal that ended the program, 0 when it exited by itself (whatever its code).
  int EndSignal() const { return endSignal_; }
  // Sends SIGTERM, waits up to graceMs (calling whileWaiting every slice, so that the link keeps being
  // served), then SIGKILL.
  void Terminate(int graceMs, const std::function<void()>& whileWaiting = {});
  // Terminate had to signal the program: it had not ended by itself.
  bool Terminated() const { return terminated_; }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
  int endSignal_ = 0;
  bool terminated_ = false;
};
