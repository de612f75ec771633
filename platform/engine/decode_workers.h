#pragma once
// A few threads that decode files ahead of their use, so that a loader goes on while they work. Jobs
// start in the order given. Waiting for a job that no thread has started runs it on the waiting thread:
// each job runs once, and a wait never queues behind jobs that are not needed yet. The threads start
// with the first job and end with the object, which first runs or finishes every job given.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DecodeWorkers {
 public:
  class Job;
  using JobHandle = std::shared_ptr<Job>;

  explicit DecodeWorkers(int threads);
  DecodeWorkers(const DecodeWorkers&) = delete;
  DecodeWorkers& operator=(const DecodeWorkers&) = delete;
  ~DecodeWorkers();

  // Any thread.
  JobHandle Submit(std::function<void()> work);
  // Returns once the job, one that Submit gave, has run.
  static void Wait(const JobHandle& job);

  // One thread for each core but the two that load and draw, at least one and at most four.
  static int DefaultThreads();

 private:
  void StartThreads();
  void Serve();

  const int threadCount_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<JobHandle> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

class DecodeWorkers::Job {
 public:
  explicit Job(std::function<void()> work) : work_(std::move(work)) {}
  // Runs the work unless a thread has taken it; true when this call ran it.
  bool RunIfWaiting();
  void WaitUntilDone();

 private:
  enum class State { kWaiting, kRunning, kDone };
  std::mutex mutex_;
  std::condition_variable done_;
  State state_ = State::kWaiting;
  std::function<void()> work_;
};
