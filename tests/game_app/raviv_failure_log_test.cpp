// The real game on a private X server, in a game folder without its content: its loading fails, and while
// the main thread's box stays open the engine thread goes on to its own failure line and box. The engine
// log then holds the game's own words, in UTF-8 like every other line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <string>

#include "tests/game_app/game_folder.h"
#include "tests/pet/x_display.h"
#include "tests/support/child_process.h"
#include "tests/support/utf8_text.h"
#include "tests/support/within.h"

using ::testing::HasSubstr;

namespace {

TEST(RavivFailureLogTest, AFailedLoadingLogsItsFailureInUtf8) {
  XvfbServer server;
  ASSERT_TRUE(server.Start(1366, 800));
  TempFolder temp("raviv-failure-log");
  ASSERT_NO_FATAL_FAILURE(MakeGameFolder(temp.Path(), false));
  unsetenv("WINPORT_MESSAGEBOX_ANSWER");  // no answer given: the boxes stay open

  ChildProcess game;
  ASSERT_TRUE(game.Start({temp.Path() + "/raviv"},
                         {{"DISPLAY=" + server.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                           "WINPORT_DIR=" + temp.Path() + "/winport"},
                          temp.Path(),
                          temp.Path() + "/raviv.out"}));
  const std::string logFile = temp.Path() + "/Raviv.log";
  const bool logged =
      Within(30000, [&] { return !game.Running() || ReadWholeFile(logFile).find(u8"资源加载失败") != std::string::npos; });
  game.Signal(SIGKILL);
  game.Wait(10000);
  const std::string log = ReadWholeFile(logFile);
  EXPECT_TRUE(logged) << log << ReadWholeFile(temp.Path() + "/raviv.out");
  EXPECT_THAT(log, HasSubstr("Loading failed at 0%"));
  EXPECT_TRUE(IsUtf8Text(log));
}

}  // namespace
