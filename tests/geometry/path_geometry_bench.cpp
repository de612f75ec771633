// Building the paths of the six formation types and of ordinary targets as the path worker does.
#include "game/geometry/path_geometry.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

struct ControlPoints {
  std::vector<float> xs, ys;
};

// About a thousand paths crossing the 1366 x 768 screen: half lines, half Bezier curves of 3-5 points.
std::vector<ControlPoints> MakeSet() {
  // A fixed seed gives the same thousand paths on every run, so timings stay comparable.
  std::mt19937 rng(1234);
  // Points may lie up to 200 units beyond each screen edge.
  std::uniform_real_distribution<float> x(-200, 1566), y(-200, 968);
  std::vector<ControlPoints> set(1000);
  for (size_t i = 0; i < set.size(); ++i) {
    // Even indices get two points and go to the line sampler; odd ones get 3 + i % 3, so i = 1, 3,
    // 5 give 4, 3 and 5 points.
    const size_t n = i % 2 == 0 ? 2 : 3 + i % 3;
    for (size_t k = 0; k < n; ++k) {
      set[i].xs.push_back(x(rng));
      set[i].ys.push_back(y(rng));
    }
  }
  return set;
}

void BM_PathSet(benchmark::State& state) {
  const auto set = MakeSet();
  std::vector<PathPoint3> out;
  size_t points = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < set.size(); ++i) {
      const auto& c = set[i];
      const int count = static_cast<int>(c.xs.size());
      // The last argument, 2.0f, is the spacing handed to both samplers.
      if (count == 2)
        SampleLinePath(c.xs.data(), c.ys.data(), count, out, 2.0f);
      else
        SampleBezierPath(c.xs.data(), c.ys.data(), count, out, 2.0f);
      // Summed after each call, so the total counts only the path just sampled.
      points += out.size();
      benchmark::DoNotOptimize(out.data());
    }
  }
  // kIsRate divides the count by the elapsed time, giving paths per second.
  state.counters["paths/s"] = benchmark::Counter(static_cast<double>(state.iterations() * set.size()),
                                                 benchmark::Counter::kIsRate);
  // Total points over every path sampled in every iteration.
  state.counters["points/path"] =
      static_cast<double>(points) / static_cast<double>(state.iterations() * set.size());
}
BENCHMARK(BM_PathSet)->Unit(benchmark::kMillisecond);

void BM_LinePath(benchmark::State& state) {
  // Both ends lie off screen, so the line crosses the whole width.
  const float xs[] = {-100, 1466}, ys[] = {100, 700};
  std::vector<PathPoint3> out;
  for (auto _ : state) {
    SampleLinePath(xs, ys, 2, out, 2.0f);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LinePath)->Unit(benchmark::kMicrosecond);

void BM_BezierPath(benchmark::State& state) {
  const float xs[] = {-100, 400, 900, 1466}, ys[] = {100, 700, 0, 500};
  std::vector<PathPoint3> out;
  for (auto _ : state) {
    SampleBezierPath(xs, ys, 4, out, 2.0f);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BezierPath)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
