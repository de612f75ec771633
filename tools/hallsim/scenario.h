#pragma once
// Scenarios: what the hall sends and when, one step a line. Parsing builds every message up front, so a
// scenario with an error is refused before anything starts. The format is described in README.md beside
// this file.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/hallsim/payloads.h"

struct WaitSpec {
  enum Kind { Connect, Receive, Close, Exit } kind = Receive;
  uint16_t main = 0;
  uint16_t sub = 0;
  bool hasCommand = false;   // match the GameCommand head too
  uint16_t cmdMain = 0;
  uint16_t cmdSub = 0;
  int payloadSize = -1;      // -1: any
  int recordSize = -1;       // -1: any
  int count = 1;
  int exitCode = -1;         // -1: any
  int timeoutMs = -1;        // -1: the default; 0: no limit
};

struct ScenarioStep {
  enum Kind { Send, Sleep, Wait } kind = Send;
  int line = 0;
  std::string text;          // the line as written, for the log
  uint16_t main = 0;         // Send
  uint16_t sub = 0;
  Bytes payload;
  int sleepMs = 0;           // Sleep
  WaitSpec wait;             // Wait
};

// Parses a scenario; false with "line N: ..." in error. Texts are UTF-8 and go out in code page 936.
bool ParseScenario(const std::string& text, std::vector<ScenarioStep>* steps, std::string* error);
