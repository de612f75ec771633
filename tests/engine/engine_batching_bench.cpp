// 10,000 textured quads a frame from 8 textures in mixed blend modes, drawn headless by the real engine:
// once batched and once with one draw call per quad, in the same run; as sprites of 16 pixels and as
// single pixels. Prints the speed-up of batching and the draw calls of each case.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// clang-format off
#include "platform/engine/reefcore.h"
#include <GL/gl.h>
// clang-format on

#include "platform/engine/reefcore_capture.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kQuads = 10000;
constexpr int kTextures = 8;
constexpr int kRunLength = 50;  // sprites of one kind are drawn together, as a game draws them
constexpr float kSide = 16;     // particle- and coin-sized sprites
const int kBlends[] = {BLEND_DEFAULT, BLEND_COLORADD | BLEND_ALPHABLEND, BLEND_COLORMUL | BLEND_ALPHAADD,
                       BLEND_COLORADD | BLEND_ALPHAADD};

HGE* g_hge = nullptr;
std::vector<HTEXTURE> g_textures;

HTEXTURE MakeTexture(int index) {
  const int side = 32;
  const HTEXTURE tex = g_hge->Texture_Create(side, side);
  uint32_t* p = g_hge->Texture_Lock(tex, false);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const uint32_t shade = static_cast<uint32_t>((x * 8 + index * 29) & 0xFF);
      p[y * side + x] = 0xC0000000u | (shade << 16) | (static_cast<uint32_t>(y * 8) << 8) | (index * 30u);
    }
  }
  g_hge->Texture_Unlock(tex);
  return tex;
}

// Sprites of kSide pixels, or single pixels: then the cost of the drawing path itself shows.
void DrawScene(int frame, float side) {
  for (int i = 0; i < kQuads; ++i) {
    const int run = i / kRunLength;
    const float x = static_cast<float>((i * 37 + frame * 3) % (kScreenWidth - static_cast<int>(kSide)));
    const float y = static_cast<float>((i * 53 + run * 11) % (kScreenHeight - static_cast<int>(kSide)));
    hgeQuad q{};
    q.v[0] = {x, y, 0.5f, 0xFFFFFFFF, 0, 0};
    q.v[1] = {x + side, y, 0.5f, 0xFFFFFFFF, 1, 0};
    q.v[2] = {x + side, y + side, 0.5f, 0xFFFFFFFF, 1, 1};
    q.v[3] = {x, y + side, 0.5f, 0xFFFFFFFF, 0, 1};
    q.tex = g_textures[static_cast<size_t>(run % kTextures)];
    q.blend = kBlends[(run / kTextures) % 4];
    g_hge->Gfx_RenderQuad(&q);
  }
}

void DrawFrame(int frame, float side) {
  g_hge->Gfx_BeginScene();
  g_hge->Gfx_Clear(0xFF102030);
  DrawScene(frame, side);
  g_hge->Gfx_EndScene();
  glFinish();
}

void RunScene(benchmark::State& state, float side) {
  const bool batched = state.range(0) != 0;
  Engine_SetBatching(batched);
  int frame = 0;
  // The first frame of each state builds the rasteriser's shaders for it: not the cost of a frame.
  DrawFrame(frame++, side);
  for (auto _ : state) DrawFrame(frame++, side);
  const EngineFrameStats stats = Engine_GetFrameStats();
  state.counters["quads_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kQuads, benchmark::Counter::kIsRate);
  state.counters["draw_calls_per_frame"] = stats.drawCalls;
  state.counters["quads_per_frame"] = stats.quads;
  Engine_SetBatching(true);
}

void BM_QuadScene(benchmark::State& state) { RunScene(state, kSide); }
BENCHMARK(BM_QuadScene)->ArgName("batched")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PixelQuadScene(benchmark::State& state) { RunScene(state, 1); }
BENCHMARK(BM_PixelQuadScene)->ArgName("batched")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the real time per frame of each run, to compare them at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter() : ConsoleReporter(OO_Tabular) {}
  struct Times {
    double real;
    double cpu;  // of the thread that draws
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      msPerFrame[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Times> msPerFrame;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  g_hge = hgeCreate(HGE_VERSION);
  g_hge->System_SetState(HGE_WINDOWED, true);
  g_hge->System_SetState(HGE_USESOUND, false);
  g_hge->System_SetState(HGE_SCREENWIDTH, kScreenWidth);
  g_hge->System_SetState(HGE_SCREENHEIGHT, kScreenHeight);
  if (!g_hge->System_Initiate()) {
    std::fprintf(stderr, "engine: %s\n", g_hge->System_GetErrorMessage());
    return 1;
  }
  for (int i = 0; i < kTextures; ++i) g_textures.push_back(MakeTexture(i));

  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* scene : {"BM_QuadScene", "BM_PixelQuadScene"}) {
    const auto batched = reporter.msPerFrame.find(std::string(scene) + "/batched:1/real_time");
    const auto perQuad = reporter.msPerFrame.find(std::string(scene) + "/batched:0/real_time");
    if (batched == reporter.msPerFrame.end() || perQuad == reporter.msPerFrame.end() ||
        batched->second.real <= 0 || batched->second.cpu <= 0)
      continue;
    const RecordingReporter::Times& b = batched->second;
    const RecordingReporter::Times& q = perQuad->second;
    std::printf(
        "%s batching speed-up: %.1f times a frame (%.2f ms batched, %.2f ms with a draw call per quad); "
        "%.1f times on the drawing thread (%.2f ms, %.2f ms)\n",
        scene, q.real / b.real, b.real, q.real, q.cpu / b.cpu, b.cpu, q.cpu);
  }
  for (HTEXTURE tex : g_textures) g_hge->Texture_Free(tex);
  g_hge->System_Shutdown();
  g_hge->Release();
  benchmark::Shutdown();
  return 0;
}
