// The scene start's formation tables: all six rebuilt for a full-HD and the design window. A spawn batch of
// 64 targets handed to the path worker, until every path is built.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "game/targets/formation_tables.h"
#include "game/targets/path_worker.h"
#include "game/targets/target.h"

namespace {

void BM_BuildFormationTables(benchmark::State& state) {
  const float w = static_cast<float>(state.range(0));
  const float h = w * 768 / 1366;
  FormationTables tables;
  for (auto _ : state) {
    tables.Build({w, h, false}, 30, [] { return std::rand(); });
    benchmark::DoNotOptimize(tables.Table(4).data());
  }
}
BENCHMARK(BM_BuildFormationTables)->Arg(1366)->Arg(1920)->Unit(benchmark::kMillisecond);

// A batch as the server sends it: targets crossing the design window, every fourth on a curve of four
// control points, at the speeds of the common kinds.
std::vector<PathRequest> SpawnBatch(const std::vector<std::unique_ptr<Target>>& targets) {
  std::vector<PathRequest> batch;
  for (size_t i = 0; i < targets.size(); ++i) {
    PathRequest r;
    const float y = static_cast<float>(60 + (i * 97) % 650);
    const bool curve = i % 4 == 0;
    const float xs[] = {-80, 400, 900, 1446};
    const float ys[] = {y, y - 250, y + 250, 768 - y};
    r.pointCount = curve ? 4 : 2;
    for (int p = 0; p < r.pointCount; ++p) {
      r.x[p] = curve ? xs[p] : (p == 0 ? -80.0f : 1446.0f);
      r.y[p] = curve ? ys[p] : (p == 0 ? y : 768 - y);
    }
    r.pathType = curve ? PathRequest::kBezier : PathRequest::kLine;
    r.step = PathStepFor(1.0f + static_cast<float>(i % 3));
    r.target = targets[i].get();
    batch.push_back(r);
  }
  return batch;
}

void BM_SpawnBatchOnThePathWorker(benchmark::State& state) {
  constexpr size_t kBatch = 64;
  PathWorker worker;
  if (!worker.Start()) {
    state.SkipWithError("the path worker did not start");
    return;
  }
  size_t points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<Target>> targets;
    for (size_t i = 0; i < kBatch; ++i)
      targets.push_back(std::make_unique<Target>(TargetContext{}, 1, static_cast<uint32_t>(i + 1), 2, 2, 10, 10, 0));
    std::vector<PathRequest> batch = SpawnBatch(targets);
    state.ResumeTiming();
    worker.Submit(batch);
    while (worker.Waiting() > 0) std::this_thread::yield();
    state.PauseTiming();
    for (const auto& t : targets) points += t->path.size();
    targets.clear();
    state.ResumeTiming();
  }
  worker.Stop();
  state.counters["points/batch"] = benchmark::Counter(static_cast<double>(points) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SpawnBatchOnThePathWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
