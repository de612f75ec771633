// The link between two real processes over the win layer: the hall simulator starts a small host program
// that runs a HallChannel, and they exchange the handshake, the configuration, user messages, texts, a
// full-size game command each way and the close.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"
#include "tests/support/within.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

class HallLinkProcessTest : public ::testing::Test {
 protected:
  // hallsim playing the scenario against the game stand-in, whose environment takes `extra` too; with
  // ownGroup, hallsim leads a process group that the stand-in joins, as a terminal starts a job.
  bool StartHallsim(ChildProcess* hallsim, const std::string& scenario, std::vector<std::string> extra = {},
                    const std::vector<std::string>& hallsimOptions = {}, bool ownGroup = false) {
    const std::string file = folder + "/test.scenario";
    std::ofstream(file) << scenario;
    extra.push_back("HALL_HOST_LOG=" + hostLog);
    extra.push_back("WINPORT_DIR=" + folder + "/winport");
    std::vector<std::string> argv = {FromProgramFolder(HALLSIM_PATH), "--scenario", file, "--log", hallLog,
                                     "--game-dir", folder};
    argv.insert(argv.end(), hallsimOptions.begin(), hallsimOptions.end());
    argv.insert(argv.end(), {"--", FromProgramFolder(HOST_PATH)});
    ChildProcess::Options options;
    options.environment = extra;
    options.ownGroup = ownGroup;
    return hallsim->Start(argv, options);
  }

  bool HallLogSays(const std::string& what) {
    return Within(20000, [&] { return ReadWholeFile(hallLog).find(what) != std::string::npos; });
  }

  TempFolder temp{"hall-link"};
  const std::string folder = temp.Path();
  const std::string hallLog = folder + "/hallsim.log";
  const std::string hostLog = folder + "/host.log";
};

// Until the stand-in reports the end of its loading, then served until it ends.
const char kLoadingScenario[] = "wait connect timeout=20000\nconnect\nwait recv 1/1 cmd=101/1\n";

const char kScenario[] = u8R"(# the link test
wait connect timeout=20000
connect
wait recv 0/2
config user=1001 table=2 chair=1 chairs=6 room="测试房间"
enter user=1001 chair=1 status=sit nick="玩家" coins=5000
enter user=2001 chair=4 status=play nick="机器人一" coins=777
enter user=3001 chair=4 status=look nick="看客"
status user=2001 status=look
score user=2001 coins=-25
order user=2001 order=3
gamestart
notice sender="系统" text="欢迎光临"
sysmsg text="系统消息"
command 100/200 size=4092 fill=0x5a
wait recv 1/1 cmd=100/201 record=4092
closegame
wait close count=2
wait exit code=0
)";

TEST_F(HallLinkProcessTest, HallAndGameExchangeEveryKindOfMessage) {
  const std::string scenario = folder + "/link.scenario";
  std::ofstream(scenario) << kScenario;
  const int code = RunProgram({FromProgramFolder(HALLSIM_PATH), "--scenario", scenario, "--log", hallLog, "--game-dir", folder, "--timeout",
                        "20000", "--", FromProgramFolder(HOST_PATH)},
                       {{"HALL_HOST_LOG=" + hostLog, "WINPORT_DIR=" + folder + "/winport"}}, 60000);
  const std::string hall = ReadWholeFile(hallLog);
  const std::string host = ReadWholeFile(hostLog);
  ASSERT_EQ(code, 0) << "hallsim log:\n" << hall << "\nhost log:\n" << host;

  std::vector<std::string> hostLines = Lines(host);
  ASSERT_GE(hostLines.size(), 2u) << host;
  EXPECT_EQ(hostLines[0], "Initialize 1");
  const std::string gameWindow = hostLines[1].substr(std::string("GameWindow ").size());
  hostLines.erase(hostLines.begin(), hostLines.begin() + 2);
  const std::vector<std::string> expected = {
      "OnUserEnter(1001,1,0)", "NickName 玩家 Coins 5000",
      "OnUserEnter(2001,4,0)", "NickName 机器人一 Coins 777",
      "OnUserEnter(2001,4,0)", "NickName 机器人一 Coins 777",   // the looker-on resets the watched seat
      "OnUserStatus(2001,4,1)",
      "OnUserScore(2001,4,0)", "Coins -25",
      "OnMemberOrder(2001,4,0)",
      "OnUserStatus(2001,4,0)", "OnUserStatus(1001,1,0)",        // game start, by view seat
      "OnGameMessage(102/554,160)", "ShowMessage([系统:]欢迎光临,0)",
      "OnGameMessage(101/300,13)", "ShowMessage(系统消息,1)",
      "OnGameMessage(100/200,4092)", "SendSocketData 1",
      "CloseGame", "Shutdown 1", "Shutdown 1", "MyUserRecord null",
      "Room 测试房间 chairs 6"};
  EXPECT_EQ(hostLines, expected) << host;

  EXPECT_THAT(hall, HasSubstr("recv IpcConnect 0/1 size=0"));
  EXPECT_THAT(hall, HasSubstr("recv IpcConnectReply 0/2 size=0"));
  EXPECT_THAT(hall, HasSubstr("send IpcSocketRecv 1/2 size=4096 cmd=100/200 record=4092 | 5a 5a"));
  EXPECT_THAT(hall, HasSubstr("recv IpcSocketSend 1/1 size=4096 cmd=100/201 record=4092 | 5a 5a"));
  EXPECT_EQ(Count(hall, "recv IpcClose 0/3"), 2u) << hall;
  EXPECT_THAT(hall, HasSubstr("program ended with code 0"));
  EXPECT_THAT(hall, HasSubstr("game window in the block " + gameWindow + "\n"));
  EXPECT_THAT(hall, Not(HasSubstr("drop ")));
}

// Stopped while the game, which has closed its channel, is still ending: the close cannot be sent, and the
// game must be given its while to end by itself rather than be killed as one that did not end when asked.
TEST_F(HallLinkProcessTest, AGameStillEndingWhenTheHallIsStoppedEndsByItself) {
  ChildProcess hallsim;
  ASSERT_TRUE(StartHallsim(&hallsim, "wait connect timeout=20000\nconnect\nclosegame\nwait close count=2\n",
                           {"HALL_HOST_LINGER_MS=1000"}));
  ASSERT_TRUE(Within(20000, [&] { return ReadWholeFile(hallLog).find("scenario done") != std::string::npos; }))
      << ReadWholeFile(hallLog);
  hallsim.Signal(SIGTERM);
  const int code = hallsim.Wait(20000);
  const std::string hall = ReadWholeFile(hallLog);
  EXPECT_EQ(code, 0) << hall;
  EXPECT_THAT(hall, HasSubstr("program ended with code 0"));
}

// Stopped before its game has connected, hallsim keeps serving the link for its while: the game that
// connects then is asked to close at once, its loading report starts no table, and the run failed as one
// stopped while loading.
TEST_F(HallLinkProcessTest, AGameThatConnectsAfterTheHallWasStoppedIsAskedToCloseAtOnce) {
  const std::string connect = folder + "/connect";
  ChildProcess hallsim;
  ASSERT_TRUE(StartHallsim(&hallsim, kLoadingScenario, {"HALL_HOST_CONNECT_ON=" + connect, "HALL_HOST_LOADED=1"},
                           {"--server"}));
  ASSERT_TRUE(HallLogSays("step 1: ")) << ReadWholeFile(hallLog);
  hallsim.Signal(SIGTERM);
  ASSERT_TRUE(HallLogSays("interrupted")) << ReadWholeFile(hallLog);
  std::ofstream(connect) << "connect\n";
  const int code = hallsim.Wait(20000);
  const std::string hall = ReadWholeFile(hallLog);
  EXPECT_EQ(code, 3) << hall;
  EXPECT_THAT(hall, HasSubstr("recv IpcSocketSend 1/1 size=5 cmd=101/1")) << "the stand-in reported its loading";
  EXPECT_THAT(hall, HasSubstr("send IpcCloseGame 4/2"));
  EXPECT_THAT(hall, Not(HasSubstr("table: playing")));
  const std::vector<std::string> lines = Lines(hall);
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines.back(), HasSubstr("hallsim was stopped before the program reported the end of its loading"));
  EXPECT_THAT(ReadWholeFile(hostLog), HasSubstr("CloseGame"));
}

struct GroupStopCase {
  const char* name;
  int signal;   // sent to hallsim's whole process group
  bool loaded;  // the stand-in had reported the end of its loading; else it had not even connected
  int expected;
};

class HallsimGroupStopTest : public HallLinkProcessTest, public ::testing::WithParamInterface<GroupStopCase> {};

// A Ctrl-C in the terminal (or a SIGTERM to the job) reaches the game too; one that has not set up its own
// handling dies of it, and that is the stop, not a crash.
TEST_P(HallsimGroupStopTest, AGameThatDiesOfTheSignalThatStoppedHallsimIsRatedAsTheStop) {
  const GroupStopCase& c = GetParam();
  const std::string wait = c.loaded ? "HALL_HOST_LOADED=1" : "HALL_HOST_CONNECT_ON=" + folder + "/never";
  ChildProcess hallsim;
  ASSERT_TRUE(StartHallsim(&hallsim, kLoadingScenario, {wait}, {}, true));
  ASSERT_TRUE(HallLogSays(c.loaded ? "scenario done" : "step 1: ")) << ReadWholeFile(hallLog);
  hallsim.SignalGroup(c.signal);
  const int code = hallsim.Wait(20000);
  const std::string hall = ReadWholeFile(hallLog);
  EXPECT_EQ(code, c.expected) << hall;
  EXPECT_THAT(hall, HasSubstr("program ended with code " + std::to_string(128 + c.signal)));
}

INSTANTIATE_TEST_SUITE_P(Stops, HallsimGroupStopTest,
                         ::testing::Values(GroupStopCase{"CtrlCBeforeTheGameConnected", SIGINT, false, 3},
                                           GroupStopCase{"SigtermBeforeTheGameConnected", SIGTERM, false, 3},
                                           GroupStopCase{"CtrlCAfterTheGameLoaded", SIGINT, true, 0}),
                         [](const ::testing::TestParamInfo<GroupStopCase>& row) { return row.param.name; });

// A step that fails fails the run, however well the game then ends: the log's last note says so.
TEST_F(HallLinkProcessTest, AFailedStepIsTheRunsLastWord) {
  ChildProcess hallsim;
  ASSERT_TRUE(StartHallsim(&hallsim, "wait connect timeout=20000\nconnect\nwait recv 9/9 timeout=300\n"));
  const int code = hallsim.Wait(20000);
  const std::string hall = ReadWholeFile(hallLog);
  EXPECT_EQ(code, 1) << hall;
  EXPECT_THAT(hall, HasSubstr("program ended with code 0"));
  const std::vector<std::string> lines = Lines(hall);
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines.back(), HasSubstr("the run failed: ")) << hall;
}

}  // namespace
