#pragma once
// Desktop helper programs (dialogs, file choosers) started without a shell: an argv, never a command
// line. They read their texts as UTF-8 and die with the thread that started them.

#include <string>
#include <vector>

namespace winport {

struct ProgramRun {
  int status = 0;      // as waitpid gives it
  std::string output;  // standard output, cut after at least `outputLimit` bytes
};

// Runs argv (argv[0] a path) with standard error on /dev/null, in a UTF-8 locale, waits until it ends
// and returns true with its status and output; false when it could not be started. The program is
// killed when the calling thread ends. Output beyond outputLimit is read and dropped, so the result
// holds at most outputLimit plus one read's worth: callers refuse outputs that reach the limit.
bool RunDesktopProgram(const std::vector<std::string>& argv, size_t outputLimit, ProgramRun* run);

// The full path of an executable program found on $PATH; empty when there is none.
std::string FindOnPath(const std::string& program);

}  // namespace winport
