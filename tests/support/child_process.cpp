/*
 * Starts the real programs from tests and watches them. Start forks; the child ties its life to
 * the test program, may lead its own process group, takes extra environment, a working folder and
 * an output file, then execs argv. Running reaps the child without blocking, and Wait polls it
 * until it ends or the time limit passes, then kills it. status_ and ended_ are shared by Running,
 * Wait and the signal methods, which send nothing once the child has been reaped. Free helpers
 * read files back, count matches, look up processes and their memory in /proc, and TempFolder
 * makes and removes a scratch folder.
 */
#include "tests/support/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// A child still running is killed and reaped here, with up to a second to end, so the test leaves
// no process behind.
ChildProcess::~ChildProcess() {
  if (Running()) {
    Signal(SIGKILL);
    Wait(1000);
  }
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const Options& options) {
  if (argv.empty()) return false;
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // The parent's pid is taken before the fork, so DieWithParent can tell whether the test
    // program has already gone.
    DieWithParent(parent);
    if (options.ownGroup) setpgid(0, 0);
    // putenv keeps the pointer, not a copy; the strings stay valid in the child's copy of memory
    // until execv copies the environment.
    for (const std::string& entry : options.environment) putenv(const_cast<char*>(entry.c_str()));
    // Exit code 126 marks a failure to set the child up before exec and 127 a failed execv; Wait
    // returns both as ordinary exit codes.
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(126);
    if (!options.outputFile.empty()) {
      const int fd = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) _exit(126);
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // execv searches no PATH, so argv[0] must be the program's path.
    execv(args[0], args.data());
    _exit(127);
  }
  // Set on both sides of the fork, so that the group exists whichever runs first.
  if (options.ownGroup) setpgid(pid_, pid_);
  ended_ = false;
  return true;
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || ended_) return false;
  // waitpid returns 0 while the child runs; any other result, an error included, counts as the
  // end, and the status it stored is kept for Wait.
  if (waitpid(pid_, &status_, WNOHANG) == 0) return true;
  ended_ = true;
  return false;
}

int ChildProcess::Wait(int limitMs) {
  // The child is polled every 5 ms until it ends or the deadline passes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  bool killed = false;
  while (Running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      Signal(SIGKILL);
      killed = true;
      waitpid(pid_, &status_, 0);
      ended_ = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (killed || pid_ <= 0) return -1;
  // A child ended by SIGTERM (15) gives 143.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0 && !ended_) kill(pid_, signal);
}

void ChildProcess::SignalGroup(int signal) {
  // A negative pid addresses the process group whose leader is the child.
  if (pid_ > 0 && !ended_) kill(-pid_, signal);
}

int RunProgram(const std::vector<std::string>& argv, const ChildProcess::Options& options, int limitMs) {
  ChildProcess child;
  if (!child.Start(argv, options)) return -1;
  return child.Wait(limitMs);
}

void DieWithParent(pid_t parent) {
  // The kernel sends SIGKILL to this process when the thread that forked it ends; the getppid
  // check covers a parent that ended before the call.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(126);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  // The search goes on one byte after each match, so overlaps count: "aa" stands in "aaaa" three
  // times.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Signal 0 only tests whether the group exists; ESRCH means no process of it is left.
bool GroupGone(pid_t group) { return ::kill(-group, 0) != 0 && errno == ESRCH; }

pid_t ChildNamed(pid_t parent, const std::string& name) {
  pid_t found = 0;
  DIR* proc = opendir("/proc");
  while (const dirent* entry = proc ? readdir(proc) : nullptr) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    int parentOfPid = 0;
    // /proc/<pid>/stat reads "pid (name) state ppid ...", and the name may hold ')', so the last
    // one ends it.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || line.find("(" + name + ")") == std::string::npos) continue;
    // Past ") ", %*c skips the state letter and %d reads the parent's pid; when several match, the
    // last one read wins.
    if (std::sscanf(line.c_str() + close + 2, "%*c %d", &parentOfPid) == 1 && parentOfPid == parent) found = pid;
  }
  if (proc) closedir(proc);
  return found;
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The line reads "VmRSS:" then spaces, a number and "kB"; stol skips the spaces and stops at
    // the unit.
    if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
  }
  return 0;
}

TempFolder::TempFolder(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  // mkdtemp replaces the six X in place; on failure path_ stays empty and the destructor removes
  // nothing.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
