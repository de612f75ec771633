// A full table, headless on the real engine and the generated content: six seats, 300 targets and 150
// bullets in flight, frame after frame. Reports the game's own CPU time of Frame and Render, the engine's
// CPU time at the scene's end (the draw calls it still holds, the present), the wall time of the whole
// frame with the software renderer, the draw calls of a frame and the resident memory.

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "game/room/game_room.h"
#include "game/seats/bullet_manager.h"
#include "game/seats/seat_layout.h"
#include "game/targets/target_manager.h"
#include "kit/gui/gui_root.h"
#include "platform/engine/reefcore_capture.h"
#include "platform/win/win_engine_host.h"
#include "tests/game_room/room_fixture.h"
#include "tests/kit_gui/headless_screen.h"
#include "tests/support/program_folder.h"
#include "tools/hallsim/table_rules.h"
#include "tools/hallsim/target_paths.h"

namespace {

constexpr int kTargets = 300;
constexpr size_t kBullets = 150;
bool noFillSaving = false;

// Six players; the own one at chair 4.
class FullTable : public RecordingHall {
 public:
  FullTable() {
    for (uint16_t seat = 0; seat < 6; ++seat) {
      users[seat].UserId = 500 + seat;
      users[seat].Chair = seat;
      users[seat].Status = UserStatusPlaying;
      std::snprintf(users[seat].NickName, sizeof users[seat].NickName, "Player %d", seat);
    }
  }
  UserRecord* GetUserAtViewChair(uint16_t seat) override { return seat < 6 ? &users[seat] : nullptr; }
  UserRecord* GetMyUserRecord() override { return &users[4]; }
  UserRecord users[6] = {};
};

class BenchRoom : public GameRoom {
 public:
  BenchRoom() : GameRoom(std::make_unique<FullTable>()) {}
  void CloseGame() override {}
};

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// All threads', the rasteriser's included.
double ProcessCpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
  }
  return 0;
}

template <typename T>
bool Dispatch(GameRoom& room, uint16_t sub, const T& record) {
  return room.DispatchGameCommand(sub, &record, sizeof record);
}

struct Table {
  HeadlessScreen screen{1366, 768, "table bench"};
  std::unique_ptr<BenchRoom> room;
  SimRandom random{42};
  uint32_t bulletNo = 0;
  bool ready = false;

  Table() {
    std::string error;
    if (!screen.Start(&error)) {
      std::fprintf(stderr, "engine: %s\n", error.c_str());
      return;
    }
    // The game never reads its frames back; a readback would make every frame wait for the rasteriser.
    Engine_KeepFrames(false);
    Engine_SetFillSaving(!noFillSaving);
    GuiRoot::Instance()->Init(1366, 768);
    room = std::make_unique<BenchRoom>();
    std::atomic<int32_t> progress{0};
    if (!room->Init(&progress)) {
      std::fprintf(stderr, "the game did not load (stopped at %d)\n", progress.load());
      return;
    }
    RoomRules rules;
    rules.liveCapBase = 1000;
    gamecmd::RoomConfig config = MakeRoomConfig(rules);
    for (int kind = 0; kind < gamecmd::kKindCount; ++kind) config.KindSpeed[kind] = 1;
    Dispatch(*room, gamecmd::kSubRoomConfig, config);
    gamecmd::SceneRecord scene{};
    scene.Version = gamecmd::kSceneVersion;
    for (int chair = 0; chair < 6; ++chair) scene.Score[chair] = 1000000;
    room->OnScene(0, false, &scene, sizeof scene);
    // The help overlay shows until the first press; the frames measured show the table in play.
    room->helpShown = false;
    Spawn();
    ready = WaitForPaths();
    if (ready) WarmUp();
  }

  // A texture goes up to the renderer when it is first drawn; the frames measured show the table in play.
  void WarmUp() {
    HGE* engine = screen.Engine();
    for (int frame = 0; frame < 30; ++frame) {
      TopUpBullets();
      room->Frame(1.0f / 30);
      engine->Gfx_BeginScene();
      room->Render(1.0f, 1.0f);
      engine->Gfx_EndScene();
    }
  }

  // Targets standing on the field from the start, each on a long straight line out of it.
  void Spawn() {
    TargetIds ids;
    for (int batch = 0; batch < kTargets / 50; ++batch) {
      gamecmd::TargetSpawnRecord records[50];
      for (gamecmd::TargetSpawnRecord& record : records) {
        record = MakeSpawnRecord(random, random.Below(20), ids.Next());
        record.PointCount = 2;
        record.PathType = 0;
        record.Points[0][0] = random.Range(60, 1306);
        record.Points[0][1] = random.Range(60, 708);
        const float angle = random.Range(0, 6.2831853f);
        record.Points[1][0] = record.Points[0][0] + 3000 * std::cos(angle);
        record.Points[1][1] = record.Points[0][1] + 3000 * std::sin(angle);
      }
      room->DispatchGameCommand(gamecmd::kSubTargetSpawn, records, sizeof records);
    }
  }

  bool WaitForPaths() {
    TargetManager* targets = room->GetTargetManager();
    for (int waited = 0; waited < 20000; waited += 5) {
      size_t readyCount = 0;
      for (size_t i = 0; i < targets->Size(); ++i) readyCount += targets->At(i)->ready.load();
      if (targets->Size() == kTargets && readyCount == kTargets) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::fprintf(stderr, "only %zu targets\n", targets->Size());
    return false;
  }

  // Every seat keeps 25 bullets in flight.
  void TopUpBullets() {
    BulletManager* bullets = room->GetBulletManager();
    for (uint16_t seat = 0; bullets->Bullets().size() < kBullets; seat = (seat + 1) % 6) {
      const PathPoint2 at = kSeatLayouts[seat].seat;
      const float angle = IsTopRowSeat(seat) ? random.Range(2.0f, 4.2f) : random.Range(-1.1f, 1.1f);
      bullets->Fire(at.x, at.y, angle, 1, ++bulletNo, 100, 1, seat, room->bulletSpeed[1], room->bulletNetParam[1],
                    0xFFFF, 0);
    }
  }
};

void BM_FullTableFrame(benchmark::State& state) {
  static Table* table = new Table();
  if (!table->ready) {
    state.SkipWithError("the table could not be set up");
    return;
  }
  HGE* engine = table->screen.Engine();
  double frameCpu = 0, renderCpu = 0, endSceneCpu = 0, drawCalls = 0, flushes = 0, quads = 0, culled = 0;
  double targetsOnField = 0, trimmed = 0, unblended = 0, nearest = 0, quadPixels = 0;
  const double processStart = ProcessCpuMs();
  for (auto _ : state) {
    table->TopUpBullets();
    const double start = ThreadCpuMs();
    table->room->Frame(1.0f / 30);
    engine->Gfx_BeginScene();
    const double renderStart = ThreadCpuMs();
    table->room->Render(1.0f, 1.0f);
    frameCpu += renderStart - start;
    const double endStart = ThreadCpuMs();
    renderCpu += endStart - renderStart;
    engine->Gfx_EndScene();
    endSceneCpu += ThreadCpuMs() - endStart;
    const EngineFrameStats stats = Engine_GetFrameStats();
    drawCalls += stats.drawCalls;
    flushes += stats.flushes;
    quads += stats.quads;
    culled += stats.culledQuads;
    trimmed += stats.trimmedQuads;
    unblended += stats.unblendedQuads;
    nearest += stats.nearestQuads;
    quadPixels += stats.quadPixels;
    targetsOnField += table->room->GetTargetManager()->CountOnScreen();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["process_cpu_ms"] = (ProcessCpuMs() - processStart) / frames;
  state.counters["game_cpu_ms"] = (frameCpu + renderCpu) / frames;
  state.counters["frame_cpu_ms"] = frameCpu / frames;
  state.counters["render_cpu_ms"] = renderCpu / frames;
  // The engine's part after Render: the draw calls it still holds, and the present.
  state.counters["end_scene_cpu_ms"] = endSceneCpu / frames;
  state.counters["draw_calls"] = drawCalls / frames;
  state.counters["flushes"] = flushes / frames;
  state.counters["quads"] = quads / frames;
  state.counters["culled_quads"] = culled / frames;
  state.counters["trimmed_quads"] = trimmed / frames;
  state.counters["unblended_quads"] = unblended / frames;
  state.counters["nearest_quads"] = nearest / frames;
  // Millions of pixels inside the quads drawn.
  state.counters["quad_mpx"] = quadPixels / frames / 1e6;
  state.counters["targets_on_field"] = targetsOnField / frames;
  state.counters["bullets"] = static_cast<double>(table->room->GetBulletManager()->Bullets().size());
  state.counters["rss_mb"] = ResidentMb();
}
BENCHMARK(BM_FullTableFrame)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (chdir(FromProgramFolder(GAME_FOLDER).c_str()) != 0) return 1;
  Engine_SetHost(WinEngineHost());
  benchmark::Initialize(&argc, argv);
  // --no-fill-saving: the engine draws quads as given, not cut to the part of their texture that shows
  // nor without blending where it changes nothing.
  noFillSaving = argc > 1 && std::strcmp(argv[1], "--no-fill-saving") == 0;
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
