// Start-up time of the real game with the generated content, headless: from the start of the process to
// the end of loading (the game option that GameRoom::Init sends last, read off the hall simulator's log).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"

namespace {

const char kScenario[] = u8R"(
wait connect timeout=30000
connect
config user=1001 table=1 chair=3 chairs=6
enter user=1001 chair=3 status=sit nick="玩家" coins=100000
wait recv 1/1 cmd=101/1 timeout=30000
closegame
wait exit timeout=5000
)";

// Seconds of the log line that matches, or -1.
double StampOf(const std::string& log, const std::string& what) {
  std::smatch m;
  if (!std::regex_search(log, m, std::regex(R"(\[\s*([0-9.]+)\] )" + what))) return -1;
  return std::stod(m[1]);
}

void BM_StartUntilLoaded(benchmark::State& state) {
  TempFolder temp("startup-bench");
  const std::string scenario = temp.Path() + "/startup.scenario";
  std::ofstream(scenario) << kScenario;
  const std::string log = temp.Path() + "/hallsim.log";
  for (auto _ : state) {
    const int code = RunProgram({FromProgramFolder(HALLSIM_PATH), "-s", scenario, "-l", log, "-g", FromProgramFolder(GAME_FOLDER)},
                                {{"WINPORT_DIR=" + temp.Path() + "/winport", "SDL_VIDEODRIVER=offscreen",
                                  "SDL_AUDIODRIVER=dummy"}, "", temp.Path() + "/out"}, 60000);
    const std::string text = ReadWholeFile(log);
    const double started = StampOf(text, "note started");
    const double loaded = StampOf(text, "recv IpcSocketSend 1/1 size=5 cmd=101/1");
    if (code != 0 || started < 0 || loaded < 0) {
      state.SkipWithError("the game did not start and load");
      break;
    }
    state.SetIterationTime(loaded - started);
  }
}
BENCHMARK(BM_StartUntilLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
