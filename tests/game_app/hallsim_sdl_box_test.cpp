// A failed game loading under the hall simulator on a private X server where zenity cannot show a box (it
// says that it cannot open the display, as without a display of its own): SDL's box, drawn by the window
// layer's box program, shows the "Error" and "提示" boxes. Stopped with Ctrl-C in the terminal, or with
// "提示" answered, the game ends as after any failed loading, and no box, game window or process of the
// job is left.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "tests/game_app/game_folder.h"
#include "tests/pet/x_display.h"
#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"
#include "tests/support/within.h"

using ::testing::HasSubstr;

namespace {

constexpr int kLoadingMs = 30000;  // generous: the machine may be loaded
const char kTipCaption[] = u8"提示";

class HallsimSdlBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start(1366, 800));
    client_ = std::make_unique<XClient>(server_.Name());
    ASSERT_TRUE(client_->Connected());
    ASSERT_NO_FATAL_FAILURE(MakeGameFolderWithout(temp_.Path(), "content.packet"));
    const std::string bin = temp_.Path() + "/bin";
    ::mkdir(bin.c_str(), 0700);
    std::ofstream(bin + "/zenity") << "#!/bin/sh\necho \"(zenity:$$): Gtk-WARNING **: cannot open display: $DISPLAY\" >&2\n"
                                      "exit 1\n";
    ::chmod((bin + "/zenity").c_str(), 0755);
  }

  // The simulator as a terminal starts a job: it leads a process group that the game and its boxes join.
  bool StartHall() {
    ::unsetenv("WINPORT_MESSAGEBOX_ANSWER");
    ChildProcess::Options options{{"DISPLAY=" + server_.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                   "WINPORT_DIR=" + temp_.Path() + "/winport", "PATH=" + temp_.Path() + "/bin",
                                   "WINPORT_SDL_BOX=" + FromProgramFolder(SDL_BOX_PATH)},
                                  "",
                                  Out(),
                                  true};
    return hall_.Start({FromProgramFolder(HALLSIM_PATH), "-l", Log(), "-g", temp_.Path(), "--", temp_.Path() + "/raviv"},
                       options);
  }

  // Both failure boxes on the screen: the engine thread's "Error" and the main thread's "提示".
  bool BothBoxesUp() {
    const bool up = Within(kLoadingMs, [&] {
      return !hall_.Running() || (Box("Error").width > 0 && Box(kTipCaption).width > 0);
    }, 50);
    return up && hall_.Running();
  }

  WindowGeometry Box(const char* caption) { return client_->FindWindowNamed(caption); }

  // The run ended as a failed loading: the game took its boxes as closed and ended with 0.
  void ExpectTheFailedRun(int status) {
    const std::string log = ReadWholeFile(Log());
    EXPECT_EQ(3, status) << log << ReadWholeFile(Out());
    EXPECT_THAT(log, HasSubstr("program ended with code 0"));
    EXPECT_THAT(ReadWholeFile(Out()), HasSubstr("the run failed"));
  }

  // No process of the job, no box and no window of the game is left.
  void ExpectNothingLeft(pid_t game) {
    EXPECT_TRUE(Within(3000, [&] { return GroupGone(hall_.Pid()); })) << "a program of the job is left";
    if (!GroupGone(hall_.Pid())) ::kill(-hall_.Pid(), SIGKILL);
    EXPECT_EQ(Box("Error").width, 0) << "the engine thread's box is left";
    EXPECT_EQ(Box(kTipCaption).width, 0);
    EXPECT_EQ(client_->FindWindowOf(game), 0u) << "the game's window is left";
  }

  std::string Log() const { return temp_.Path() + "/hallsim.log"; }
  std::string Out() const { return temp_.Path() + "/hallsim.out"; }

  XvfbServer server_;
  std::unique_ptr<XClient> client_;
  TempFolder temp_{"hallsim-sdl-box"};
  ChildProcess hall_;
};

TEST_F(HallsimSdlBoxTest, CtrlCWithBothBoxesUpEndsTheFailedRunAndLeavesNothing) {
  ASSERT_TRUE(StartHall());
  ASSERT_TRUE(BothBoxesUp()) << ReadWholeFile(Log()) << ReadWholeFile(Out());
  const pid_t game = ChildNamed(hall_.Pid(), "raviv");
  ASSERT_GT(game, 0);

  hall_.SignalGroup(SIGINT);
  ExpectTheFailedRun(hall_.Wait(5000));  // -1: it had not ended within a few seconds and was killed
  ExpectNothingLeft(game);
}

// Answering "提示" ends the game, which takes the engine thread's "Error" box along.
TEST_F(HallsimSdlBoxTest, AnsweringTheTipEndsTheGameAndTakesTheErrorBoxAlong) {
  ASSERT_TRUE(StartHall());
  ASSERT_TRUE(BothBoxesUp()) << ReadWholeFile(Log()) << ReadWholeFile(Out());
  const pid_t game = ChildNamed(hall_.Pid(), "raviv");
  ASSERT_GT(game, 0);

  // Both boxes stand in the middle of the screen, the wider "提示" under or over "Error": its left end is
  // its own.
  const WindowGeometry tip = Box(kTipCaption);
  ASSERT_LT(tip.x + 4, Box("Error").x) << "the left end of the tip box is not uncovered";
  client_->MovePointer(tip.x + 4, tip.y + tip.height / 2);
  client_->FocusUnderPointer();  // as a window manager gives the box under the pointer the keys
  client_->PressKey(XK_Return);
  ExpectTheFailedRun(hall_.Wait(10000));
  ExpectNothingLeft(game);
}

}  // namespace
