// Start-up time of the real game with the generated content, headless: from the start of the process to
// the end of loading (the game option that GameRoom::Init sends last, read off the hall simulator's log),
// with the game's resident memory two seconds after that end; and the same loading run inside this
// process, split by step.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "game/app/app_state.h"
#include "game/app/engine_thread.h"
#include "game/room/game_room.h"
#include "platform/flash/shockwave_flash.h"
#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"
#include "tests/support/within.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kScenario[] = u8R"(
wait connect timeout=30000
connect
config user=1001 table=1 chair=3 chairs=6
enter user=1001 chair=3 status=sit nick="玩家" coins=100000
wait recv 1/1 cmd=101/1 timeout=30000
sleep 3000
closegame
wait exit timeout=5000
)";

// Seconds of the log line that matches, or -1.
double StampOf(const std::string& log, const std::string& what) {
  std::smatch m;
  if (!std::regex_search(log, m, std::regex(R"(\[\s*([0-9.]+)\] )" + what))) return -1;
  return std::stod(m[1]);
}

const char kLoaded[] = "recv IpcSocketSend 1/1 size=5 cmd=101/1";

// The game's resident memory in KiB two seconds after the hall simulator's log says that it loaded
// (the scenario waits longer before it closes the game); 0 when it did not load.
long ResidentAfterLoading(ChildProcess& hall, const std::string& log) {
  Within(60000, [&] { return !hall.Running() || ReadWholeFile(log).find(kLoaded) != std::string::npos; }, 5);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const pid_t game = ChildNamed(hall.Pid(), "raviv");
  return game ? ResidentKiB(game) : 0;
}

void BM_StartUntilLoaded(benchmark::State& state) {
  TempFolder temp("startup-bench");
  const std::string scenario = temp.Path() + "/startup.scenario";
  std::ofstream(scenario) << kScenario;
  const std::string log = temp.Path() + "/hallsim.log";
  for (auto _ : state) {
    std::remove(log.c_str());
    ChildProcess hall;
    if (!hall.Start({FromProgramFolder(HALLSIM_PATH), "-s", scenario, "-l", log, "-g", FromProgramFolder(GAME_FOLDER)},
                    {{"WINPORT_DIR=" + temp.Path() + "/winport", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"},
                     "",
                     temp.Path() + "/out"})) {
      state.SkipWithError("the hall simulator did not start");
      break;
    }
    const long residentKiB = ResidentAfterLoading(hall, log);
    const int code = hall.Wait(60000);
    const std::string text = ReadWholeFile(log);
    const double started = StampOf(text, "note started");
    const double loaded = StampOf(text, kLoaded);
    if (code != 0 || started < 0 || loaded < 0 || residentKiB == 0) {
      state.SkipWithError("the game did not start and load");
      break;
    }
    state.SetIterationTime(loaded - started);
    state.counters["rss_mb"] += residentKiB / 1024.0;
  }
  state.counters["rss_mb"].flags = benchmark::Counter::kAvgIterations;
}
BENCHMARK(BM_StartUntilLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same loading inside this process, split by step: the engine thread's set-up (window, loading
// screen, GUI, channel, particles) until it is ready, then each step of the loading, up to the percentage
// that the loading bar shows at its end. Each time is that of its part alone, in milliseconds.
struct Step {
  int32_t percent;
  const char* name;
};
const Step kSteps[] = {{10, "fonts_script_scene"}, {20, "targets"},       {25, "cannons"},
                       {30, "bullets"},            {50, "effects_panels"}, {90, "hud_lock"},
                       {95, "sound"},              {100, "dialogs_worker"}};

// The times at which the loading bar first stood at or past each step.
class ProgressWatch {
 public:
  explicit ProgressWatch(Clock::time_point start) : start_(start), thread_([this] { Watch(); }) {}
  ~ProgressWatch() { Stop(); }
  void Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  double ReachedMs(int32_t percent) const { return reached_[static_cast<size_t>(percent)]; }

 private:
  void Watch() {
    int32_t last = -1;
    while (!done_.load()) {
      const int32_t now = LoadProgress.load();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
      for (int32_t p = last + 1; p <= now && p <= 100; ++p) reached_[static_cast<size_t>(p)] = ms;
      last = std::max(last, now);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }

  Clock::time_point start_;
  std::atomic<bool> done_{false};
  double reached_[101] = {};
  std::thread thread_;
};

void BM_LoadingSteps(benchmark::State& state) {
  if (chdir(FromProgramFolder(GAME_FOLDER).c_str()) != 0) {
    state.SkipWithError("no game folder");
    return;
  }
  // The window layer takes its folder once per process, so the folder outlives every repetition.
  static const bool prepared = [] {
    static TempFolder temp("startup-steps");
    setenv("WINPORT_DIR", (temp.Path() + "/winport").c_str(), 1);
    RegisterFlashControl();
    return true;
  }();
  static_cast<void>(prepared);
  char commandLine[] = "";
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    EngineHolder* holder = EngineHolder::Instance();
    holder->loadingReturned = false;
    std::thread engine([&commandLine] { EngineThreadEntry(commandLine); });
    while (!holder->ready.load()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    holder->ready = false;
    const double setUp = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ProgressWatch watch(start);
    const bool loaded = GameRoom::Instance()->Init(&LoadProgress);
    const double end = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    watch.Stop();
    LoadState = loaded ? 1 : -1;
    GameRoom::Instance()->CloseGame();
    holder->loadingReturned = true;
    engine.join();
    LoadState = 0;
    LoadProgress = 0;
    if (!loaded) {
      state.SkipWithError("the game did not load");
      break;
    }
    state.SetIterationTime(end / 1000);
    state.counters["engine_set_up"] += setUp;
    double before = setUp;
    for (const Step& step : kSteps) {
      const double at = step.percent == 100 ? end : watch.ReachedMs(step.percent);
      state.counters[step.name] += at - before;
      before = at;
    }
  }
  for (auto& counter : state.counters) counter.second.flags = benchmark::Counter::kAvgIterations;
}
BENCHMARK(BM_LoadingSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
