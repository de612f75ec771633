#pragma once
// Puts the table server on the hall's link: the game's messages go to it as they arrive, its clock runs
// on every pump, its messages go to the game and its notes to the message log.

#include <chrono>
#include <csignal>
#include <string>

#include "tools/hallsim/hall_link.h"
#include "tools/hallsim/message_log.h"
#include "tools/hallsim/table_server.h"

class TableLink : public LinkObserver, public TableOutput {
 public:
  struct Options {
    std::string ready;    // a file made when the table begins to play (empty: none)
    std::string settled;  // a file made when its schedules stop (empty: none)
    std::string quietOn;  // when this file appears the table goes quiet and ends after its settle time
    int speed = 1;        // the table's clock runs this many times faster than the wall clock
  };
  // A table that is not playing yet when *stop becomes non-zero (hallsim was stopped) never begins.
  TableLink(HallLink* link, MessageLog* log, const TableSpec& spec, const Options& options,
            const volatile sig_atomic_t* stop);

  TableServer& Server() { return server_; }

  void OnReceived(const LinkMessage& message) override;
  void OnSent(const LinkMessage&) override {}
  void OnDropped(const std::string&) override {}
  void OnIdle() override;

  bool Send(uint16_t main, uint16_t sub, const Bytes& payload) override;
  void Note(const std::string& text) override;

 private:
  int64_t NowMs() const;

  void Mark();

  HallLink* link_;
  MessageLog* log_;
  TableServer server_;
  const volatile sig_atomic_t* stop_;

  Options options_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
