// The decode workers: every job runs exactly once, whoever runs it; a wait for a job that no thread has
// taken runs it at once instead of queueing behind the others; the end of the workers runs what is left.

#include "platform/engine/decode_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(DecodeWorkers, EveryJobRunsOnceWhetherWaitedForOrNot) {
  constexpr int kJobs = 200;
  std::vector<std::atomic<int>> runs(kJobs);
  std::vector<DecodeWorkers::JobHandle> jobs;
  {
    DecodeWorkers workers(3);
    for (int i = 0; i < kJobs; ++i) jobs.push_back(workers.Submit([&runs, i] { ++runs[i]; }));
    for (int i = 0; i < kJobs; i += 3) {
      DecodeWorkers::Wait(jobs[i]);
      EXPECT_EQ(runs[i].load(), 1) << i;
    }
  }
  for (int i = 0; i < kJobs; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
}

TEST(DecodeWorkers, AWaitRunsAJobThatNoThreadHasTakenWithoutQueueingBehindTheOthers) {
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false;
  int blocked = 0;
  DecodeWorkers workers(1);
  auto block = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    ++blocked;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
  };
  const DecodeWorkers::JobHandle first = workers.Submit(block);
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return blocked == 1; });  // the one thread is busy
  }
  std::thread::id ranOn;
  const DecodeWorkers::JobHandle second = workers.Submit([&] { ranOn = std::this_thread::get_id(); });
  DecodeWorkers::Wait(second);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  changed.notify_all();
  DecodeWorkers::Wait(first);
}

TEST(DecodeWorkers, JobsLeftAtTheEndStillRun) {
  std::atomic<int> runs{0};
  {
    DecodeWorkers workers(2);
    for (int i = 0; i < 50; ++i) workers.Submit([&runs] { ++runs; });
  }
  EXPECT_EQ(runs.load(), 50);
}

}  // namespace
