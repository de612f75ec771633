/*
 * Tests the path builder and the background worker that fills target paths. Request packs points,
 * a path type and a step into a PathRequest, and the free-function tests check which requests
 * BuildRequestPath accepts and how PathStepFor treats bad speeds. In the worker tests a PathWorker
 * lives in the fixture: Start, then Submit takes the requests, and a target becomes ready once its
 * path is written. TearDown stops the worker before the fixture destroys the room. The later tests
 * stop the worker while requests wait, activate a formation while it works, and run spawning and
 * deleting alongside it for ThreadSanitizer.
 */
#include "game/targets/path_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "target_fixture.h"
#include "tests/support/within.h"

namespace {

// Copies at most kMaxPoints coordinates but counts every point given, so pointCount can exceed
// kMaxPoints and the builder sees an over-long request, as in the six-point case below.
PathRequest Request(std::initializer_list<PathPoint2> points, int32_t type, float step, Target* target = nullptr) {
  PathRequest r;
  for (const PathPoint2& p : points) {
    if (r.pointCount < PathRequest::kMaxPoints) {
      r.x[r.pointCount] = p.x;
      r.y[r.pointCount] = p.y;
    }
    // The count sits outside the bound check on purpose: an overflowing request must still report
    // its true size.
    ++r.pointCount;
  }
  r.pathType = type;
  r.step = step;
  r.target = target;
  return r;
}

TEST(PathRequests, OnlyBuildablePathsAreBuilt) {
  struct Case {
    PathRequest request;
    bool built;
    // Expected path size, for example 11 for a line of length 30 at step 3: ten steps of 3 plus
    // the start point.
    size_t points;
  } cases[] = {
      {Request({{0, 0}, {30, 0}}, PathRequest::kLine, 3), true, 11},
      {Request({{0, 0}, {5, 5}, {30, 0}}, PathRequest::kLine, 3), true, 11},  // the middle point is not used
      {Request({{0, 0}}, PathRequest::kLine, 3), false, 0},
      {Request({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, PathRequest::kLine, 1), false, 0},
      {Request({{0, 0}, {30, 0}}, 2, 3), false, 0},
      {Request({{7, 7}, {7, 7}}, PathRequest::kLine, 3), false, 0},
      {Request({{0, 0}, {30, 0}}, PathRequest::kLine, 0), false, 0},
  };
  // One vector is reused for every case, so the size check also requires a failing build to leave
  // the path empty.
  std::vector<PathPoint3> path;
  for (const Case& c : cases) {
    // The streamed pointCount names the failing case in the test output.
    EXPECT_EQ(c.built, BuildRequestPath(c.request, path)) << c.request.pointCount;
    EXPECT_EQ(c.points, path.size());
  }
  // A three-point Bezier from x 0 to x 200 at step 5 must start exactly at 0, but its last sample
  // only needs to come within one step of 200.
  ASSERT_TRUE(BuildRequestPath(Request({{0, 0}, {100, 100}, {200, 0}}, PathRequest::kBezier, 5), path));
  EXPECT_EQ(0.0f, path.front().x);
  EXPECT_NEAR(200.0f, path.back().x, 5.0f);
}

TEST(PathRequests, StepsHaveAFloorAndNeedAPositiveSpeed) {
  // Zero, negative, NaN and infinite speeds all give step 0, which BuildRequestPath rejects.
  EXPECT_EQ(0.0f, PathStepFor(0));
  EXPECT_EQ(0.0f, PathStepFor(-2));
  EXPECT_EQ(0.0f, PathStepFor(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(0.0f, PathStepFor(std::numeric_limits<float>::infinity()));
  // A tiny positive speed is raised to the floor kMinPathStep instead of giving a near-zero step.
  EXPECT_EQ(kMinPathStep, PathStepFor(1e-30f));
  EXPECT_EQ(2.5f, PathStepFor(2.5f));
}

class PathWorkerTest : public TargetFixture {
 protected:
  // The worker writes into targets owned by the manager, so it must be stopped before the fixture
  // tears the room down.
  void TearDown() override {
    worker.Stop();
    TargetFixture::TearDown();
  }

  Target* NewTarget(uint32_t id) { return manager->Create(1, id, 1, 2, 10, 10, 0); }
  size_t ReadyCount() {
    size_t n = 0;
    // Adds each ready flag as 0 or 1.
    for (size_t i = 0; i < manager->Size(); ++i) n += manager->At(i)->ready;
    return n;
  }

  PathWorker worker;
};

TEST_F(PathWorkerTest, SubmittedTargetsGetTheirPathsThenBecomeReady) {
  ASSERT_TRUE(worker.Start());
  std::vector<PathRequest> requests;
  Target* line = NewTarget(1);
  Target* curve = NewTarget(2);
  Target* broken = NewTarget(3);
  requests.push_back(Request({{0, 0}, {30, 0}}, PathRequest::kLine, 3, line));
  requests.push_back(Request({{0, 0}, {100, 100}, {200, 0}}, PathRequest::kBezier, 5, curve));
  requests.push_back(Request({{0, 0}, {30, 0}}, 9, 3, broken));
  // Submit takes the requests and leaves the caller's vector empty, ready to be refilled.
  worker.Submit(requests);
  EXPECT_TRUE(requests.empty());
  // Generously: the machine may be loaded.
  ASSERT_TRUE(Within(120000, [&] { return line->ready && curve->ready && worker.Waiting() == 0; }));
  // Same line as the 11-point case above, ending exactly on x 30.
  EXPECT_EQ(11u, line->path.size());
  EXPECT_EQ(30.0f, line->path.back().x);
  EXPECT_GT(curve->path.size(), 20u);
  // Type 9 is not a path type, so the worker skips it and the target stays unready with no path.
  EXPECT_FALSE(broken->ready);  // its path cannot be built: it never takes part
  EXPECT_TRUE(broken->path.empty());
}

// The worker stops after the path it samples; the requests left are never built, and nothing changes
// after Stop has returned.
TEST_F(PathWorkerTest, StopWithRequestsPendingEndsTheWorkerAndBuildsNoMore) {
  ASSERT_TRUE(worker.Start());
  std::vector<PathRequest> requests;
  // Two thousand long four-point curves at step 1 make it likely that Stop arrives while most
  // requests still wait.
  constexpr uint32_t kTargets = 2000;
  for (uint32_t id = 1; id <= kTargets; ++id)
    requests.push_back(Request({{0, 0}, {300, 900}, {900, -300}, {1200, 600}}, PathRequest::kBezier, 1, NewTarget(id)));
  worker.Submit(requests);
  worker.Stop();
  const size_t ready = ReadyCount();
  EXPECT_LT(ready, kTargets);
  // Every target is either ready or still counted as waiting, so Stop drops no request silently.
  EXPECT_EQ(kTargets - ready, worker.Waiting());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // After the pause the ready count is unchanged, showing no write happens once Stop has returned.
  EXPECT_EQ(ready, ReadyCount());
  worker.Stop();  // a second stop is harmless
}

TEST(PathWorkerLife, StopWithoutStartAndStartTwice) {
  PathWorker worker;
  worker.Stop();
  PathWorker running;
  ASSERT_TRUE(running.Start());
  // A second Start on a running worker still reports success.
  EXPECT_TRUE(running.Start());
  EXPECT_TRUE(running.Started());
  running.Stop();
}

// A formation replaces the scene while the worker still samples: the replaced targets are deleted at
// once and the worker never writes them; the targets made ready without a path leave at the next update.
TEST_F(PathWorkerTest, AFormationWhileTheWorkerIsBusyReplacesTheWaitingTargets) {
  // With the worker attached, activating a formation clears the worker's queue as well as the
  // marked targets.
  manager->SetPathWorker(&worker);
  ASSERT_TRUE(worker.Start());
  std::vector<PathRequest> requests;
  for (uint32_t id = 1; id <= 300; ++id)
    requests.push_back(Request({{0, 0}, {300, 900}, {900, -300}, {1200, 600}}, PathRequest::kBezier, 1, NewTarget(id)));
  worker.Submit(requests);
  // Marks the 300 waiting targets. The target spawned and the late one created afterwards are not
  // marked, so they survive the switch.
  manager->MarkExisting();
  Spawn(1, 1000, Line(100, 100, 50));
  Target* late = NewTarget(1001);  // a new burst member whose path is still to come
  requests.push_back(Request({{0, 0}, {300, 900}, {900, -300}, {1200, 600}}, PathRequest::kBezier, 1, late));
  // The first Submit emptied the vector, so only the late request is submitted here.
  worker.Submit(requests);
  manager->ActivateFormation();
  EXPECT_EQ(0u, worker.Waiting());
  // Left are target 1000 and the late target, whose waiting request was cancelled by the switch.
  ASSERT_EQ(2u, manager->Size());
  EXPECT_TRUE(late->ready);
  worker.Stop();
  // The late target is ready but has no path, so this update removes it.
  manager->Update(0.033f, false);
  ASSERT_EQ(1u, manager->Size());
  EXPECT_EQ(1000u, manager->At(0)->id);
}

// The engine thread spawns, steps, reads and deletes targets while the worker builds their paths. Run
// under ThreadSanitizer: no access of the two threads may race.
TEST_F(PathWorkerTest, StressSpawningAndDeletingWhileTheWorkerRuns) {
  manager->SetPathWorker(&worker);
  ASSERT_TRUE(worker.Start());
  uint32_t nextId = 1;
  std::vector<PathRequest> requests;
  double checksum = 0;
  for (int round = 0; round < 400; ++round) {
    for (int i = 0; i < 16; ++i) {
      // The modulo keeps y between 100 and 599 across the 6400 targets.
      const float y = static_cast<float>(100 + (round * 16 + i) % 500);
      const bool curve = i % 4 == 0;
      // Every fourth target is a Bezier sampled at step 3 and the rest are lines at step 40,
      // mixing long and short jobs.
      requests.push_back(curve ? Request({{-50, y}, {600, y - 300}, {1400, y}}, PathRequest::kBezier, 3, NewTarget(nextId++))
                               : Request({{-50, y}, {1400, y}}, PathRequest::kLine, 40, NewTarget(nextId++)));
    }
    worker.Submit(requests);
    // In every 25th round a formation switch deletes all targets existing so far, including those
    // whose paths are still waiting.
    if (round % 25 == 24) {
      manager->MarkExisting();
      manager->ActivateFormation();
    }
    manager->Update(0.033f, false);
    for (size_t t = 0; t < manager->Size(); ++t) {
      const Target& target = *manager->At(t);
      // Reads are kept to ready targets, as the rule the race check holds the test to.
      if (target.ready) checksum += target.CurrentPoint().x;
    }
    PathPoint3 ahead;
    // With 16 ids per round, nextId - 20 falls in the previous round; in round 0 the unsigned
    // subtraction wraps to an id no target has.
    if (manager->LookAhead(nextId - 20, 5, ahead)) checksum += ahead.y;
  }
  worker.Stop();
  EXPECT_TRUE(std::isfinite(checksum));
  for (size_t t = 0; t < manager->Size(); ++t) {
    const Target& target = *manager->At(t);
    if (target.ready && !target.path.empty()) {
      // Any ready target that got a path holds at least two points.
      EXPECT_GE(target.path.size(), 2u);
    }
  }
}

}  // namespace
