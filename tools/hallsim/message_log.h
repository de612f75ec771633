#pragma once
// The message log: one line per message that passes the link, decoded by name, and the simulator's own
// notes (program start and end, scenario steps, failures). Times are seconds since the log was opened.

#include <chrono>
#include <cstdio>
#include <string>

#include "tools/hallsim/hall_link.h"

class MessageLog : public LinkObserver {
 public:
  MessageLog() = default;
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;
  ~MessageLog() override;

  bool Open(const std::string& path, std::string* error);
  void Note(const std::string& text);

  void OnReceived(const LinkMessage& message) override;
  void OnSent(const LinkMessage& message) override;
  void OnDropped(const std::string& why) override;

  // "IpcSocketSend 1/1 size=28 cmd=100/2 FireCommand record=24 | 01 02 ..." and the like.
  static std::string Describe(const LinkMessage& message, bool fromGame);

 private:
  void Write(const char* kind, const std::string& text);

  FILE* file_ = nullptr;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
