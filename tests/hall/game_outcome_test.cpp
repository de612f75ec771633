// How hallsim rates the end of the game it started: real processes that exit or die of a signal, against
// the signal that stopped hallsim and whether (and when) the game reported the end of its loading.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "game/room/game_commands.h"
#include "hall/frame_records.h"
#include "hall/ipc_records.h"
#include "tools/hallsim/game_outcome.h"
#include "tools/hallsim/process_launcher.h"

namespace {

enum class Loading { kNone, kBeforeStop, kAfterStop };

struct OutcomeCase {
  const char* name;
  int stopSignal;      // the signal that stopped hallsim, 0: not stopped
  const char* script;  // what the program does; empty: it runs until hallsim terminates it
  Loading loading;
  GameOutcome::Status expected;
};

LinkMessage LoadingReport() {
  GameCommand head = {gamecmd::kMainFrame, gamecmd::kSubGameOptionCommand};
  const GameOptionCommand option = {1};
  LinkMessage message;
  message.Header = {kIpcVersion, static_cast<uint16_t>(sizeof(IpcHeader) + sizeof head + sizeof option),
                    IpcMainSocket, IpcSocketSend};
  message.Payload.resize(sizeof head + sizeof option);
  std::memcpy(message.Payload.data(), &head, sizeof head);
  std::memcpy(message.Payload.data() + sizeof head, &option, sizeof option);
  return message;
}

class GameOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {
 protected:
  // The programs must die of the signals they send themselves, whatever the test runner ignores.
  void SetUp() override {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }

  // Runs the case's program to its end: by itself, or terminated as hallsim ends a game that stays.
  bool RunToEnd(const OutcomeCase& c, ChildProcess* program) {
    std::string error;
    const std::string script = *c.script ? c.script : "exec sleep 30";
    if (!program->Start({"/bin/sh", "-c", script}, ".", &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    if (!*c.script) program->Terminate(1000);
    while (program->Running()) usleep(1000);
    return true;
  }
};

TEST_P(GameOutcomeTest, RatesTheEnd) {
  const OutcomeCase& c = GetParam();
  volatile sig_atomic_t stop = 0;
  GameOutcome outcome(&stop);
  if (c.loading == Loading::kBeforeStop) outcome.OnReceived(LoadingReport());
  stop = c.stopSignal;
  if (c.loading == Loading::kAfterStop) outcome.OnReceived(LoadingReport());

  ChildProcess program;
  ASSERT_TRUE(RunToEnd(c, &program));
  std::string text;
  EXPECT_EQ(outcome.Judge(program, &text), c.expected) << text << " (code " << program.ExitCode() << ")";
  EXPECT_FALSE(text.empty());
}

const OutcomeCase kCases[] = {
    {"EndedAfterItsLoading", 0, "exit 0", Loading::kBeforeStop, GameOutcome::kFine},
    {"EndedWhileLoading", 0, "exit 0", Loading::kNone, GameOutcome::kEndedWhileLoading},
    {"FailedWithACode", 0, "exit 1", Loading::kBeforeStop, GameOutcome::kFailed},
    {"DiedOfASignalWhileHallsimRan", 0, "kill -INT $$", Loading::kBeforeStop, GameOutcome::kFailed},
    // The terminal's Ctrl-C reaches the whole job: a game that had not yet set up its own handling dies of it.
    {"DiedOfTheCtrlCThatStoppedHallsimWhileLoading", SIGINT, "kill -INT $$", Loading::kNone,
     GameOutcome::kEndedWhileLoading},
    {"DiedOfTheSigtermThatStoppedHallsimWhileLoading", SIGTERM, "kill -TERM $$", Loading::kNone,
     GameOutcome::kEndedWhileLoading},
    {"DiedOfTheCtrlCThatStoppedHallsimAfterItsLoading", SIGINT, "kill -INT $$", Loading::kBeforeStop,
     GameOutcome::kFine},
    {"DiedOfAnotherSignalThanTheStop", SIGINT, "kill -TERM $$", Loading::kBeforeStop, GameOutcome::kFailed},
    // 130 is what a shell reports for a SIGINT, but this program chose it: a failure of its own.
    {"ExitedWithTheStopsShellCode", SIGINT, "exit 130", Loading::kBeforeStop, GameOutcome::kFailed},
    {"TerminatedByHallsim", SIGTERM, "", Loading::kBeforeStop, GameOutcome::kTerminated},
    // The stop came first: the run was stopped before the game got through its loading.
    {"ReportedItsLoadingAfterTheStop", SIGTERM, "exit 0", Loading::kAfterStop, GameOutcome::kEndedWhileLoading},
};

INSTANTIATE_TEST_SUITE_P(Ends, GameOutcomeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OutcomeCase>& row) { return row.param.name; });

}  // namespace
