#pragma once
// The path worker: a second thread that turns the control points of new targets into sampled paths, so
// that the engine thread never samples a curve itself. The engine thread hands it requests; the worker
// samples each into a path of its own and hands it over under the lock only while the target still waits
// for it. The target manager withdraws targets under the same lock before it deletes them or makes them
// ready by other means, so the worker never touches a target that is gone or already in play.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "game/geometry/path_geometry.h"

class Target;

// One target whose path the worker builds; plain data, copied by value.
struct PathRequest {
  static constexpr int kMaxPoints = 5;
  static constexpr int32_t kLine = 0;
  static constexpr int32_t kBezier = 1;

  float x[kMaxPoints] = {};
  float y[kMaxPoints] = {};
  int32_t pointCount = 0;
  Target* target = nullptr;  // owned by the target manager; never read by the worker
  int32_t pathType = kLine;
  float step = 0;            // the target's speed: distance between path points
  uint64_t ticket = 0;       // given by Submit
};

// The smallest step a path is sampled with: a slower target would need a path without bound.
constexpr float kMinPathStep = 0.1f;
// The step for a speed: the floor for a slow one, 0 (no path) for one that is not a positive number.
float PathStepFor(float speed);

// Samples the request's path; false (and an empty path) when it cannot be built: a bad point count or
// path type, or fewer than 2 points.
bool BuildRequestPath(const PathRequest& request, std::vector<PathPoint3>& path);

class PathWorker {
 public:
  PathWorker() = default;
  ~PathWorker();
  PathWorker(const PathWorker&) = delete;
  PathWorker& operator=(const PathWorker&) = delete;

  // Starts the thread (once); false when it cannot be started.
  bool Start();
  // Tells the worker to end after the path it is sampling; the requests left are never built.
  void RequestStop();
  // RequestStop, then waits for the thread to end.
  void Stop();
  bool Started() const { return thread_.joinable(); }

  // Engine thread: queues the requests in order (and empties the vector); their targets wait for their
  // paths from now on.
  void Submit(std::vector<PathRequest>& requests);
  // Engine thread: no target waits any more (they are all deleted or made ready by other means).
  void WithdrawAll();
  // Targets still waiting for their paths.
  size_t Waiting();

 private:
  void Run();
  // The request's target still waits for this request's path (it was neither withdrawn nor deleted).
  bool StillWaiting(const PathRequest& request);
  // Hands a built path to the request's target if it still waits for it.
  void Deliver(const PathRequest& request, std::vector<PathPoint3>& path, bool built);

  std::mutex lock_;  // guards the queue and the waiting targets: the room's one lock
  std::condition_variable wake_;
  std::vector<PathRequest> pathRequests_;
  std::unordered_map<const Target*, uint64_t> waiting_;
  uint64_t nextTicket_ = 1;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};
