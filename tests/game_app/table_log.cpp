/*
 * Parses a hall simulator log into a TableLog. Each line looks like "[ time] kind rest". Note
 * lines set the phase times, count refused shots and record each chair's account books. Command
 * lines that move a score update a running SeatScores snapshot, which is then appended to the
 * timeline. Other commands only bump counters. ScoresSince picks one chair's scores from that
 * timeline from a given time on.
 */
#include "tests/game_app/table_log.h"

#include <cstdlib>
#include <regex>
#include <sstream>

namespace {

// "Name=value" fields of a log line.
std::map<std::string, std::string> Fields(const std::string& text) {
  std::map<std::string, std::string> fields;
  // A name is letters only, and a value runs up to a space or '|'. When a name repeats, the later
  // value wins.
  static const std::regex field(R"(([A-Za-z]+)=([^ |]+))");
  for (std::sregex_iterator it(text.begin(), text.end(), field), end; it != end; ++it) fields[(*it)[1]] = (*it)[2];
  return fields;
}

int64_t Number(const std::map<std::string, std::string>& fields, const char* name) {
  auto found = fields.find(name);
  // A missing field reads as 0, and so does a value that strtoll cannot parse.
  return found == fields.end() ? 0 : std::strtoll(found->second.c_str(), nullptr, 10);
}

struct Shot {
  int chair;
  int64_t bet, barrels;
};

}  // namespace

TableLog ReadTableLog(const std::string& text, int ownChair) {
  TableLog log;
  SeatScores now;
  std::map<int64_t, Shot> botShots;
  static const std::regex line(R"(^\[\s*([0-9.]+)\] (\w+) (.*)$)");
  static const std::regex command(R"(cmd=(\d+)/(\d+) (\w+) record=\d+(.*))");
  std::istringstream lines(text);
  std::string raw;
  while (std::getline(lines, raw)) {
    std::smatch m;
    if (!std::regex_match(raw, m, line)) continue;
    // The time is taken from every matched line, so a snapshot carries the time of the line that
    // moved it.
    now.time = std::atof(m[1].str().c_str());
    const std::string kind = m[2], rest = m[3];
    if (kind == "drop") ++log.drops;
    if (kind == "note") {
      if (rest.rfind("table: playing", 0) == 0) log.playingAt = now.time;
      if (rest.rfind("table: settling", 0) == 0) log.settlingAt = now.time;
      if (rest.find("refused") != std::string::npos && rest.rfind("table: shot", 0) == 0) ++log.refusedShots;
      if (rest.rfind("account ", 0) == 0) {
        const auto f = Fields(rest);
        log.books[static_cast<int>(Number(f, "chair"))] =
            BooksNote{Number(f, "score"), Number(f, "start"), Number(f, "exchanged"), Number(f, "spent"), Number(f, "won")};
      }
      continue;
    }
    std::smatch c;
    if (!std::regex_search(rest, c, command)) continue;
    const int main = std::atoi(c[1].str().c_str()), sub = std::atoi(c[2].str().c_str());
    const std::string name = c[3];
    const auto f = Fields(c[4]);
    const int chair = static_cast<int>(Number(f, "Chair"));
    bool moved = true;
    // The score vector from command 101/101 is comma-separated and overwrites up to six seats.
    // Without a Score field the seats stay unchanged.
    if (kind == "send" && main == 101 && sub == 101) {
      std::istringstream scores(f.count("Score") ? f.at("Score") : "");
      std::string value;
      for (int i = 0; i < 6 && std::getline(scores, value, ','); ++i) now.score[i] = std::strtoll(value.c_str(), nullptr, 10);
    } else if (kind == "send" && name == "ExchangeResult") {
      now.score[chair % 6] += Number(f, "ScoreDelta");
      // Only exchanges by the own chair are counted, since the bool adds 0 or 1.
      log.exchanges += chair == ownChair;
    } else if (kind == "send" && name == "ShotRecord" && chair != ownChair) {
      now.score[chair % 6] += Number(f, "ScorePerBarrel") * Number(f, "Barrels");
      // The bet is stored negated so that a later ShotBetReport can correct the charge by the
      // difference.
      botShots[Number(f, "BulletNo")] = Shot{chair, -Number(f, "ScorePerBarrel"), Number(f, "Barrels")};
    } else if (kind == "recv" && name == "ShotBetReport") {
      auto shot = botShots.find(Number(f, "BulletNo"));
      // Reports for unknown bullets are skipped entirely, so no snapshot is added for them.
      if (shot == botShots.end()) continue;
      // For example, ScorePerBarrel -10 with 2 barrels charges -20 and stores bet 10. A report
      // with Bet 15 then subtracts (15 - 10) * 2 = 10. The stored bet becomes 15, so a second
      // report applies only any further change.
      now.score[shot->second.chair % 6] -= (Number(f, "Bet") - shot->second.bet) * shot->second.barrels;
      shot->second.bet = Number(f, "Bet");
    } else if (kind == "recv" && name == "FireCommand") {
      // ownChair indexes the scores directly, without % 6, so it must be 0-5.
      now.score[ownChair] -= Number(f, "Bet") * Number(f, "Barrels");
      ++log.ownShots;
    } else if (kind == "send" && (name == "CatchResult" || name == "SpecialKillResult")) {
      now.score[chair % 6] += Number(f, "Score");
      ++log.catches[chair % 6];
      log.caught[chair % 6] += Number(f, "Score");
    } else {
      moved = false;
      if (kind == "send" && name == "LockResult") ++log.locks;
      if (kind == "recv" && name == "PingCommand") ++log.pings;
      // Bullet numbers at or above 0x40000000 count as bot hits, and all others as own hits.
      if (kind == "recv" && name == "HitCommand") (Number(f, "BulletNo") >= 0x40000000 ? log.botHits : log.ownHits)++;
    }
    if (moved) log.timeline.push_back(now);
  }
  return log;
}

std::vector<int64_t> ScoresSince(const TableLog& log, int chair, double from) {
  std::vector<int64_t> values;
  for (size_t i = 0; i < log.timeline.size(); ++i) {
    const bool last = i + 1 == log.timeline.size();
    // This keeps each snapshot at or after from, the last one before it, and always the final one.
    // For example, with times 1, 3 and 5 and from = 4, it yields the scores at 3 and 5.
    if (log.timeline[i].time >= from || last || log.timeline[i + 1].time > from) values.push_back(log.timeline[i].score[chair]);
  }
  return values;
}
