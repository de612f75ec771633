#pragma once
// The hall simulator's message log of a table, read back: every seat's score as the game sees it after
// each message (the scene, exchange results, shots, catches and special kills, the own shots paid when
// fired), the table server's closing books and what the game sent.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SeatScores {
  double time = 0;  // seconds of the log
  int64_t score[6] = {};
};

struct BooksNote {
  int64_t score = 0, start = 0, exchanged = 0, spent = 0, won = 0;
};

struct TableLog {
  std::vector<SeatScores> timeline;    // one entry after each message that moves a score
  std::map<int, BooksNote> books;      // the server's "account" notes, by chair
  double playingAt = -1;               // the table began
  double settlingAt = -1;              // the schedules stopped
  int catches[6] = {};                 // CatchResult and SpecialKillResult by chair
  int64_t caught[6] = {};              // their scores
  int ownShots = 0;
  int exchanges = 0;                   // ExchangeResult for the own chair
  int locks = 0;                       // LockResult
  int ownHits = 0;                     // catch requests for own bullets
  int botHits = 0;                     // catch requests for the bots' bullets
  int pings = 0;
  int refusedShots = 0;
  int drops = 0;                       // messages the hall did not take
};

// Reads the log of a table whose own chair is ownChair.
TableLog ReadTableLog(const std::string& text, int ownChair);
// The values the chair's score took from `from` seconds on (the value holding at `from` included).
std::vector<int64_t> ScoresSince(const TableLog& log, int chair, double from);
