/*
 * Runs submitted jobs on a lazily started pool, guarding the queue with one mutex and each job's
 * state with its own. A worker and a waiting caller race only to move a job from waiting to
 * running, so the loser never runs it twice.
 */
#include "platform/engine/decode_workers.h"

#include <algorithm>

bool DecodeWorkers::Job::RunIfWaiting() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != State::kWaiting) return false;
    state_ = State::kRunning;
  }
  work_();
  std::lock_guard<std::mutex> lock(mutex_);
  // Releases whatever the work captured as soon as it has run.
  work_ = nullptr;
  state_ = State::kDone;
  done_.notify_all();
  return true;
}

void DecodeWorkers::Job::WaitUntilDone() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return state_ == State::kDone; });
}

DecodeWorkers::DecodeWorkers(int threads) : threadCount_(std::max(1, threads)) {}

DecodeWorkers::~DecodeWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Workers return on stopping_ even with jobs queued; the jobs left are run here, and
  // RunIfWaiting skips any that Wait already ran.
  for (std::thread& thread : threads_) thread.join();
  for (const JobHandle& job : queue_) job->RunIfWaiting();
}

int DecodeWorkers::DefaultThreads() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // 8 cores give 6, clamped to 4; an unknown count (0) gives -2, clamped to 1.
  return std::clamp(cores - 2, 1, 4);
}

DecodeWorkers::JobHandle DecodeWorkers::Submit(std::function<void()> work) {
  auto job = std::make_shared<Job>(std::move(work));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Started under the lock, so concurrent first Submits start the threads only once.
    if (threads_.empty()) StartThreads();
    queue_.push_back(job);
  }
  wake_.notify_one();
  return job;
}

void DecodeWorkers::Wait(const JobHandle& job) {
  if (!job->RunIfWaiting()) job->WaitUntilDone();
}

void DecodeWorkers::StartThreads() {
  for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { Serve(); });
}

void DecodeWorkers::Serve() {
  for (;;) {
    JobHandle job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Checked before the queue, so a stopping pool leaves queued jobs to the destructor.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job->RunIfWaiting();
  }
}
