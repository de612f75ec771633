// The scene start's formation tables: all six rebuilt for a full-HD and the design window.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/targets/formation_tables.h"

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

}  // namespace

BENCHMARK_MAIN();
