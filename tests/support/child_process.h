#pragma once
// Starting the real programs from tests: a child process with extra environment, its own working folder
// and its output in files, waited for with a time limit.

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> environment = {};  // "NAME=value" entries added to the test's environment
    std::string folder = {};                    // working folder; empty: the test's
    std::string outputFile = {};                // standard output and error go here; empty: inherited
    bool ownGroup = false;  // leads a process group of its own, as a terminal starts a job (see SignalGroup)
  };

  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Start(const std::vector<std::string>& argv, const Options& options);
  bool Running();
  // Waits up to limitMs; a child still running then is killed. Returns the exit code, 128 + the signal
  // for a child ended by a signal, or -1 when it had to be killed.
  int Wait(int limitMs);
  void Signal(int signal);
  // Sends signal to the child's whole process group (started with ownGroup), as a terminal sends Ctrl-C to
  // its job: the child and every program it started, unless they left the group.
  void SignalGroup(int signal);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

// Starts argv, waits up to limitMs and returns what Wait returns.
int RunProgram(const std::vector<std::string>& argv, const ChildProcess::Options& options, int limitMs);

std::string ReadWholeFile(const std::string& path);

// How often what stands in text (a log read back).
size_t Count(const std::string& text, const std::string& what);

// True once no process of the process group is left.
bool GroupGone(pid_t group);

// The child of parent whose program has this name (as ps shows it), 0 when there is none.
pid_t ChildNamed(pid_t parent, const std::string& name);

// Resident memory of a process in KiB, 0 when it cannot be read.
long ResidentKiB(pid_t pid);

// Called in a forked child before exec: the child is killed when the test program ends, however it ends
// (a crashed test leaves no Xvfb or program behind). parent is the test program's pid taken before fork.
// The kernel ties the child to the thread that forked it: a child started on a thread of its own ends
// with that thread.
void DieWithParent(pid_t parent);

// A fresh folder below /tmp, removed with everything in it when the object goes.
class TempFolder {
 public:
  explicit TempFolder(const char* prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
