// Desktop helper programs: an argv reaches the program word for word, its output and status come back,
// a locale that is not UTF-8 is replaced, the program ends on the stop signals whatever its starter does
// with them, and it does not outlive the program that started it.

#include "platform/win/desktop_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/within.h"

namespace {

using ::testing::HasSubstr;
using winport::ProgramRun;
using winport::RunDesktopProgram;

TEST(DesktopProgram, TakesItsArgumentsWordForWordAndGivesBackOutputAndStatus) {
  ProgramRun run;
  ASSERT_TRUE(RunDesktopProgram({"/bin/sh", "-c", "printf '%s|' \"$@\"; exit 3", "sh", "a b", "$(id)", "; x"},
                                4096, &run));
  EXPECT_EQ(run.output, "a b|$(id)|; x|");
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 3);
}

// What a program says on standard error is kept apart from its answer: a dialog's warnings are no
// button label, but they tell why it failed.
TEST(DesktopProgram, StandardErrorIsKeptApartFromTheOutput) {
  ProgramRun run;
  ASSERT_TRUE(RunDesktopProgram({"/bin/sh", "-c", "echo answer; echo 'cannot open display: :9' >&2; exit 1"}, 4096,
                                &run));
  EXPECT_EQ(run.output, "answer\n");
  EXPECT_EQ(run.errors, "cannot open display: :9\n");
}

// A started program is watched through its output and can be killed while it runs.
TEST(DesktopProgram, AProgramIsWatchedThroughItsOutputAndKilled) {
  winport::DesktopProgram program;
  ASSERT_TRUE(program.Start({"/bin/sh", "-c", "printf %s \"$PICTURES\"; exec sleep 30"}, {"PICTURES=/a/b"}, 4096));
  ASSERT_GE(program.OutputFd(), 0);
  EXPECT_FALSE(program.TakeOutput()) << "it still runs";
  program.Kill();
  EXPECT_EQ(program.OutputFd(), -1);

  ProgramRun run;
  ASSERT_TRUE(program.Start({"/bin/sh", "-c", "printf %s \"$PICTURES\""}, {"PICTURES=/a/b"}, 4096));
  ASSERT_TRUE(Within(10000, [&] { return program.TakeOutput(); }, 5));
  program.Finish(&run);
  EXPECT_EQ(run.output, "/a/b");
  EXPECT_TRUE(WIFEXITED(run.status));
}

TEST(DesktopProgram, AProgramThatCannotStartEndsWithTheExecFailure) {
  ProgramRun run;
  ASSERT_TRUE(RunDesktopProgram({"/nonexistent/zenity"}, 4096, &run));
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 127);
  EXPECT_FALSE(RunDesktopProgram({}, 4096, &run));
}

TEST(DesktopProgram, OutputBeyondTheLimitIsDroppedAndTheProgramStillEnds) {
  ProgramRun run;
  ASSERT_TRUE(RunDesktopProgram({"/bin/sh", "-c", "head -c 1000000 /dev/zero"}, 1000, &run));
  EXPECT_GE(run.output.size(), 1000u);
  EXPECT_LT(run.output.size(), 2000u);
  EXPECT_TRUE(WIFEXITED(run.status));
}

struct LocaleCase {
  const char* name;
  const char* lcAll;
  const char* expected;
};

class DesktopProgramLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DesktopProgramLocale, TheProgramReadsUtf8) {
  ProgramRun run;
  bool ran;
  {
    const ScopedEnv locale("LC_ALL", GetParam().lcAll);
    ran = RunDesktopProgram({"/bin/sh", "-c", "printf %s \"$LC_ALL\""}, 4096, &run);
  }
  ASSERT_TRUE(ran);
  EXPECT_EQ(run.output, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Locales, DesktopProgramLocale,
                         ::testing::Values(LocaleCase{"c", "C", "C.UTF-8"},
                                           LocaleCase{"chinese gbk", "zh_CN.GBK", "C.UTF-8"},
                                           LocaleCase{"chinese utf8", "zh_CN.UTF-8", "zh_CN.UTF-8"},
                                           LocaleCase{"lower case utf8", "en_US.utf8", "en_US.utf8"}),
                         RowName());

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// A program started by a process that is then killed (a game ended while its file chooser is open)
// goes with it.
TEST(DesktopProgram, TheProgramEndsWithTheProgramThatStartedIt) {
  TempFolder temp("desktop-program");
  const std::string pidFile = temp.Path() + "/pid";
  const pid_t starter = ::fork();
  ASSERT_GE(starter, 0);
  if (starter == 0) {
    ProgramRun run;
    RunDesktopProgram({"/bin/sh", "-c", "echo $$ > '" + pidFile + ".new'; mv '" + pidFile + ".new' '" + pidFile +
                                            "'; exec sleep 60"},
                      4096, &run);
    ::_exit(0);
  }
  std::string pid;
  for (int i = 0; i < 1000 && pid.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pid = ReadWholeFile(pidFile);
  }
  ::kill(starter, SIGKILL);
  ::waitpid(starter, nullptr, 0);
  ASSERT_FALSE(pid.empty()) << "the program did not start";
  const pid_t program = static_cast<pid_t>(std::stol(pid));
  for (int i = 0; i < 1000 && Alive(program); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(Alive(program)) << "the program outlived its starter";
  if (Alive(program)) ::kill(program, SIGKILL);
}

// The signal ignored for a while by this test program, as a program that keeps its terminal's Ctrl-C to
// itself does (a signal ignored at exec stays ignored in the program started).
class IgnoredSignal {
 public:
  explicit IgnoredSignal(int signal) : signal_(signal) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(signal_, &ignore, &before_);
  }
  ~IgnoredSignal() { ::sigaction(signal_, &before_, nullptr); }
  IgnoredSignal(const IgnoredSignal&) = delete;
  IgnoredSignal& operator=(const IgnoredSignal&) = delete;

 private:
  int signal_;
  struct sigaction before_ = {};
};

// The process id that a program started by the test writes into the file; -1 when none comes.
pid_t PidWrittenTo(const std::string& file) {
  std::string pid;
  Within(10000, [&] { return !(pid = ReadWholeFile(file)).empty() && pid.back() == '\n'; }, 5);
  return pid.empty() ? -1 : static_cast<pid_t>(std::stol(pid));
}

struct StopCase {
  const char* name;
  int signal;
};

class DesktopProgramStop : public ::testing::TestWithParam<StopCase> {};

// A box must close on the terminal's Ctrl-C to the job and on the session's SIGTERM, even when its
// starter ignores them.
TEST_P(DesktopProgramStop, TheProgramEndsOnTheSignalThatItsStarterIgnores) {
  TempFolder temp("desktop-program");
  const std::string pidFile = temp.Path() + "/pid";
  winport::DesktopProgram program;
  {
    const IgnoredSignal ignored(GetParam().signal);
    ASSERT_TRUE(program.Start({"/bin/sh", "-c", "echo $$ > '" + pidFile + "'; exec sleep 30"}, {}, 4096));
  }
  const pid_t pid = PidWrittenTo(pidFile);
  ASSERT_GT(pid, 0);
  ::kill(pid, GetParam().signal);
  ASSERT_TRUE(Within(5000, [&] { return program.TakeOutput(); }, 5)) << "the signal was ignored";
  ProgramRun run;
  program.Finish(&run);
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), GetParam().signal);
}

INSTANTIATE_TEST_SUITE_P(Signals, DesktopProgramStop,
                         ::testing::Values(StopCase{"interrupt", SIGINT}, StopCase{"terminate", SIGTERM}), RowName());

// A box closed by its program (a quit while it shows) is gone at once, even when a child of the box
// program still holds its output: SDL's box is such a child, and dies a moment after.
TEST(DesktopProgram, KillDoesNotWaitForAChildThatHoldsTheOutput) {
  TempFolder temp("desktop-program");
  const std::string pidFile = temp.Path() + "/pid";
  winport::DesktopProgram program;
  ASSERT_TRUE(program.Start({"/bin/sh", "-c", "sleep 30 & echo $! > '" + pidFile + "'; exec sleep 30"}, {}, 4096));
  const pid_t child = PidWrittenTo(pidFile);
  ASSERT_GT(child, 0);
  std::future<void> killed = std::async(std::launch::async, [&] { program.Kill(); });
  EXPECT_EQ(killed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  ::kill(child, SIGKILL);
}

}  // namespace
