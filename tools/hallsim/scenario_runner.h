#pragma once
// Plays a scenario over the link: sends its messages, sleeps and waits for the game's messages, for the
// link to close or for the started program to end, keeping the link served the whole time.

#include <csignal>
#include <string>
#include <vector>

#include "tools/hallsim/hall_link.h"
#include "tools/hallsim/message_log.h"
#include "tools/hallsim/process_launcher.h"
#include "tools/hallsim/scenario.h"

class ScenarioRunner : public LinkObserver {
 public:
  // program may be null (no program was started: "wait exit" then waits for the link to close). Waits give
  // up when *stop becomes true.
  ScenarioRunner(HallLink* link, ChildProcess* program, MessageLog* log, int defaultTimeoutMs,
                 const volatile sig_atomic_t* stop);

  // Runs every step; false with a message in error when a wait timed out or a send found no game.
  bool Run(const std::vector<ScenarioStep>& steps, std::string* error);
  // After the scenario: serves the link until the program ends (or, without one, until the game closes
  // the link) or stop is set.
  void ServeUntilDone();
  // Ends the program: asks the game to close over the link (giving the close up when the game has not
  // taken it within graceMs; a game that has not connected yet is asked when it connects within graceMs)
  // and serves the link while it closes; a program that has not ended after graceMs (also when its channel
  // was gone and the close could not be sent) is terminated (SIGTERM, then SIGKILL after graceMs more),
  // still with the link served.
  void EndProgram(int graceMs);

  void OnReceived(const LinkMessage& message) override;
  void OnSent(const LinkMessage&) override {}
  void OnDropped(const std::string&) override {}

 private:
  bool RunStep(const ScenarioStep& step, std::string* error);
  bool Wait(const WaitSpec& wait, std::string* error);
  // Takes up to `needed` not yet matched received messages that fit; returns how many it took.
  int Take(const WaitSpec& wait, int needed);
  bool Matches(const WaitSpec& wait, const LinkMessage& message) const;
  void PumpFor(int ms);

  struct Received {
    LinkMessage message;
    bool matched = false;
  };

  HallLink* link_;
  ChildProcess* program_;
  MessageLog* log_;
  int defaultTimeoutMs_;
  const volatile sig_atomic_t* stop_;
  std::vector<Received> received_;
  bool collecting_ = true;
};
