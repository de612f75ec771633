// hallsim: plays the hall program for the game. It creates the hall window and the room-token block,
// starts the game with "/RoomToken:<name>", answers the link, plays a scenario and logs every message.

#include <getopt.h>
#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/hallsim/game_outcome.h"
#include "tools/hallsim/hall_link.h"
#include "tools/hallsim/message_log.h"
#include "tools/hallsim/process_launcher.h"
#include "tools/hallsim/scenario.h"
#include "tools/hallsim/scenario_runner.h"
#include "tools/hallsim/table_link.h"

namespace {

// Only OnStopSignal writes this, and the rest of hallsim reads it through the pointers given to
// GameOutcome, TableLink and ScenarioRunner; volatile sig_atomic_t is the type a handler may set.
volatile sig_atomic_t stopSignal = 0;  // the signal that stopped hallsim, 0 while it runs

const char kHallTitle[] = "HallSim";  // the hall window's title
// This is passed to EndProgram when the run ends, whether the scenario failed or finished.
constexpr int kEndGraceMs = 2000;     // for the game to take the close, to end, and to end on SIGTERM

// The first stop counts: a game killed by a terminal's Ctrl-C died of that one, whatever followed it.
void OnStopSignal(int signal) {
  if (!stopSignal) stopSignal = signal;
}

// The u8 prefix on the first piece makes the whole concatenated text UTF-8, which the Chinese
// defaults need.
const char kUsage[] = u8""
    "Usage: hallsim [OPTION]... [--] [PROGRAM [ARG]...]\n"
    "Plays the hall program for the game: creates the hall window and the room-token block, starts\n"
    "PROGRAM with \"/RoomToken:<name>\" and the ARGs in the game folder, answers the link, plays a scenario\n"
    "and logs every message that passes the link, decoded by name.\n"
    "\n"
    "PROGRAM defaults to raviv in the game folder; a name without \"/\" is looked up there.\n"
    "\n"
    "  -s, --scenario=FILE  play FILE (see README.md); without it the built-in table below is played:\n"
    "                       connect, configuration, the own user and the bots\n"
    "  -l, --log=FILE       write the message log to FILE (default: hallsim.log in the game folder)\n"
    "  -g, --game-dir=DIR   the game folder, current folder of PROGRAM (default: hallsim's own folder)\n"
    "  -t, --token=NAME     name of the room-token block (default: hallsim.<pid>)\n"
    "  -n, --no-start       start no program: print the switch to give a game and wait for it\n"
    "  -p, --pet            also start the desktop pet Tallowin from the game folder with\n"
    "                       \"/Title:<the hall window's title>\"\n"
    "      --timeout=MS     default time limit of a scenario's waits (default 30000; 0: none)\n"
    "      --user=ID        built-in table: own user id (default 1001)\n"
    "      --table=N        built-in table: table number (default 1)\n"
    "      --chair=N        built-in table: own chair (default 3)\n"
    "      --chairs=N       built-in table: chairs at the table (default 6)\n"
    "      --bots=N         built-in table: bots at the other chairs (default 2)\n"
    "      --nick=TEXT      built-in table: own nickname (default 玩家)\n"
    "      --coins=N        built-in table: coins of every user (default 100000)\n"
    "      --room=TEXT      built-in table: room name (default 欢乐渔场)\n"
    "      --score=N        built-in table: the own seat's score when the scene starts (default 0)\n"
    "\n"
    "The table server (on with the built-in table, off with a scenario unless --server) answers the game\n"
    "as a game server would: room configuration and scene, bots that shoot, targets, catches, texts.\n"
    "      --server, --no-server  run the table server or not\n"
    "      --seed=N         seed of every decision of the table (default 1)\n"
    "      --duration=S     close the game after S seconds of play (default 0: play on)\n"
    "      --settle=S       run no schedule in the last S seconds of the duration (default 0)\n"
    "      --room-type=N    room type 1-6 (default 1)\n"
    "      --ready-file=FILE  make FILE when the table begins to play (for scripted input)\n"
    "      --settled-file=FILE  make FILE when the schedules stop before the end (see --settle)\n"
    "      --quiet-on=FILE  when FILE appears the schedules stop; the table ends --settle seconds later\n"
    "      --speed=K        the table's clock runs K times faster: its schedules, duration and waits\n"
    "      --schedules=LIST what the table does on its own, of: all, none, spawn, kinds, formations, bots,\n"
    "                       notices, messages, missions, matches, wheels, specials (default all)\n"
    "  -h, --help           show this help and exit\n"
    "\n"
    "After the scenario hallsim serves the link until the program ends (with --no-start: until the game\n"
    "closes the link). Stopping hallsim (Ctrl-C, SIGTERM) asks the game to close and ends it when it has not\n"
    "gone within a few seconds; a game that has not connected yet is asked as soon as it connects within\n"
    "that while, and no table begins.\n"
    "Exit status: 0 done, 1 a step failed or the program could not start, 2 bad usage, 3 the run failed:\n"
    "the program ended before it reported the end of its loading (its loading failed, or hallsim was stopped\n"
    "before it got there; only a close asked by the scenario or the table may come first), 4 it crashed or\n"
    "ended with a non-zero code, 5 it did not end when asked and was terminated. A program that dies of the\n"
    "Ctrl-C or SIGTERM that stopped hallsim, sent to the whole job, ended with the stop: 3 before the end\n"
    "of its loading, 0 after it. The log's last note says how the program ended; for 3-5 standard error\n"
    "says it too.\n";

// The defaults here are the ones the usage text states.
struct Options {
  std::string scenarioFile;
  std::string logFile;
  std::string gameDir;
  std::string token;
  bool noStart = false;
  bool pet = false;
  int timeoutMs = 30000;
  long user = 1001;
  long table = 1;
  long chair = 3;
  long chairs = 6;
  long bots = 2;
  std::string nick = u8"玩家";
  long coins = 100000;
  std::string room = u8"欢乐渔场";
  long score = 0;
  // --server sets 1 and --no-server sets 0.
  int server = -1;  // -1: on with the built-in table only
  // Table options go straight into the spec and the link options that are handed to TableLink.
  TableSpec tableSpec;
  TableLink::Options tableLink;
  std::vector<std::string> program;
};

std::string OwnFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string exe(path, static_cast<size_t>(length));
  return exe.substr(0, exe.rfind('/'));
}

// Base 0 accepts 0x hex and leading-zero octal: "0x10" gives 16, while "08" stops at the 8 and is
// rejected. Empty text, trailing characters and values outside [low, high] all fail.
bool ToLong(const char* text, long low, long high, long* value) {
  char* end = nullptr;
  *value = std::strtol(text, &end, 0);
  return *text && !*end && *value >= low && *value <= high;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  // Long-only option codes start at 256, above any character a short option can use, so they never
  // clash.
  enum { kTimeout = 256, kUser, kTable, kChair, kChairs, kBots, kNick, kCoins, kRoom, kScore, kServer, kNoServer,
         kSeed, kDuration, kSettle, kRoomType, kSchedules, kReadyFile, kSettledFile, kSpeed, kQuietOn };
  static const option longOptions[] = {
      {"scenario", required_argument, nullptr, 's'}, {"log", required_argument, nullptr, 'l'},
      {"game-dir", required_argument, nullptr, 'g'}, {"token", required_argument, nullptr, 't'},
      {"no-start", no_argument, nullptr, 'n'},       {"timeout", required_argument, nullptr, kTimeout},
      {"pet", no_argument, nullptr, 'p'},
      {"user", required_argument, nullptr, kUser},   {"table", required_argument, nullptr, kTable},
      {"chair", required_argument, nullptr, kChair}, {"chairs", required_argument, nullptr, kChairs},
      {"bots", required_argument, nullptr, kBots},   {"nick", required_argument, nullptr, kNick},
      {"coins", required_argument, nullptr, kCoins}, {"room", required_argument, nullptr, kRoom},
      {"score", required_argument, nullptr, kScore}, {"server", no_argument, nullptr, kServer},
      {"no-server", no_argument, nullptr, kNoServer}, {"seed", required_argument, nullptr, kSeed},
      {"duration", required_argument, nullptr, kDuration}, {"settle", required_argument, nullptr, kSettle},
      {"room-type", required_argument, nullptr, kRoomType},
      {"schedules", required_argument, nullptr, kSchedules},
      {"ready-file", required_argument, nullptr, kReadyFile},
      {"settled-file", required_argument, nullptr, kSettledFile},
      {"speed", required_argument, nullptr, kSpeed},
      {"quiet-on", required_argument, nullptr, kQuietOn},
      {"help", no_argument, nullptr, 'h'},           {nullptr, 0, nullptr, 0}};
  long number = 0;
  std::string error;
  // The timeout is parsed as a long and narrowed at the end; the range check keeps it within int.
  long timeout = options->timeoutMs;
  for (;;) {
    // The leading + stops parsing at the first non-option, so options after PROGRAM are left for
    // PROGRAM.
    const int c = getopt_long(argc, argv, "+s:l:g:t:nph", longOptions, nullptr);
    if (c == -1) break;
    bool ok = true;
    switch (c) {
      case 's': options->scenarioFile = optarg; break;
      case 'l': options->logFile = optarg; break;
      case 'g': options->gameDir = optarg; break;
      case 't': options->token = optarg; break;
      case 'n': options->noStart = true; break;
      case 'p': options->pet = true; break;
      case kTimeout: ok = ToLong(optarg, 0, 86400000, &timeout); break;
      case kUser: ok = ToLong(optarg, 0, 0xFFFFFFFFL, &options->user); break;
      case kTable: ok = ToLong(optarg, 0, 0xFFFF, &options->table); break;
      case kChair: ok = ToLong(optarg, 0, 0xFFFF, &options->chair); break;
      case kChairs: ok = ToLong(optarg, 1, 100, &options->chairs); break;
      case kBots: ok = ToLong(optarg, 0, 99, &options->bots); break;
      case kNick: options->nick = optarg; break;
      case kCoins: ok = ToLong(optarg, INT32_MIN, 0xFFFFFFFFL, &options->coins); break;
      case kRoom: options->room = optarg; break;
      case kScore: ok = ToLong(optarg, 0, INT32_MAX, &options->score); break;
      case kServer: options->server = 1; break;
      case kNoServer: options->server = 0; break;
      case kSeed:
        // A failed check ends parsing, so a value copied from a bad number is never used.
        ok = ToLong(optarg, 0, LONG_MAX, &number);
        options->tableSpec.seed = static_cast<uint64_t>(number);
        break;
      case kDuration:
        ok = ToLong(optarg, 0, 86400 * 7, &number);
        // Seconds become milliseconds, so --duration=90 gives 90000; the seven-day ceiling keeps
        // the product small.
        options->tableSpec.durationMs = number * 1000;
        break;
      case kReadyFile: options->tableLink.ready = optarg; break;
      case kSettledFile: options->tableLink.settled = optarg; break;
      case kQuietOn: options->tableLink.quietOn = optarg; break;
      case kSpeed:
        ok = ToLong(optarg, 1, 100, &number);
        options->tableLink.speed = static_cast<int>(number);
        break;
      case kSettle:
        ok = ToLong(optarg, 0, 86400 * 7, &number);
        options->tableSpec.settleMs = number * 1000;
        break;
      case kRoomType:
        ok = ToLong(optarg, 1, 6, &number);
        options->tableSpec.rules.roomType = static_cast<int32_t>(number);
        break;
      case kSchedules:
        // ParseNames supplies its own message, which is printed here before the general bad-value
        // line.
        ok = TableSchedule::ParseNames(optarg, &options->tableSpec.schedules, &error);
        if (!ok) std::fprintf(stderr, "hallsim: %s\n", error.c_str());
        break;
      case 'h': std::fputs(kUsage, stdout); std::exit(0);
      // This is an unknown option or a missing value: getopt_long has already printed why, and
      // main adds the --help hint.
      default: return false;
    }
    if (!ok) {
      std::fprintf(stderr, "hallsim: bad value for %s: %s\n", argv[optind - 1], optarg);
      return false;
    }
  }
  options->timeoutMs = static_cast<int>(timeout);
  // What getopt_long left, from optind on, is PROGRAM and its ARGs.
  for (int i = optind; i < argc; ++i) options->program.push_back(argv[i]);
  if (options->noStart && !options->program.empty()) {
    std::fputs("hallsim: --no-start takes no PROGRAM\n", stderr);
    return false;
  }
  return true;
}

std::string Quoted(const std::string& text) {
  // The text is quoted for the scenario, with quote and backslash escaped: a"b becomes "a\"b".
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The built-in table: the own user and the bots at the chairs after the own one.
std::string BuiltInScenario(const Options& o) {
  std::ostringstream s;
  // timeout=0 lets the first step wait for the game's connect without a time limit.
  s << "wait connect timeout=0\n"
    << "connect\n"
    << "config user=" << o.user << " table=" << o.table << " chair=" << o.chair << " chairs=" << o.chairs
    << " room=" << Quoted(o.room) << "\n"
    << "enter user=" << o.user << " chair=" << o.chair << " status=sit nick=" << Quoted(o.nick)
    << " coins=" << o.coins << "\n";
  // Bots take the chairs after the own one, wrapping round at chairs. With the defaults (user
  // 1001, chair 3, 6 chairs, 2 bots), users 1002 and 1003 sit at chairs 4 and 5, and with chair 5
  // the first bot sits at 0. The bot < chairs test caps them at chairs - 1, so no two share a
  // chair.
  for (long bot = 1; bot <= o.bots && bot < o.chairs; ++bot) {
    s << "enter user=" << o.user + bot << " chair=" << (o.chair + bot) % o.chairs << " status=play nick="
      << Quoted(u8"机器人" + std::to_string(bot)) << " coins=" << o.coins << "\n";
  }
  return s.str();
}

// The table server plays the built-in table: the own user and the bots at the chairs after the own one.
TableSpec TableOf(const Options& o) {
  // The spec starts from the --seed, --duration and other table options and then gets the seating.
  // The bot loop is the same as in BuiltInScenario, so the table server and the scenario place the
  // same users at the same chairs.
  TableSpec spec = o.tableSpec;
  spec.ownUserId = static_cast<uint32_t>(o.user);
  spec.ownChair = static_cast<uint16_t>(o.chair);
  spec.ownCoins = o.coins;
  spec.ownScore = o.score;
  spec.botCoins = o.coins;
  for (long bot = 1; bot <= o.bots && bot < o.chairs; ++bot) {
    spec.bots.push_back({static_cast<uint16_t>((o.chair + bot) % o.chairs), static_cast<uint32_t>(o.user + bot)});
  }
  return spec;
}

bool ReadFile(const std::string& path, std::string* text) {
  // Binary mode keeps the scenario's bytes as they are.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream content;
  content << file.rdbuf();
  *text = content.str();
  return true;
}

// A program named without "/" lives in the game folder; others are paths from the current folder.
std::string ProgramPath(const std::string& name, const std::string& gameDir) {
  const std::string path = name.find('/') == std::string::npos ? gameDir + "/" + name : name;
  char resolved[PATH_MAX];
  // realpath gives an absolute path, which still holds after the program starts in the game
  // folder; when it fails, for instance because there is no such file, the path is used as it is.
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The started program's end, in the log and, when it went wrong, on stderr; the status for hallsim's own.
int JudgeProgram(const ChildProcess& program, const GameOutcome& outcome, MessageLog* log) {
  // With --no-start no program was started, so there is nothing to judge.
  if (!program.Started()) return GameOutcome::kFine;
  log->Note("program ended with code " + std::to_string(program.ExitCode()));
  std::string text;
  const GameOutcome::Status status = outcome.Judge(program, &text);
  log->Note(text);
  // Only a bad outcome reaches standard error; the log gets both lines either way.
  if (status != GameOutcome::kFine) std::fprintf(stderr, "hallsim: %s\n", text.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fputs("Try 'hallsim --help'.\n", stderr);
    return 2;
  }
  // Defaults that depend on other options or on the process are filled in after parsing.
  if (options.gameDir.empty()) options.gameDir = OwnFolder();
  if (options.logFile.empty()) options.logFile = options.gameDir + "/hallsim.log";
  // The pid keeps the token apart from those of other running hallsims.
  if (options.token.empty()) options.token = "hallsim." + std::to_string(getpid());
  if (options.program.empty() && !options.noStart) options.program.push_back("raviv");

  // The built-in text is made first and is replaced by the file's content when a scenario file is
  // given.
  std::string scenarioText = BuiltInScenario(options);
  if (!options.scenarioFile.empty() && !ReadFile(options.scenarioFile, &scenarioText)) {
    std::fprintf(stderr, "hallsim: cannot read %s\n", options.scenarioFile.c_str());
    return 2;
  }
  std::vector<ScenarioStep> steps;
  std::string error;
  // The scenario is parsed before anything is created, so a bad one ends with status 2 and leaves
  // no window, block or process behind.
  if (!ParseScenario(scenarioText, &steps, &error)) {
    std::fprintf(stderr, "hallsim: %s: %s\n",
                 options.scenarioFile.empty() ? "built-in table" : options.scenarioFile.c_str(), error.c_str());
    return 2;
  }

  // The handlers are installed only now, so a stop during parsing still ends hallsim at once.
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  // Ignoring SIGPIPE turns a write to a closed pipe into an error instead of killing hallsim.
  std::signal(SIGPIPE, SIG_IGN);

  MessageLog log;
  if (!log.Open(options.logFile, &error)) {
    std::fprintf(stderr, "hallsim: %s\n", error.c_str());
    return 1;
  }
  // The log is added first, so it hears each message before GameOutcome does.
  HallLink link;
  link.AddObserver(&log);
  GameOutcome gameOutcome(&stopSignal);
  link.AddObserver(&gameOutcome);
  // The link is opened before the game starts, so the room-token block exists when the game looks
  // for it.
  if (!link.Open(options.token, kHallTitle, &error)) {
    std::fprintf(stderr, "hallsim: %s\n", error.c_str());
    return 1;
  }
  log.Note("room token " + options.token + ", hall window " + std::to_string(HandleValue(link.Window())));

  ChildProcess program;
  if (options.noStart) {
    // This is flushed at once so a script that reads stdout can start the game with this switch.
    std::printf("/RoomToken:%s\n", options.token.c_str());
    std::fflush(stdout);
  } else {
    // The game gets its path, then the room-token switch, then the user's ARGs.
    std::vector<std::string> argvOut = {ProgramPath(options.program[0], options.gameDir),
                                        "/RoomToken:" + options.token};
    argvOut.insert(argvOut.end(), options.program.begin() + 1, options.program.end());
    if (!program.Start(argvOut, options.gameDir, &error)) {
      log.Note("FAILED " + error);
      std::fprintf(stderr, "hallsim: %s\n", error.c_str());
      return 1;
    }
    log.Note("started " + argvOut[0] + " in " + options.gameDir);
  }

  ChildProcess pet;
  if (options.pet) {
    const std::vector<std::string> petArgv = {ProgramPath("Tallowin", options.gameDir),
                                              "/Title:" + std::string(kHallTitle)};
    // A pet that fails to start is only noted in the log, and the run goes on without it.
    if (pet.Start(petArgv, options.gameDir, &error)) {
      log.Note("started " + petArgv[0] + " " + petArgv[1]);
    } else {
      log.Note("FAILED to start the pet: " + error);
    }
  }

  std::unique_ptr<TableLink> table;
  // With server at -1, the table server runs only for the built-in table, that is, when no
  // scenario file was given.
  if (options.server == 1 || (options.server < 0 && options.scenarioFile.empty())) {
    table = std::make_unique<TableLink>(&link, &log, TableOf(options), options.tableLink, &stopSignal);
  }
  // With --no-start the runner gets no process and serves until the game closes the link.
  ScenarioRunner runner(&link, options.noStart ? nullptr : &program, &log, options.timeoutMs, &stopSignal);
  if (!runner.Run(steps, &error)) {
    std::fprintf(stderr, "hallsim: %s\n", error.c_str());
    // A failed step still ends the program and judges it, and a status of 3 to 5 from the game
    // outranks the 1 for the failed step.
    runner.EndProgram(kEndGraceMs);
    const int outcome = JudgeProgram(program, gameOutcome, &log);
    if (outcome != GameOutcome::kFine) return outcome;
    log.Note("the run failed: " + error);
    return 1;
  }
  // This serves the link until the program ends, or, with --no-start, until the game closes the
  // link.
  runner.ServeUntilDone();
  // The table's account is noted only when the table got as far as play.
  if (table && table->Server().Playing()) table->Server().NoteAccount();
  runner.EndProgram(kEndGraceMs);
  // The block is read now to log the window the game wrote there, which stays 0 if it never wrote
  // one.
  log.Note("game window in the block " + std::to_string(link.GameWindowInBlock()));
  if (options.pet) log.Note("pet clicks " + std::to_string(link.PetClicks()));
  return JudgeProgram(program, gameOutcome, &log);
}
