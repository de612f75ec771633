#pragma once
// Desktop helper programs (dialogs, file choosers) started without a shell: an argv, never a command
// line. They read their texts as UTF-8 and die with the thread that started them.

#include <sys/types.h>

#include <string>
#include <vector>

namespace winport {

struct ProgramRun {
  int status = 0;      // as waitpid gives it
  std::string output;  // standard output, cut after at least the output limit
  std::string errors;  // the beginning of what it wrote on standard error
};

// The status of a program that could not be run (no such file, not executable), as a shell gives it.
constexpr int kProgramNotRun = 127;

// Whether the program was ended by a signal of a fault (a crash), rather than one sent to end it.
bool EndedByCrash(const ProgramRun& run);
// The first line that the program wrote on standard error; empty when it wrote none.
std::string FirstErrorLine(const ProgramRun& run);
// The standard output without the line ends after it: an answer printed as one line.
std::string OutputLine(const ProgramRun& run);

// A program started and not yet waited for. Its standard output comes through OutputFd(), so that a
// caller can wait for it beside other things; standard error is kept aside (a toolkit's warnings are no
// output of the program, but they tell why it failed). The program is killed when the thread that started
// it ends, and when the object goes while it still runs.
class DesktopProgram {
 public:
  DesktopProgram() = default;
  ~DesktopProgram();
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  // Runs argv (argv[0] a path) in a UTF-8 locale, with the caller's environment and `environment`
  // ("NAME=value" entries that replace or add to it); false when it could not be started. Output beyond
  // outputLimit is read and dropped, so that output holds at most outputLimit plus one read's worth:
  // callers refuse outputs that reach the limit.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment, size_t outputLimit);
  // Readable while output waits and once the program has closed its output; -1 when it does not run.
  int OutputFd() const { return output_; }
  // Takes the output that waits, without blocking; true once the program has closed its output (it
  // normally has ended then).
  bool TakeOutput();
  // Takes the rest of the output, waits for the end and gives what the program left.
  void Finish(ProgramRun* run);
  // Kills the program and waits for its end (not for its output, which a child of the program may hold).
  void Kill();

 private:
  void Close();

  pid_t pid_ = -1;
  int output_ = -1;
  int errors_ = -1;  // a file in memory that takes standard error
  size_t outputLimit_ = 0;
  std::string taken_;
};

// Runs argv as DesktopProgram does, waits until it ends and returns true with what it left; false when it
// could not be started.
bool RunDesktopProgram(const std::vector<std::string>& argv, size_t outputLimit, ProgramRun* run);

// The full path of an executable program found on $PATH; empty when there is none.
std::string FindOnPath(const std::string& program);

}  // namespace winport
