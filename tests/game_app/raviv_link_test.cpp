// The real raviv under a hall that misbehaves: a close at any moment of the loading, a burst of messages,
// a hall that is killed, and a close forged by a third process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/winapi.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"
#include "tests/support/shared_block_name.h"
#include "tests/support/within.h"
#include "tools/hallsim/hall_link.h"

using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

namespace {

int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

const char kGameOption[] = "cmd=101/1 GameOptionCommand";

// One window registry for the whole program (the windowing layer takes its folder once per process).
class RavivLinkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registry = new TempFolder("raviv-link-registry");
    setenv("WINPORT_DIR", registry->Path().c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("WINPORT_DIR");
    delete registry;
    registry = nullptr;
  }

  // The block of each token goes with the test, also when the hall or the game that held it was killed.
  std::string Token() { return blocks.emplace_back("raviv-link").Name(); }
  ChildProcess::Options Options(const std::string& output) const {
    return {{"WINPORT_DIR=" + registry->Path()}, FromProgramFolder(GAME_FOLDER), temp.Path() + "/" + output};
  }
  // hallsim without a program of its own: it serves the link of the block `token` for a game the test starts.
  bool StartHall(ChildProcess* hall, const std::string& token, const std::string& scenario) {
    const std::string file = temp.Path() + "/" + token + ".scenario";
    std::ofstream(file) << scenario;
    if (!hall->Start({FromProgramFolder(HALLSIM_PATH), "-n", "-s", file, "-l", HallLog(token), "-t", token}, Options(token + ".hall")))
      return false;
    return Within(20000, [&token] {
      HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, token.c_str());
      if (mapping) CloseHandle(mapping);
      return mapping != nullptr;
    });
  }
  std::string HallLog(const std::string& token) const { return temp.Path() + "/" + token + ".log"; }

  static TempFolder* registry;
  TempFolder temp{"raviv-link"};
  std::deque<SharedBlockName> blocks;
};

TempFolder* RavivLinkTest::registry = nullptr;

// ---------------------------------------------------------------------------------------------------------
// A close from the hall while the game loads: the game waits for its loading to stop, says goodbye once
// and ends with code 0, whenever the close comes.

class CloseDuringLoadingTest : public RavivLinkTest, public ::testing::WithParamInterface<int> {};

TEST_P(CloseDuringLoadingTest, EndsWithCodeZeroAfterOneClose) {
  const std::string token = Token();
  std::string scenario = "wait connect timeout=60000\n";
  if (GetParam() > 0) scenario += "sleep " + std::to_string(GetParam()) + "\n";
  scenario += "closegame\nwait close timeout=20000\n";
  ChildProcess hall;
  ASSERT_TRUE(StartHall(&hall, token, scenario));
  ChildProcess game;
  ASSERT_TRUE(game.Start({FromProgramFolder(RAVIV_PATH), "/RoomToken:" + token}, Options(token + ".game")));
  EXPECT_EQ(0, game.Wait(60000)) << ReadWholeFile(temp.Path() + "/" + token + ".game");
  EXPECT_EQ(0, hall.Wait(10000));
  const std::string log = ReadWholeFile(HallLog(token));
  EXPECT_EQ(1u, Count(log, "recv IpcClose 0/3")) << log;
  EXPECT_THAT(ReadWholeFile(temp.Path() + "/" + token + ".game"), ::testing::Not(HasSubstr(u8"资源加载失败")));
}

// Right after the connect (twice: it is the moment of the race), then at points inside the loading.
INSTANTIATE_TEST_SUITE_P(Moments, CloseDuringLoadingTest, ::testing::Values(0, 0, 150, 400),
                         [](const ::testing::TestParamInfo<int>& ms) {
                           if (ms.param == 0) return CaseNameOf("right after the connect", ms.index + 1);
                           return CaseNameOf(ms.param, "ms after the connect");
                         });

// ---------------------------------------------------------------------------------------------------------
// The hall's messages are taken as they arrive: a burst of full-size messages passes in a moment, holds no
// memory, and the close behind it is handled at once.

class GameOptionSeen : public LinkObserver {
 public:
  void OnReceived(const LinkMessage& message) override {
    if (message.Header.Main == IpcMainSocket && message.Payload.size() >= 4 && message.Payload[0] == 101 &&
        message.Payload[2] == 1) {
      option = true;
    }
  }
  void OnSent(const LinkMessage&) override {}
  void OnDropped(const std::string&) override {}
  bool option = false;
};

TEST_F(RavivLinkTest, ABurstOfMessagesPassesAndTheCloseBehindItIsHandledAtOnce) {
  const std::string token = Token();
  HallLink link;
  std::string error;
  ASSERT_TRUE(link.Open(token, "BurstHall", &error)) << error;
  GameOptionSeen seen;
  link.AddObserver(&seen);
  ChildProcess game;
  ASSERT_TRUE(game.Start({FromProgramFolder(RAVIV_PATH), "/RoomToken:" + token}, Options("burst.game")));
  ASSERT_TRUE(Within(60000, [&] {
    link.Pump();
    return seen.option;
  }));
  // The game's memory goes on growing for a moment after the loading; a few messages first make what the
  // link needs once, then the memory must hold still for two seconds.
  const std::vector<uint8_t> payload(kIpcMaxPayload, 0x5A);
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(link.Send(IpcMainControl, IpcControlNoop, payload));
  long before = ResidentKiB(game.Pid());
  for (int stillSeconds = 0, tries = 0; stillSeconds < 2 && tries < 20; ++tries) {
    const Clock::time_point start = Clock::now();
    while (MsSince(start) < 1000) {
      link.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const long now = ResidentKiB(game.Pid());
    stillSeconds = now - before < 512 ? stillSeconds + 1 : 0;
    before = now;
  }
  ASSERT_GT(before, 0);

  constexpr int kBurst = 3000;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kBurst; ++i) ASSERT_TRUE(link.Send(IpcMainControl, IpcControlNoop, payload));
  const int64_t burstMs = MsSince(start);
  link.Pump();
  const long after = ResidentKiB(game.Pid());

  const Clock::time_point closing = Clock::now();
  ASSERT_TRUE(link.Send(IpcMainControl, IpcCloseGame, {}));
  ASSERT_TRUE(Within(5000, [&] {
    link.Pump();
    return link.GameClosed();
  }));
  const int64_t closeMs = MsSince(closing);
  EXPECT_EQ(0, game.Wait(10000));
  // Before, each message waited for the next frame: 3000 of them took 100 s and more.
  EXPECT_LT(burstMs, 60000);
  EXPECT_LT(closeMs, 3000);
  // Nothing of the burst is held: 3000 copies kept would be 12 MB.
  EXPECT_LT(after, before + 8192) << "KiB before " << before << ", after " << after;
}

// ---------------------------------------------------------------------------------------------------------
// A hall that dies without a word: the game notices within about a second and ends.

TEST_F(RavivLinkTest, AKilledHallEndsTheGameWithinTwoSeconds) {
  const std::string token = Token();
  ChildProcess hall;
  ASSERT_TRUE(StartHall(&hall, token, "wait connect timeout=60000\nconnect\n"));
  ChildProcess game;
  ASSERT_TRUE(game.Start({FromProgramFolder(RAVIV_PATH), "/RoomToken:" + token}, Options("killed.game")));
  ASSERT_TRUE(Within(60000, [&] { return ReadWholeFile(HallLog(token)).find(kGameOption) != std::string::npos; }));
  hall.Signal(SIGKILL);
  hall.Wait(5000);
  const Clock::time_point killed = Clock::now();
  EXPECT_EQ(0, game.Wait(10000));
  EXPECT_LT(MsSince(killed), 3000);
}

// ---------------------------------------------------------------------------------------------------------
// Another process of the user puts the hall window into wParam: the link refuses it and the game runs on
// until its own hall closes it.

TEST_F(RavivLinkTest, AForgedCloseFromAThirdProcessIsRefused) {
  const std::string token = Token();
  ChildProcess hall;
  ASSERT_TRUE(StartHall(&hall, token,
                        "wait connect timeout=60000\nconnect\nwait recv 1/1 cmd=101/1 timeout=60000\nsleep 3000\n"
                        "closegame\nwait close timeout=10000\n"));
  ChildProcess game;
  ASSERT_TRUE(game.Start({FromProgramFolder(RAVIV_PATH), "/RoomToken:" + token}, Options("forged.game")));
  ASSERT_TRUE(Within(60000, [&] { return ReadWholeFile(HallLog(token)).find(kGameOption) != std::string::npos; }));

  const HWND hallWindow = FindWindowA("HallSimWND", nullptr);
  const HWND channel = FindWindowA("ChannelWND", "ChannelWND");
  ASSERT_NE(hallWindow, nullptr);
  ASSERT_NE(channel, nullptr);
  const IpcHeader close = {kIpcVersion, sizeof(IpcHeader), IpcMainControl, IpcCloseGame};
  COPYDATASTRUCT copy{kIpcCopyDataTag, sizeof close, const_cast<IpcHeader*>(&close)};
  SendMessageA(channel, WM_COPYDATA, static_cast<WPARAM>(HandleValue(hallWindow)), reinterpret_cast<LPARAM>(&copy));

  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(game.Running());
  EXPECT_TRUE(IsWindow(channel));
  EXPECT_EQ(0, game.Wait(20000));
  EXPECT_EQ(0, hall.Wait(10000)) << ReadWholeFile(HallLog(token));
  EXPECT_THAT(ReadWholeFile(temp.Path() + "/forged.game"), HasSubstr("refused"));
}

}  // namespace
