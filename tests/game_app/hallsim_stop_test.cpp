// Stopping the hall simulator while the game shows a modal box, on a private X server. Signalled alone, the
// simulator finds the game blocked by the box (it takes no messages while it is open), so its close is not
// taken, and it must end the game itself and say so in its exit status. Stopped with Ctrl-C in a terminal,
// the whole job is signalled: the boxes go, the game takes them as closed and ends as after any failed
// loading, and the simulator must still report a run that never got past its loading.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/game_app/game_folder.h"
#include "tests/pet/x_display.h"
#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"
#include "tests/support/within.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The process whose program is that file, or -1.
pid_t ProcessOf(const std::string& program) {
  pid_t found = -1;
  DIR* dir = opendir("/proc");
  if (!dir) return found;
  while (const dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    char target[PATH_MAX];
    const std::string link = std::string("/proc/") + entry->d_name + "/exe";
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length > 0 && std::string(target, static_cast<size_t>(length)) == program) found = static_cast<pid_t>(pid);
  }
  closedir(dir);
  return found;
}

bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

std::string LastLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);  // npos + 1: the text is one line
}

// The simulator on the game in `folder` (started through `program` there), shown on the server, its
// standard output and error in hallsim.out; no box answers by itself, so a box stays open until someone
// closes it.
bool StartHall(ChildProcess* hall, const XvfbServer& server, const std::string& folder, bool ownGroup,
               const std::string& program = "raviv") {
  unsetenv("WINPORT_MESSAGEBOX_ANSWER");
  ChildProcess::Options options{{"DISPLAY=" + server.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                 "WINPORT_DIR=" + folder + "/winport"},
                                "",
                                folder + "/hallsim.out",
                                ownGroup};
  return hall->Start({FromProgramFolder(HALLSIM_PATH), "-l", folder + "/hallsim.log", "-g", folder, "--",
                      folder + "/" + program},
                     options);
}

TEST(HallsimStopTest, CtrlCWhileTheGameShowsABoxEndsBothWithAFailingStatus) {
  XvfbServer server;
  ASSERT_TRUE(server.Start(1366, 800));
  TempFolder temp("hallsim-stop");
  // The game with its content but no sounds: its loading fails and it shows the "提示" box.
  ASSERT_NO_FATAL_FAILURE(MakeGameFolderWithout(temp.Path(), "sounds"));
  const std::string program = temp.Path() + "/raviv";

  const std::string log = temp.Path() + "/hallsim.log";
  ChildProcess hall;
  ASSERT_TRUE(StartHall(&hall, server, temp.Path(), false));
  // The game logs its failure just before it opens the box.
  const std::string gameLog = temp.Path() + "/Raviv.log";
  Within(30000, [&] { return !hall.Running() || ReadWholeFile(gameLog).find("Loading failed") != std::string::npos; });
  ASSERT_THAT(ReadWholeFile(gameLog), HasSubstr("Loading failed")) << ReadWholeFile(log);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const pid_t game = ProcessOf(program);
  ASSERT_GT(game, 0) << "the game stays while its box is open";

  hall.Signal(SIGINT);
  const int status = hall.Wait(10000);  // -1: it hung and had to be killed
  const std::string text = ReadWholeFile(log);
  EXPECT_EQ(5, status) << text << ReadWholeFile(temp.Path() + "/hallsim.out");
  EXPECT_FALSE(Alive(game)) << "the game ended too";
  if (Alive(game)) kill(game, SIGKILL);
  EXPECT_THAT(text, HasSubstr("send IpcCloseGame 4/2"));
  EXPECT_THAT(text, HasSubstr("the game did not take the close"));
  EXPECT_THAT(text, HasSubstr("the program did not end when asked and was terminated"));
  EXPECT_THAT(ReadWholeFile(temp.Path() + "/hallsim.out"), HasSubstr("terminated"));
}

// Stopped alone before the game has connected, the simulator serves the link for its while: the game that
// connects then is asked to close at once, no table begins, and the run failed as one stopped while loading.
TEST(HallsimStopTest, StoppedBeforeTheGameConnectsClosesTheGameWhenItConnects) {
  XvfbServer server;
  ASSERT_TRUE(server.Start(1366, 800));
  TempFolder temp("hallsim-early-stop");
  ASSERT_NO_FATAL_FAILURE(MakeGameFolder(temp.Path(), true));
  // A starter holds the game back until the test lets it go: the stop surely comes before the connect.
  const std::string starter = temp.Path() + "/start-raviv";
  std::ofstream(starter) << "#!/bin/sh\nwhile [ ! -e go ]; do sleep 0.01; done\nexec ./raviv \"$@\"\n";
  ASSERT_EQ(chmod(starter.c_str(), 0755), 0);
  const std::string log = temp.Path() + "/hallsim.log";
  const std::string out = temp.Path() + "/hallsim.out";

  ChildProcess hall;
  ASSERT_TRUE(StartHall(&hall, server, temp.Path(), false, "start-raviv"));
  ASSERT_TRUE(Within(10000, [&] { return ReadWholeFile(log).find("step 1: ") != std::string::npos; }));
  hall.Signal(SIGTERM);
  ASSERT_TRUE(Within(10000, [&] { return ReadWholeFile(log).find("interrupted") != std::string::npos; }));
  std::ofstream(temp.Path() + "/go") << "go\n";
  const int status = hall.Wait(10000);
  const std::string text = ReadWholeFile(log);
  if (status == 5 && text.find("recv IpcConnect") == std::string::npos) {
    GTEST_SKIP() << "the game did not connect within the simulator's while: it was rightly terminated";
  }
  EXPECT_EQ(3, status) << text << ReadWholeFile(out);
  EXPECT_THAT(text, HasSubstr("send IpcCloseGame 4/2"));
  EXPECT_THAT(text, Not(HasSubstr("table: playing")));
  EXPECT_THAT(LastLine(text), HasSubstr("hallsim was stopped before the program reported the end of its loading"));
  EXPECT_EQ(ProcessOf(temp.Path() + "/raviv"), -1) << "the game ended";
}

TEST(HallsimStopTest, CtrlCInTheTerminalAfterAFailedLoadingReportsTheFailedRun) {
  XvfbServer server;
  ASSERT_TRUE(server.Start(1366, 800));
  XClient client(server.Name());
  ASSERT_TRUE(client.Connected());
  TempFolder temp("hallsim-ctrl-c");
  ASSERT_NO_FATAL_FAILURE(MakeGameFolderWithout(temp.Path(), "content.packet"));
  const std::string log = temp.Path() + "/hallsim.log";
  const std::string out = temp.Path() + "/hallsim.out";

  // Started as a terminal starts a job: the simulator leads a process group that the game and its boxes
  // join.
  ChildProcess hall;
  ASSERT_TRUE(StartHall(&hall, server, temp.Path(), true));
  const pid_t group = hall.Pid();
  // Both failure boxes on the screen: the engine thread's "Error" and the main thread's "提示".
  const bool boxesUp = Within(30000, [&] {
    return !hall.Running() ||
           (client.FindWindowNamed("Error").width > 0 && client.FindWindowNamed(u8"提示").width > 0);
  }, 50);
  ASSERT_TRUE(boxesUp && hall.Running()) << ReadWholeFile(log) << ReadWholeFile(out);

  hall.SignalGroup(SIGINT);
  const int status = hall.Wait(5000);  // -1: it had not ended within a few seconds and was killed
  const std::string text = ReadWholeFile(log);
  EXPECT_EQ(3, status) << text << ReadWholeFile(out);
  EXPECT_THAT(text, HasSubstr("program ended with code 0")) << "the game took its boxes as closed";
  EXPECT_THAT(LastLine(text), HasSubstr("the run failed")) << text;
  EXPECT_THAT(ReadWholeFile(out), HasSubstr("the run failed"));
  EXPECT_TRUE(Within(3000, [&] { return GroupGone(group); })) << "a program of the job is left";
  if (!GroupGone(group)) kill(-group, SIGKILL);
}

}  // namespace
