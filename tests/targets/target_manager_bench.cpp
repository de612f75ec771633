// One frame of the play field's targets: 300 targets of mixed kinds walk their paths and are drawn, and
// 150 flying bullets are tested against them, as BulletManager does every frame. The recording fake
// engine stands in for the drawing, so the time is the targets' own work plus one recorded quad per draw.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "target_fixture.h"

namespace {

constexpr int kTargets = 300;
constexpr int kBullets = 150;
constexpr int kPathPoints = 4000;

class Field {
 public:
  Field() {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    fake.AddImage("t.png", 512, 512);
    fake.AddFile("sound.wav", std::string("RIFF"));
    fake.AddFile("targets.res", TargetScript());
    room = std::make_unique<TestRoom>(std::make_unique<TargetHall>());
    room->roomType = 2;
    resources = std::make_unique<ResourceManager>("targets.res");
    manager = room->GetTargetManager();
    manager->LoadResources(resources.get());
    for (int i = 0; i < kBullets; ++i) {
      const float a = static_cast<float>(i) * 0.7f;
      bullets.push_back(BulletReading{{683 + std::cos(a) * 500, 384 + std::sin(a) * 300}, 0, 4, 0xFFFF, 1, 1, 10, 1});
    }
    while (static_cast<int>(manager->Size()) < kTargets) Spawn();
  }

  // A target of the next kind on a slanted line across the screen.
  void Spawn() {
    static const int32_t kKinds[] = {0, 3, 7, 12, 15, 18, 20, 24, 27, 33, 46, 52, 60, 71};
    const int32_t kind = kKinds[next % std::size(kKinds)];
    Target* t = manager->Create(kind, next, 10, 1, 80, 40, 0);
    const float y = static_cast<float>(next * 37 % 700) + 30;
    for (int p = 0; p < kPathPoints; ++p)
      t->path.push_back({-100 + static_cast<float>(p) * 0.5f, y + static_cast<float>(p) * 0.05f, 0.1f});
    t->ready = true;
    ++next;
  }

  void Frame() {
    manager->Update(1.0f / 30, false);
    while (static_cast<int>(manager->Size()) < kTargets) Spawn();
    int hits = 0;
    for (const BulletReading& b : bullets) hits += manager->HitTestBullet(b);
    benchmark::DoNotOptimize(hits);
    manager->Render(0, 0, 1, 1);
  }

  FakeEngine& fake = FakeEngine::Get();
  std::unique_ptr<TestRoom> room;
  std::unique_ptr<ResourceManager> resources;
  TargetManager* manager = nullptr;
  std::vector<BulletReading> bullets;
  uint32_t next = 1;
};

void BM_TargetFrame(benchmark::State& state) {
  Field field;
  for (auto _ : state) {
    field.Frame();
    state.PauseTiming();
    field.fake.Reset();  // the fake engine's recordings would otherwise grow without end
    field.fake.SetScreenSize(1366, 768);
    state.ResumeTiming();
  }
  state.SetLabel("300 targets, 150 bullet tests per frame");
}
BENCHMARK(BM_TargetFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
