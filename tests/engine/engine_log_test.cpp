// The log under a file-size limit: a line that cannot be written is left out and counted, the log keeps
// whole lines only, and the program goes on.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/engine/engine_log.h"
#include "platform/engine/reefcore.h"
#include "tests/support/child_process.h"

namespace {

constexpr int kLines = 10;
constexpr rlim_t kSizeLimit = 35;  // three lines of eleven bytes and part of the fourth

// In the child: the engine's start, then the limit, then the lines; exits with the number left out.
[[noreturn]] void WriteUnderTheLimit(const std::string& folder) {
  if (::chdir(folder.c_str()) != 0) ::_exit(100);
  HGE* engine = hgeCreate(HGE_VERSION);
  if (!engine) ::_exit(101);
  const rlimit limit{kSizeLimit, kSizeLimit};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(102);
  EngineLog log;
  log.SetFile("limited.log");
  for (int i = 0; i < kLines; ++i) log.Write("log line " + std::to_string(i));
  ::_exit(static_cast<int>(log.DroppedLines()));
}

TEST(EngineLog, ALineBeyondTheFileSizeLimitIsLeftOutNotFatal) {
  char folder[] = "/tmp/engine-log-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) WriteUnderTheLimit(folder);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), kLines - 3) << "every line that did not fit is counted once";
  EXPECT_EQ(ReadWholeFile(std::string(folder) + "/limited.log"), "log line 0\nlog line 1\nlog line 2\n");
  ::unlink((std::string(folder) + "/limited.log").c_str());
  ::rmdir(folder);
}

}  // namespace
