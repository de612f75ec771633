#pragma once
// Starts the peer program as a second process and talks to it through its standard output.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/wintypes.h"
#include "tests/support/program_folder.h"

extern char** environ;

namespace wintest {

class PeerProcess {
 public:
  explicit PeerProcess(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> all{FromProgramFolder(WIN_PEER_PATH)};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, all[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    output_ = pipeFds[0];
  }

  ~PeerProcess() {
    finished_ = true;
    if (watchdog_.joinable()) watchdog_.join();
    Kill();
    Reap(5000);
    if (output_ >= 0) ::close(output_);
  }

  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  pid_t pid() const { return pid_; }

  // The window the peer announced with "ready <hex>", or null when it did not within the time.
  HWND ReadyWindow(int timeoutMs = 10000) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (line.find('\n') == std::string::npos) {
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      pollfd fd{output_, POLLIN, 0};
      if (left <= 0 || ::poll(&fd, 1, left) <= 0) return nullptr;
      char c;
      if (::read(output_, &c, 1) != 1) return nullptr;
      line += c;
    }
    unsigned value = 0;
    if (std::sscanf(line.c_str(), "ready %x", &value) != 1) return nullptr;
    return HandleFromValue(value);
  }

  // The exit code, or -1 when the peer did not end within the time (it is then killed).
  int Wait(int timeoutMs) {
    const int status = Reap(timeoutMs);
    if (status < 0) {
      Kill();
      Reap(5000);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Kill() {
    if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
  }

  // Kills the peer when the test has not finished within the time, so that a stuck send returns.
  void KillAfter(int timeoutMs) {
    watchdog_ = std::thread([this, timeoutMs] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
      while (!finished_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (!finished_) Kill();
    });
  }

  void Finished() { finished_ = true; }

 private:
  int Reap(int timeoutMs) {
    if (pid_ <= 0 || reaped_) return status_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const pid_t done = ::waitpid(pid_, &status_, WNOHANG);
      if (done == pid_) {
        reaped_ = true;
        return status_;
      }
      if (std::chrono::steady_clock::now() >= deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  pid_t pid_ = -1;
  int output_ = -1;
  int status_ = -1;
  bool reaped_ = false;
  std::atomic<bool> finished_{false};
  std::thread watchdog_;
};

}  // namespace wintest
