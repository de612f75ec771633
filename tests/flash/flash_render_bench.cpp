// The movie control's cost per frame on the generated movies: reading a file, and stepping and drawing
// one frame of the loading movie at the default window size and of the pet at its size. Run from the
// game folder (build/game).

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/flash/movie_view.h"
#include "platform/flash/swf_parser.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void ReadLoadingMovie(benchmark::State& state) {
  const std::vector<uint8_t> bytes = ReadFile("Raviv/images/Loading.swf");
  for (auto _ : state) {
    swf::Movie movie;
    std::string error;
    benchmark::DoNotOptimize(swf::ReadMovie(bytes.data(), bytes.size(), &movie, &error));
  }
}
BENCHMARK(ReadLoadingMovie)->Unit(benchmark::kMicrosecond);

void DrawFrames(benchmark::State& state, const char* path, int width, int height) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  swf::MovieView view;
  std::string error;
  if (!view.LoadBytes(bytes.data(), bytes.size(), &error)) {
    state.SkipWithError(("cannot read " + std::string(path) + ": " + error).c_str());
    return;
  }
  view.transparent = true;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (auto _ : state) {
    view.Player()->Step(true);
    std::fill(pixels.begin(), pixels.end(), 0x00FFFFFFu);
    view.Draw(swf::PixelArea{reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4},
              swf::ViewRect{0, 0, width, height});
  }
  state.SetItemsProcessed(state.iterations());
}

void LoadingMovieFrame(benchmark::State& state) { DrawFrames(state, "Raviv/images/Loading.swf", 1366, 768); }
BENCHMARK(LoadingMovieFrame)->Unit(benchmark::kMillisecond);

void PetMovieFrame(benchmark::State& state) { DrawFrames(state, "HalvonRes/Skin/AurunaSystem/pet.swf", 165, 165); }
BENCHMARK(PetMovieFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
