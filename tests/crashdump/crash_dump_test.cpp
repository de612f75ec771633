/*
 * Runs the crashing child program in each of its modes and checks how it ends and what dumps it
 * leaves. SetUp makes a fresh folder under /tmp and copies the child into it. Run spawns that copy
 * and waits for its raw wait status. Dumps and Read look at the .dmp files beside it. TearDown
 * removes the folder, so no test sees another test's dumps. Each test checks the kind of ending
 * first: a handled crash ends through exit, and an unhandled one ends by the signal itself.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_folder.h"

// posix_spawn passes this process's own environment to the child through this.
extern char** environ;

namespace {

// Runs a copy of the crashing program from a folder of its own, so its dumps land there.
class CrashDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/crashdumpXXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    folder_ = pattern;
    const std::string copy = "cp '" + FromProgramFolder(CRASH_CHILD_PATH) + "' '" + folder_ + "/crash_child'";
    // A failed copy fails SetUp, and gtest then skips the test body, so nothing is spawned.
    ASSERT_EQ(0, std::system(copy.c_str()));
  }
  void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

  int Run(const char* mode) {
    const std::string program = folder_ + "/crash_child";
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    // Run returns an int, so a failed spawn is reported with EXPECT rather than ASSERT.
    EXPECT_EQ(0, ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ));
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }

  std::vector<std::string> Dumps() const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder_.c_str());
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      // The test "size greater than 4" skips "." and "..", and also a name that is just ".dmp".
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dmp") == 0) names.push_back(name);
    }
    ::closedir(dir);
    return names;
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(folder_ + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string folder_;
};

TEST_F(CrashDumpTest, QuietCrashWritesANamedDumpAndFailsTheProcess) {
  const int status = Run("segv");
  ASSERT_TRUE(WIFEXITED(status));
  // A handled crash exits with 128 plus the signal number, here 128 + 11 = 139.
  EXPECT_EQ(128 + SIGSEGV, WEXITSTATUS(status));
  const auto dumps = Dumps();
  ASSERT_EQ(1u, dumps.size());
  EXPECT_TRUE(std::regex_match(dumps[0], std::regex(R"(crash_child\.\d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.dmp)")))
      << dumps[0];
  const std::string dump = Read(dumps[0]);
  EXPECT_NE(std::string::npos, dump.find("signal: 11 SIGSEGV"));
  EXPECT_NE(std::string::npos, dump.find("address: 0x0000000000000000"));
  EXPECT_NE(std::string::npos, dump.find("rip 0x"));
  EXPECT_NE(std::string::npos, dump.find("WriteThroughNull"));  // the crashing thread's backtrace
  EXPECT_NE(std::string::npos, dump.find("[stack]"));           // the memory map
}

TEST_F(CrashDumpTest, UnhandledExceptionOnAnotherThreadIsCaught) {
  const int status = Run("throw");
  ASSERT_TRUE(WIFEXITED(status));
  // An exception that escapes a worker thread ends as an abort: 128 + 6 = 134.
  EXPECT_EQ(128 + SIGABRT, WEXITSTATUS(status));
  const auto dumps = Dumps();
  ASSERT_EQ(1u, dumps.size());
  EXPECT_NE(std::string::npos, Read(dumps[0]).find("exception: boom in a worker"));
}

TEST_F(CrashDumpTest, DecliningThePromptWritesNothing) {
  // Headless, the question box gives the declining answer.
  const int status = Run("prompt");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(0, WEXITSTATUS(status));
  EXPECT_TRUE(Dumps().empty());
}

TEST_F(CrashDumpTest, ASecondHandlerChangesNothing) {
  const int status = Run("second");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(128 + SIGSEGV, WEXITSTATUS(status));
  EXPECT_EQ(1u, Dumps().size());
}

TEST_F(CrashDumpTest, AfterTheHandlerIsFreedTheSignalTakesItsDefaultCourse) {
  const int status = Run("freed");
  // No handler is left to turn the crash into an exit, so the wait status shows death by the
  // signal.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(SIGSEGV, WTERMSIG(status));
  EXPECT_TRUE(Dumps().empty());
}

}  // namespace
