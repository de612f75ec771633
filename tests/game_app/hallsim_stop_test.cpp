// Stopping the hall simulator while the game shows a modal box, on a private X server: the box blocks the
// game (it takes no messages while it is open), so the simulator's close is not taken, and the simulator
// must end the game itself and say so in its exit status.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/game_app/game_folder.h"
#include "tests/pet/x_display.h"
#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"
#include "tests/support/within.h"

using ::testing::HasSubstr;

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

TEST(HallsimStopTest, CtrlCWhileTheGameShowsABoxEndsBothWithAFailingStatus) {
  XvfbServer server;
  ASSERT_TRUE(server.Start(1366, 800));
  TempFolder temp("hallsim-stop");
  // The game with its content but no sounds: its loading fails and it shows the "提示" box.
  ASSERT_NO_FATAL_FAILURE(MakeGameFolderWithout(temp.Path(), "sounds"));
  const std::string program = temp.Path() + "/raviv";
  // No answer given: the box stays open until someone closes it.
  unsetenv("WINPORT_MESSAGEBOX_ANSWER");

  const std::string log = temp.Path() + "/hallsim.log";
  ChildProcess hall;
  ASSERT_TRUE(hall.Start({FromProgramFolder(HALLSIM_PATH), "-l", log, "-g", temp.Path(), "--", program},
                         {{"DISPLAY=" + server.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                           "WINPORT_DIR=" + temp.Path() + "/winport"},
                          "",
                          temp.Path() + "/hallsim.out"}));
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

}  // namespace
