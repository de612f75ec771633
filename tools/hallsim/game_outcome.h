#pragma once
// How the started game ended, for hallsim's exit status: the game's own exit code is 0 whatever
// happened, so the outcome is judged from what passed the link and how the process ended.

#include <string>

#include "tools/hallsim/hall_link.h"
#include "tools/hallsim/process_launcher.h"

class GameOutcome : public LinkObserver {
 public:
  // Exit statuses of hallsim beside 0 (done), 1 (a step failed, no start) and 2 (bad usage).
  enum Status {
    kFine = 0,
    kEndedWhileLoading = 3,  // ended on its own before it reported the end of its loading
    kFailed = 4,             // crashed (ended by a signal hallsim did not send) or ended with a non-zero code
    kTerminated = 5,         // had not ended when asked: hallsim terminated or killed it
  };

  void OnReceived(const LinkMessage& message) override;
  void OnSent(const LinkMessage& message) override;
  void OnDropped(const std::string&) override {}

  // The outcome of a program that has ended, with a line that says it.
  Status Judge(const ChildProcess& program, std::string* text) const;

 private:
  bool loadingReported_ = false;
  bool closeAsked_ = false;
};
