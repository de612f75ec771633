// An hour at the table, condensed: the hall simulator plays the server with its clock running --speed
// times faster (an hour of targets, bots, formations, texts, missions, wheels and special kills in
// --minutes of wall time), the real game at its own frame rate with scripted play at the own chair.
// Reports crashes, the game's resident memory after loading and at the end, and messages lost.
// Not run by CTest:  table_soak [--minutes=10] [--speed=6]

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/game_app/table_log.h"
#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"

namespace {

// The same chair is passed to the hall simulator as --chair=4 and to ReadTableLog below; the two
// must agree, or the own shots and exchanges are counted for the wrong seat.
constexpr int kOwnChair = 4;

// Returns the number after the first argument that starts with "--name=", or the fallback when
// none does. For example, "--speed=6" matches the prefix "--speed=" (8 characters) and atol reads
// 6. A value atol cannot read, such as "--minutes=x", gives 0, not the fallback.
long Option(int argc, char** argv, const char* name, long fallback) {
  const std::string prefix = std::string("--") + name + "=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) return std::atol(argv[i] + prefix.size());
  }
  return fallback;
}

// Every 20 s of play: a purchase, then five seconds of fire, so that the game never idles out.
std::string InputScript(const std::string& folder, int minutes) {
  // At 30 frames a second, each 600-frame round lasts 20 s. The rounds run to 600 frames past the
  // planned wall time, so play lasts as long as the table does; for 10 minutes, starts run 30,
  // 630, ... up to 18030.
  std::ostringstream script;
  // Nothing in the script runs until the ready file exists, the same file the hall simulator is
  // given as --ready-file.
  script << "1 wait " << folder << "/ready\n";
  for (int start = 30; start < minutes * 60 * 30 + 600; start += 600) {
    script << start << " key Right down\n" << start + 2 << " key Right up\n";
    // The aim moves from round to round: start 30 aims at x 330, start 630 at x 930, and start
    // 1230 at x 730 (1230 % 800 = 430).
    script << start + 10 << " mouse " << 300 + start % 800 << " 250\n";
    // Space is held from frame start+12 to start+160, which is 148 frames or about five seconds of
    // fire.
    script << start + 12 << " key Space down\n" << start + 160 << " key Space up\n";
  }
  return script.str();
}

// Only stat's success is checked, so any kind of entry at the path counts.
bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Gaps in the game's bullet numbers (each shot numbered one up) and pauses of its two-second pings.
void CountGaps(const std::string& log, double playingAt, int* bulletGaps, int* pingGaps) {
  // Both patterns are compiled once and kept across calls; the ping pattern takes the bracketed
  // timestamp at the start of the line.
  static const std::regex fire(R"(recv .*FireCommand .*BulletNo=(\d+))");
  static const std::regex ping(R"(^\[\s*([0-9.]+)\] recv .*PingCommand)");
  std::istringstream lines(log);
  std::string line;
  // Zero means no bullet seen yet, so the first bullet only sets the baseline. A repeated number
  // counts as a gap too: 7, 8, 8 counts one, and so does 7, 8, 10.
  long lastBullet = 0;
  double lastPing = -1;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_search(line, m, fire)) {
      const long bullet = std::atol(m[1].str().c_str());
      if (lastBullet && bullet != lastBullet + 1) ++*bulletGaps;
      lastBullet = bullet;
    } else if (std::regex_search(line, m, ping)) {
      const double at = std::atof(m[1].str().c_str());
      // A pause counts only once the previous ping came at or after the table began, and only when
      // more than 5 log seconds passed. For example, pings at 40.0 and 46.5 count one pause; pings
      // before playingAt never do.
      if (lastPing >= playingAt && at - lastPing > 5.0) ++*pingGaps;
      lastPing = at;
    }
  }
}

// Counts the entries whose names end in ".dmp" and have at least one character before it; a folder
// that cannot be opened counts none.
int CountDumps(const std::string& folder) {
  int dumps = 0;
  DIR* dir = opendir(folder.c_str());
  while (const dirent* entry = dir ? readdir(dir) : nullptr) {
    const std::string name = entry->d_name;
    dumps += name.size() > 4 && name.compare(name.size() - 4, 4, ".dmp") == 0;
  }
  if (dir) closedir(dir);
  return dumps;
}

}  // namespace

int main(int argc, char** argv) {
  // With no options, the run takes 10 minutes of wall time and the table clock runs 6 times
  // faster.
  const int minutes = static_cast<int>(Option(argc, argv, "minutes", 10));
  const int speed = static_cast<int>(Option(argc, argv, "speed", 6));
  TempFolder temp("table-soak");
  const std::string folder = temp.Path();
  // The game runs from a folder of its own (a copy of the program beside the content) so that a dump it
  // leaves is its own.
  if (std::system(("cp '" + FromProgramFolder(RAVIV_PATH) + "' '" + folder + "/raviv' && ln -s '" +
                   FromProgramFolder(GAME_FOLDER) + "/Raviv' '" + folder +
                   "/Raviv'").c_str()) != 0) {
    // Exit code 2 means the run could not be set up, apart from 1, which reports crashes or lost
    // messages.
    std::fprintf(stderr, "cannot prepare %s\n", folder.c_str());
    return 2;
  }
  // The script must be on disk before the hall simulator starts, because the game reads it through
  // REEFCORE_INPUT.
  std::ofstream(folder + "/input.txt") << InputScript(folder, minutes);
  const std::string log = folder + "/hallsim.log";
  // The table's duration is the wall time times the speed: 10 min × 60 × 6 = 3600 s, an hour of
  // play. The settle time is 10 s of wall time, also scaled by speed.
  const int tableSeconds = minutes * 60 * speed;
  std::printf("table soak: %d min of wall time, table clock x%d (%d min of play)\n", minutes, speed, tableSeconds / 60);
  std::fflush(stdout);

  ChildProcess hall;
  const auto started = std::chrono::steady_clock::now();
  if (!hall.Start({FromProgramFolder(HALLSIM_PATH), "-l", log, "-g", folder, "--chair=4", "--bots=5", "--score=100000",
                   "--coins=2000000000", "--seed=11", "--speed=" + std::to_string(speed),
                   "--duration=" + std::to_string(tableSeconds), "--settle=" + std::to_string(10 * speed),
                   "--ready-file=" + folder + "/ready"},
                  {{"WINPORT_DIR=" + folder, "REEFCORE_INPUT=" + folder + "/input.txt", "SDL_VIDEODRIVER=offscreen",
                    "SDL_AUDIODRIVER=dummy", "WINPORT_SCREEN=1366x900", "WINPORT_WORKAREA=1366x900"},
                   "",
                   folder + "/hallsim.out"})) {
    std::fprintf(stderr, "cannot start the hall simulator\n");
    return 2;
  }
  // The game is found by the name of its copy in the folder, as a child of the hall simulator;
  // until it appears, no memory is sampled.
  pid_t game = 0;
  long rssStart = 0, rssEnd = 0, rssPeak = 0;
  auto readyAt = std::chrono::steady_clock::time_point();
  while (hall.Running()) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    if (!game) game = ChildNamed(hall.Pid(), "raviv");
    if (!game) continue;
    const long rss = ResidentKiB(game);
    // A zero reading is skipped, so it enters none of the three memory figures.
    if (rss == 0) continue;
    // A default time_point stands for "not ready yet"; the first poll that finds the ready file
    // sets it once.
    if (readyAt == std::chrono::steady_clock::time_point() && Exists(folder + "/ready")) readyAt = std::chrono::steady_clock::now();
    // The "after loading" figure is the first sample taken more than 15 s of wall time after the
    // ready file appeared. From then on, rssEnd follows each sample. rssPeak covers every nonzero
    // sample, loading included.
    const bool settledIn = readyAt != std::chrono::steady_clock::time_point() &&
                           std::chrono::steady_clock::now() - readyAt > std::chrono::seconds(15);
    if (settledIn && rssStart == 0) rssStart = rss;
    if (rssStart) rssEnd = rss;
    rssPeak = std::max(rssPeak, rss);
  }
  const int hallCode = hall.Wait(0);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  const std::string text = ReadWholeFile(log);
  const TableLog table = ReadTableLog(text, kOwnChair);
  std::smatch ended;
  int gameCode = -1;
  // Without a "program ended" line, gameCode stays -1, which counts as a crash below.
  if (std::regex_search(text, ended, std::regex(R"(program ended with code (-?\d+))"))) gameCode = std::atoi(ended[1].str().c_str());
  int bulletGaps = 0, pingGaps = 0;
  CountGaps(text, table.playingAt, &bulletGaps, &pingGaps);
  int booksWrong = 0;
  // A chair counts as wrong when the server's closing score differs from the last score its
  // messages added up to.
  for (const auto& [chair, books] : table.books) booksWrong += books.score != table.timeline.back().score[chair];
  const std::string gameLog = ReadWholeFile(folder + "/Raviv.log");
  int gameDrops = 0;
  // Each occurrence of either word in the game's own log counts once; the search resumes one
  // character past the last match.
  for (const char* word : {"dropped", "refused"}) {
    for (size_t at = gameLog.find(word); at != std::string::npos; at = gameLog.find(word, at + 1)) ++gameDrops;
  }
  size_t sent = 0, received = 0;
  // Messages are counted by their "] send " and "] recv " markers, which follow each line's
  // bracketed timestamp.
  for (size_t at = text.find("] send "); at != std::string::npos; at = text.find("] send ", at + 1)) ++sent;
  for (size_t at = text.find("] recv "); at != std::string::npos; at = text.find("] recv ", at + 1)) ++received;
  int catches = 0;
  for (int c : table.catches) catches += c;

  const int dumps = CountDumps(folder);
  // Any nonzero game exit or any dump file counts as a crash. Lost is the sum of the six counts
  // reported on the next lines, so any one of them fails the run.
  const bool crashed = gameCode != 0 || dumps > 0;
  const int lost = table.drops + bulletGaps + pingGaps + gameDrops + booksWrong + table.refusedShots;
  std::printf("wall time           %.0f s (hall simulator exit %d)\n", wall, hallCode);
  std::printf("crashes             %s (game exit code %d, %d dump files)\n", crashed ? "YES" : "none", gameCode, dumps);
  std::printf("game memory         %.1f MB after loading, %.1f MB at the end, %.1f MB at most\n", rssStart / 1024.0,
              rssEnd / 1024.0, rssPeak / 1024.0);
  std::printf("messages            %zu to the game, %zu from it; %d own shots, %d catches and special kills\n", sent,
              received, table.ownShots, catches);
  std::printf("messages lost       %d (link drops %d, bullet number gaps %d, ping pauses %d, game log drops %d, "
              "books apart %d, refused shots %d)\n",
              lost, table.drops, bulletGaps, pingGaps, gameDrops, booksWrong, table.refusedShots);
  std::printf("log                 %s\n", crashed || lost ? log.c_str() : "(removed)");
  // On failure, the whole folder (log, game log, dumps) is copied to a path named by this
  // process's id, and the exit code is 1.
  if (crashed || lost) {
    std::string keep = "/tmp/table-soak-" + std::to_string(getpid());
    std::system(("cp -r '" + folder + "' '" + keep + "'").c_str());
    std::printf("kept in             %s\n", keep.c_str());
  }
  return crashed || lost ? 1 : 0;
}
