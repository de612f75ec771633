// 40 live emitters of the game's content (each effect ten times) updated and drawn for 300 frames by the
// real engine, headless: CPU time per frame of the update and of the drawing, draw calls and particles per
// frame. An emitter that ends is played again at another point, so all 40 stay alive.
// Run from the game folder (build/game), where the generated content lies.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

// clang-format off
#include "platform/engine/reefcore.h"
#include <GL/gl.h>
// clang-format on

#include "kit/particles/particle_device.h"
#include "kit/particles/particle_manager.h"
#include "platform/engine/reefcore_capture.h"
#include "tests/kit_particles/test_particle_platform.h"

namespace {

// 1366 by 768 is also the screen size passed to the manager below. Each benchmark iteration times
// kFrames frames over kCopies loads of each effect file.
constexpr int kWidth = 1366, kHeight = 768;
constexpr int kCopies = 10;
constexpr int kFrames = 300;

// Created in main before any benchmark runs and released after them. The benchmark builds its
// particle device on it and draws through it.
HGE* g_hge = nullptr;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Restarts every emitter that has reached its end, at a point that shifts with its place n in the
// iteration and with the frame, 100 pixels inside each edge. For n 2 at frame 10: x = 100 + (542 +
// 370) % 1166 = 1012 and y = 100 + (346 + 530) % 568 = 408.
void PlayAgainWhereStopped(ParticleManager* manager, int frame) {
  int n = 0;
  for (MagicEmitter h = manager->GetFirstEmitter(); h; h = manager->GetNextEmitter(h), ++n) {
    ParticleEmitter* emitter = manager->GetEmitter(h);
    if (emitter->GetState() != ParticleEmitter::kStopped) continue;
    const float x = static_cast<float>(100 + (n * 271 + frame * 37) % (kWidth - 200));
    const float y = static_cast<float>(100 + (n * 173 + frame * 53) % (kHeight - 200));
    // Moving without a restart and then stopping before playing makes the emitter start from its
    // beginning at the new point.
    emitter->Move(ParticlePosition{x, y, 0}, false);
    emitter->SetState(ParticleEmitter::kStopped);
    emitter->SetState(ParticleEmitter::kPlaying);
  }
}

void BM_FortyEmitters(benchmark::State& state) {
  const std::string game = std::filesystem::current_path().string() + "/Raviv";
  char pattern[] = "/tmp/particle-bench-XXXXXX";
  const std::string temp = mkdtemp(pattern);
  EngineParticleDevice device(kWidth, kHeight, g_hge);
  ParticleManager* manager = ParticleManager::Instance();
  auto* platform = new TestParticlePlatform(game, temp);
  manager->Initialization(platform, 1, 0, 2, 1366, 768, 1, 1.0f, 0.1f, true);
  for (int copy = 0; copy < kCopies; ++copy) {
    manager->LoadFile(u"explosions.ptc");
    manager->LoadFile(u"sea.ptc");
  }
  manager->RefreshAtlas();
  manager->CloseFiles();
  // Every emitter starts stopped, so the first frame's PlayAgainWhereStopped starts all of them.
  manager->StopAll();
  // The two files give four emitters per load, so fewer than 40 means the content was not found
  // under the working folder.
  if (manager->GetEmitterCount() != 4 * kCopies) state.SkipWithError("the content's particle files are missing");

  double update = 0, draw = 0;
  long drawCalls = 0, particles = 0, frames = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < kFrames; ++frame) {
      PlayAgainWhereStopped(manager, frame);
      auto start = std::chrono::steady_clock::now();
      // One 30-per-second frame, in milliseconds.
      manager->UpdateAll(1000.0 / 30);
      update += Seconds(start);
      start = std::chrono::steady_clock::now();
      g_hge->Gfx_BeginScene();
      g_hge->Gfx_Clear(0xFF000000);
      for (MagicEmitter h = manager->GetFirstEmitter(); h; h = manager->GetNextEmitter(h))
        particles += manager->GetEmitter(h)->Render();
      g_hge->Gfx_EndScene();
      // Waits for all GL work to finish, so the draw time includes the drawing itself and not only
      // the queuing of commands.
      glFinish();
      draw += Seconds(start);
      drawCalls += Engine_GetFrameStats().drawCalls;
      ++frames;
    }
  }
  // Dividing by the frames actually run keeps the averages right for any number of iterations.
  state.counters["update_ms_per_frame"] = update * 1000 / frames;
  state.counters["draw_ms_per_frame"] = draw * 1000 / frames;
  state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls) / frames;
  state.counters["particles_per_frame"] = static_cast<double>(particles) / frames;
  manager->Destroy();
  std::filesystem::remove_all(temp);
}
BENCHMARK(BM_FortyEmitters)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The third argument 0 keeps a driver already set in the environment. Otherwise the engine runs
  // offscreen with no audio device.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  g_hge = hgeCreate(HGE_VERSION);
  g_hge->System_SetState(HGE_WINDOWED, true);
  g_hge->System_SetState(HGE_USESOUND, false);
  g_hge->System_SetState(HGE_SCREENWIDTH, kWidth);
  g_hge->System_SetState(HGE_SCREENHEIGHT, kHeight);
  if (!g_hge->System_Initiate()) {
    std::fprintf(stderr, "engine: %s\n", g_hge->System_GetErrorMessage());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  g_hge->System_Shutdown();
  g_hge->Release();
  benchmark::Shutdown();
  return 0;
}
