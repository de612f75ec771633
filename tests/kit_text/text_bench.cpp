// Text drawing on the real engine, headless: a 40-character line of Chinese and ASCII drawn 200 times
// a frame by each font with every glyph cached, and the first drawing of 500 distinct ideographs by a
// fresh font (rasterising and making a texture for each).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kit/text/gdi_glyph_font.h"
#include "kit/text/text_font.h"
#include "platform/engine/reefcore.h"
#include "platform/engine/reefcore_capture.h"
#include "platform/win/win_file.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kLinesPerFrame = 200;
constexpr int kColdCharacters = 500;
// static_assert subtracts the terminating zero from the array length, so the line must hold
// exactly 40 code units.
const char16_t kLine[] = u"资源加载失败 Loading resources 42% 潮水即将来袭 OK!!";
static_assert(sizeof(kLine) / sizeof(kLine[0]) - 1 == 40, "a line of 40 characters");

// Frame callback handed to the engine; the benchmarks draw their own frames through Frame and
// never start the engine loop, so it does no work.
bool NoFrame() { return true; }

HGE* Engine() {
  // The engine is made once, on the first call. setenv with overwrite 0 keeps drivers already
  // chosen in the environment, and the offscreen and dummy drivers let it run without a display or
  // sound. A failed System_Initiate releases the engine and caches nullptr, so every later call
  // also gets nullptr and each benchmark skips.
  static HGE* engine = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    HGE* hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_WINDOWED, true);
    hge->System_SetState(HGE_SCREENWIDTH, kWidth);
    hge->System_SetState(HGE_SCREENHEIGHT, kHeight);
    hge->System_SetState(HGE_TITLE, "text bench");
    hge->System_SetState(HGE_FRAMEFUNC, &NoFrame);
    if (!hge->System_Initiate()) {
      hge->Release();
      return static_cast<HGE*>(nullptr);
    }
    return hge;
  }();
  return engine;
}

std::string FontFile() {
  char windows[260] = {};
  // GetWindowsDirectoryA returns 0 on failure, and a length at least the buffer size when the
  // buffer is too small; both give an empty folder, leaving just \fonts\SIMSUN.TTC. With
  // C:\Windows (10 characters) the result is C:\Windows\fonts\SIMSUN.TTC.
  UINT length = GetWindowsDirectoryA(windows, sizeof(windows));
  return std::string(windows, length < sizeof(windows) ? length : 0) + "\\fonts\\SIMSUN.TTC";
}

struct FontRelease {
  // Lets unique_ptr hand the font back through TextFont::Release instead of deleting it.
  void operator()(TextFont* font) const { TextFont::Release(font); }
};

// One frame of the given drawing.
template <typename Draw>
void Frame(HGE* hge, Draw&& draw) {
  hge->Gfx_BeginScene();
  hge->Gfx_Clear(0xFF000000);
  draw();
  hge->Gfx_EndScene();
}

// Reads the engine's statistics once, after the loop, so the counters describe the last frame
// drawn.
void ReportFrame(benchmark::State& state) {
  EngineFrameStats stats = Engine_GetFrameStats();
  state.counters["quads"] = stats.quads;
  state.counters["draw_calls"] = stats.drawCalls;
}

// Builds 500 consecutive code units from first, with a newline after every 50th, giving 10 lines
// of 50; starting at 0x4E00 they run to 0x4FF3.
std::u16string DistinctIdeographs(char16_t first) {
  std::u16string text;
  for (int i = 0; i < kColdCharacters; ++i) {
    text += static_cast<char16_t>(first + i);
    if (i % 50 == 49) text += u'\n';
  }
  return text;
}

void BM_TrueTypeLinesWarm(benchmark::State& state) {
  HGE* hge = Engine();
  if (!hge) return state.SkipWithError("no engine");
  std::unique_ptr<TextFont, FontRelease> font(TextFont::Create(FontFile().c_str(), 18));
  if (!font) return state.SkipWithError("no font");
  // One untimed frame caches every glyph of the line, so the timed loop measures only cached
  // drawing.
  Frame(hge, [&] { font->Render(0, 0, kLine); });
  for (auto _ : state) {
    Frame(hge, [&] {
      // i * 3 runs from 0 to 597, so the modulo never wraps and the 200 lines fall at distinct
      // heights inside the 768-pixel screen.
      for (int i = 0; i < kLinesPerFrame; ++i) font->Render(0, static_cast<float>(i * 3 % kHeight), kLine);
    });
  }
  ReportFrame(state);
}
BENCHMARK(BM_TrueTypeLinesWarm)->Unit(benchmark::kMillisecond);

void BM_GdiGlyphLinesWarm(benchmark::State& state) {
  HGE* hge = Engine();
  if (!hge) return state.SkipWithError("no engine");
  GdiGlyphFont font("宋体", 16, true, false, true, false, 0, 0);
  Frame(hge, [&] { font.RenderText(0, 0, kLine); });
  for (auto _ : state) {
    Frame(hge, [&] {
      for (int i = 0; i < kLinesPerFrame; ++i) font.RenderText(0, static_cast<float>(i * 3 % kHeight), kLine);
    });
  }
  ReportFrame(state);
}
BENCHMARK(BM_GdiGlyphLinesWarm)->Unit(benchmark::kMillisecond);

// The line's measuring alone, for the share of the fonts themselves in a frame.
void BM_TrueTypeMeasureLine(benchmark::State& state) {
  if (!Engine()) return state.SkipWithError("no engine");
  std::unique_ptr<TextFont, FontRelease> font(TextFont::Create(FontFile().c_str(), 18));
  if (!font) return state.SkipWithError("no font");
  for (auto _ : state) benchmark::DoNotOptimize(font->GetTextSize(kLine));
}
BENCHMARK(BM_TrueTypeMeasureLine);

void BM_GdiGlyphMeasureLine(benchmark::State& state) {
  if (!Engine()) return state.SkipWithError("no engine");
  GdiGlyphFont font("宋体", 16, true, false, true, false, 0, 0);
  for (auto _ : state) benchmark::DoNotOptimize(font.GetTextSize(kLine));
}
BENCHMARK(BM_GdiGlyphMeasureLine);

void BM_TrueTypeFirst500Ideographs(benchmark::State& state) {
  HGE* hge = Engine();
  if (!hge) return state.SkipWithError("no engine");
  std::u16string text = DistinctIdeographs(0x4E00);
  for (auto _ : state) {
    // Creation and destruction happen with the timer paused, so each iteration times only one
    // first drawing by a font with an empty cache.
    state.PauseTiming();
    std::unique_ptr<TextFont, FontRelease> font(TextFont::Create(FontFile().c_str(), 18));
    if (!font) return state.SkipWithError("no font");
    state.ResumeTiming();
    Frame(hge, [&] { font->Render(0, 0, text.c_str()); });
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
  ReportFrame(state);
}
// Fixed at ten iterations, each rasterising and uploading 500 glyphs.
BENCHMARK(BM_TrueTypeFirst500Ideographs)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GdiGlyphFirst500Ideographs(benchmark::State& state) {
  HGE* hge = Engine();
  if (!hge) return state.SkipWithError("no engine");
  std::u16string text = DistinctIdeographs(0x4E00);
  for (auto _ : state) {
    state.PauseTiming();
    auto font = std::make_unique<GdiGlyphFont>("宋体", 16, true, false, true, false, 0, 0);
    state.ResumeTiming();
    Frame(hge, [&] { font->RenderText(0, 0, text.c_str()); });
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
  ReportFrame(state);
}
BENCHMARK(BM_GdiGlyphFirst500Ideographs)->Unit(benchmark::kMillisecond)->Iterations(10);

// Keeps the figures of the text frames for the summary at the end.
class TextFrameReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps a line only for the LinesWarm runs, whose times read as milliseconds because those
  // benchmarks set kMillisecond; a run without the draw_calls counter reports 0. Every run is
  // still passed on to the console reporter.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      if (name.find("LinesWarm") == std::string::npos) continue;
      const auto calls = run.counters.find("draw_calls");
      lines_.push_back(name + ": " + std::to_string(run.GetAdjustedCPUTime()) + " ms of CPU, " +
                       std::to_string(run.GetAdjustedRealTime()) + " ms a frame, " +
                       std::to_string(calls == run.counters.end() ? 0 : static_cast<int>(calls->second.value)) +
                       " draw calls");
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints the kept lines once all runs are done and the console output has ended.
  void PrintSummary() const {
    for (const std::string& line : lines_)
      std::printf("text frame (%d lines of 40 characters) %s\n", kLinesPerFrame, line.c_str());
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TextFrameReporter reporter;
  // Runs every selected benchmark through the collecting reporter, so the summary below follows
  // the normal console output.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
