// Desktop helper programs: an argv reaches the program word for word, its output and status come back,
// a locale that is not UTF-8 is replaced, and the program does not outlive the program that started it.

#include "platform/win/desktop_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

}  // namespace
