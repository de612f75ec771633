#include "tools/hallsim/game_outcome.h"

#include <cstring>

#include "game/room/game_commands.h"
#include "hall/ipc_records.h"

void GameOutcome::OnReceived(const LinkMessage& message) {
  const IpcHeader& header = message.Header;
  if (header.Main != IpcMainSocket || header.Sub != IpcSocketSend || message.Payload.size() < sizeof(GameCommand)) {
    return;
  }
  GameCommand head;
  std::memcpy(&head, message.Payload.data(), sizeof head);
  if (head.CmdMain == gamecmd::kMainFrame && head.CmdSub == gamecmd::kSubGameOptionCommand && !*stop_) {
    loadingReported_ = true;
  }
}

// The close hallsim sends when it is stopped is no such reason: a game that had not loaded by then never
// got to play, whether it took the close or ended for the same Ctrl-C (its boxes, signalled too, close).
void GameOutcome::OnSent(const LinkMessage& message) {
  if (message.Header.Main == IpcMainControl && message.Header.Sub == IpcCloseGame && !*stop_) closeAsked_ = true;
}

GameOutcome::Status GameOutcome::Judge(const ChildProcess& program, std::string* text) const {
  const std::string code = std::to_string(program.ExitCode());
  if (program.Terminated()) {
    *text = "the program did not end when asked and was terminated (code " + code + ")";
    return kTerminated;
  }
  const bool endedByTheStop = EndedByTheStop(program);
  if (program.ExitCode() != 0 && !endedByTheStop) {
    *text = program.EndSignal() ? "the program crashed (code " + code + ")"
                                : "the program failed (code " + code + ")";
    return kFailed;
  }
  if (!loadingReported_ && !closeAsked_) {
    *text = *stop_ ? "the run failed: hallsim was stopped before the program reported the end of its loading"
                   : "the run failed: the program ended before it reported the end of its loading";
    return kEndedWhileLoading;
  }
  *text = endedByTheStop ? "the program ended by the signal that stopped hallsim (code " + code + ")"
                         : "the program ended normally";
  return kFine;
}

bool GameOutcome::EndedByTheStop(const ChildProcess& program) const {
  return *stop_ != 0 && program.EndSignal() == *stop_;
}
