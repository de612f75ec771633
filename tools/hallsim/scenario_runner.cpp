/*
 * Plays the parsed steps over the link and keeps the link served the whole time. The runner
 * registers as a link observer, and every message received while collecting_ is set goes into
 * received_. A wait marks the messages it uses as matched, so a message that came before its wait
 * still counts, and each message can satisfy only one wait. Every loop pumps the link in 2 ms
 * slices and gives up when *stop_ is set. After Run, ServeUntilDone or EndProgram keeps serving
 * the link until the program has gone.
 */
#include "tools/hallsim/scenario_runner.h"

#include <unistd.h>

#include <chrono>
#include <cstring>


namespace {

// The pause between pumps, and also the step of EndProgram's waited counter.
constexpr int kPumpSliceMs = 2;

// Uses the steady clock, so a change of the wall clock does not move any deadline.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

ScenarioRunner::ScenarioRunner(HallLink* link, ChildProcess* program, MessageLog* log, int defaultTimeoutMs,
                               const volatile sig_atomic_t* stop)
    : link_(link), program_(program), log_(log), defaultTimeoutMs_(defaultTimeoutMs), stop_(stop) {
  // Only messages that arrive from here on can satisfy a wait.
  link_->AddObserver(this);
}

void ScenarioRunner::OnReceived(const LinkMessage& message) {
  if (collecting_) received_.push_back(Received{message, false});
}

// Stops at the first failing step. Its error is prefixed with the step's line and trimmed text,
// and the failure is logged.
bool ScenarioRunner::Run(const std::vector<ScenarioStep>& steps, std::string* error) {
  for (const ScenarioStep& step : steps) {
    log_->Note("step " + std::to_string(step.line) + ": " + Trim(step.text));
    if (!RunStep(step, error)) {
      *error = "line " + std::to_string(step.line) + " (" + Trim(step.text) + "): " + *error;
      log_->Note("FAILED " + *error);
      return false;
    }
  }
  log_->Note("scenario done");
  // No wait follows: what arrives from now on need not be kept.
  collecting_ = false;
  received_.clear();
  return true;
}

bool ScenarioRunner::RunStep(const ScenarioStep& step, std::string* error) {
  switch (step.kind) {
    case ScenarioStep::Sleep:
      PumpFor(step.sleepMs);
      return true;
    case ScenarioStep::Wait:
      return Wait(step.wait, error);
    case ScenarioStep::Send:
      // Pumps before sending so that pending link events, such as the game connecting, are handled
      // first; the pump after sending handles an early reply.
      link_->Pump();
      if (!link_->Send(step.main, step.sub, step.payload)) {
        if (link_->Hung()) {
          *error = "the game took no message for " + std::to_string(HallLink::kSendLimitMs) + " ms";
        } else {
          *error = link_->GameChannel() ? "the game's channel window is gone" : "the game has not connected yet";
        }
        return false;
      }
      link_->Pump();
      return true;
  }
  // Reached only for a kind outside the enum.
  return false;
}

bool ScenarioRunner::Wait(const WaitSpec& wait, std::string* error) {
  // A negative timeout takes the default. A result of 0 means no limit, because the deadline is
  // checked only when timeoutMs > 0.
  const int timeoutMs = wait.timeoutMs < 0 ? defaultTimeoutMs_ : wait.timeoutMs;
  const int64_t deadline = NowMs() + timeoutMs;
  int needed = wait.count;
  for (;;) {
    link_->Pump();
    if (wait.kind == WaitSpec::Exit) {
      // Without a started program, the game closing the link counts as the exit, and no code is
      // compared.
      const bool ended = program_ ? !program_->Running() : link_->GameClosed();
      if (ended) {
        if (!program_ || wait.exitCode < 0 || program_->ExitCode() == wait.exitCode) return true;
        *error = "the program ended with code " + std::to_string(program_->ExitCode()) + ", not " +
                 std::to_string(wait.exitCode);
        return false;
      }
    } else {
      // Matches add up over several passes: count=3 can be met by two queued messages and one that
      // comes later.
      needed -= Take(wait, needed);
      if (needed == 0) return true;
      // This check comes after Take in the same pass, so a message that arrived before the program
      // ended still counts.
      if (program_ && !program_->Running()) {
        *error = "the program ended (code " + std::to_string(program_->ExitCode()) + ") before it came";
        return false;
      }
    }
    if (*stop_) {
      *error = "interrupted";
      return false;
    }
    if (timeoutMs > 0 && NowMs() >= deadline) {
      *error = "timed out after " + std::to_string(timeoutMs) + " ms";
      return false;
    }
    usleep(kPumpSliceMs * 1000);
  }
}

// Scans in arrival order, so the earliest fitting messages are used first.
int ScenarioRunner::Take(const WaitSpec& wait, int needed) {
  int taken = 0;
  for (Received& received : received_) {
    if (taken == needed) break;
    if (received.matched || !Matches(wait, received.message)) continue;
    received.matched = true;
    ++taken;
  }
  return taken;
}

bool ScenarioRunner::Matches(const WaitSpec& wait, const LinkMessage& message) const {
  const IpcHeader& header = message.Header;
  switch (wait.kind) {
    // Connect and Close look only at the channel head and ignore the main, sub and size given.
    case WaitSpec::Connect: return header.Main == IpcMainChannel && header.Sub == IpcConnect;
    case WaitSpec::Close: return header.Main == IpcMainChannel && header.Sub == IpcClose;
    case WaitSpec::Exit: return false;
    case WaitSpec::Receive: break;
  }
  if (header.Main != wait.main || header.Sub != wait.sub) return false;
  if (wait.payloadSize >= 0 && message.Payload.size() != static_cast<size_t>(wait.payloadSize)) return false;
  // The GameCommand head is read only when a command or a record size is asked for.
  if (!wait.hasCommand && wait.recordSize < 0) return true;
  // A payload shorter than the head cannot match; for example, record=0 matches a payload of
  // exactly sizeof(GameCommand) bytes.
  if (message.Payload.size() < sizeof(GameCommand)) return false;
  GameCommand head;
  // memcpy copies the head out of the payload bytes, which may not be aligned for GameCommand.
  std::memcpy(&head, message.Payload.data(), sizeof head);
  if (wait.hasCommand && (head.CmdMain != wait.cmdMain || head.CmdSub != wait.cmdSub)) return false;
  return wait.recordSize < 0 || message.Payload.size() - sizeof head == static_cast<size_t>(wait.recordSize);
}

// The do-while pumps at least once even for 0 ms, and the end can run up to one slice past ms.
void ScenarioRunner::PumpFor(int ms) {
  const int64_t deadline = NowMs() + ms;
  do {
    link_->Pump();
    usleep(kPumpSliceMs * 1000);
  } while (NowMs() < deadline && !*stop_);
}

void ScenarioRunner::EndProgram(int graceMs) {
  if (!program_ || !program_->Running()) return;
  // A game that takes no messages (a modal box, a hang) gets the close for a while only, and one that
  // takes it gets the while again to end. A game that has not connected yet gets the close as soon as it
  // does, within the while; one whose channel is already gone is on its way out (it closed the link, or
  // was signalled with hallsim by a terminal's Ctrl-C) and gets the while to end by itself.
  bool closeTried = false;
  // waited counts kPumpSliceMs per pass. The close is tried only once, and only when the game has
  // a channel.
  for (int waited = 0; waited < graceMs && program_->Running(); waited += kPumpSliceMs) {
    if (!closeTried && link_->GameChannel()) {
      closeTried = true;
      if (link_->Send(IpcMainControl, IpcCloseGame, {}, graceMs)) {
        // An accepted close starts the grace period again, giving the game the whole while to end.
        waited = 0;
      } else if (link_->Hung()) {
        log_->Note("the game did not take the close within " + std::to_string(graceMs) + " ms");
        break;
      }
    }
    PumpFor(kPumpSliceMs);
  }
  // Reached both when the game hung and when the while ran out; a program that has already ended
  // is left alone.
  program_->Terminate(graceMs, [this] { link_->Pump(); });
}

void ScenarioRunner::ServeUntilDone() {
  while (!*stop_) {
    link_->Pump();
    if (program_ ? !program_->Running() : link_->GameClosed()) break;
    usleep(kPumpSliceMs * 1000);
  }
  // One last pump handles what came in with the end.
  link_->Pump();
}
