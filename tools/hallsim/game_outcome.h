#pragma once
// How the started game ended, for hallsim's exit status: the game's own exit code is 0 whatever
// happened, so the outcome is judged from what passed the link and how the process ended.

#include <csignal>
#include <string>

#include "tools/hallsim/hall_link.h"
#include "tools/hallsim/process_launcher.h"

class GameOutcome : public LinkObserver {
 public:
  // Exit statuses of hallsim beside 0 (done), 1 (a step failed, no start) and 2 (bad usage).
  enum Status {
    kFine = 0,
    kEndedWhileLoading = 3,  // ended before it reported the end of its loading, unless a close was asked
    kFailed = 4,             // crashed (ended by a signal other than hallsim's stop) or ended with a non-zero code
    kTerminated = 5,         // had not ended when asked: hallsim terminated or killed it
  };

  // *stop becomes the signal that stopped hallsim (Ctrl-C, SIGTERM), 0 until then; the close hallsim then
  // sends is its own.
  explicit GameOutcome(const volatile sig_atomic_t* stop) : stop_(stop) {}

  void OnReceived(const LinkMessage& message) override;
  void OnSent(const LinkMessage& message) override;
  void OnDropped(const std::string&) override {}

  // The outcome of a program that has ended, with a line that says it.
  Status Judge(const ChildProcess& program, std::string* text) const;

 private:
  // The game died of the signal that stopped hallsim: sent to the whole job, as a terminal's Ctrl-C is, it
  // reached a game that had not yet set up its own handling (the game is in hallsim's process group).
  bool EndedByTheStop(const ChildProcess& program) const;

  const volatile sig_atomic_t* stop_;
  // Before the stop only: a game that gets through its loading after hallsim was stopped never plays.
  bool loadingReported_ = false;
  // The scenario or the table asked the game to close: a reason to end before the end of the loading.
  bool closeAsked_ = false;
};
