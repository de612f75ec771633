/*
 * Builds target paths on a second thread. Submit stamps each request with a fresh ticket and
 * records that ticket in waiting_ as the one its target now waits for. Run drains the queue newest
 * first and samples each path outside the lock. Deliver then checks the ticket again under lock_
 * before handing the path over. A request whose target was withdrawn or resubmitted in the
 * meantime is dropped, so only a target's latest request is delivered.
 */
#include "game/targets/path_worker.h"

#include <cmath>
#include <system_error>

#include "game/targets/target.h"

float PathStepFor(float speed) {
  // NaN and infinities fail isfinite, and zero and negatives fail the comparison; all of them give
  // 0.
  if (!std::isfinite(speed) || !(speed > 0)) return 0;
  // Example: 0.05 gives 0.1, while 2.5 stays 2.5.
  return speed < kMinPathStep ? kMinPathStep : speed;
}

bool BuildRequestPath(const PathRequest& request, std::vector<PathPoint3>& path) {
  path.clear();
  // Valid counts run from 2 to kMaxPoints (5), since the x and y arrays hold no more.
  if (request.pointCount < 2 || request.pointCount > PathRequest::kMaxPoints) return false;
  // An unknown pathType samples nothing, so it reaches the size check with an empty path and
  // fails.
  if (request.pathType == PathRequest::kLine)
    SampleLinePath(request.x, request.y, request.pointCount, path, request.step);
  else if (request.pathType == PathRequest::kBezier)
    SampleBezierPath(request.x, request.y, request.pointCount, path, request.step);
  if (path.size() >= 2) return true;
  path.clear();
  return false;
}

PathWorker::~PathWorker() { Stop(); }

bool PathWorker::Start() {
  if (thread_.joinable()) return true;
  quit_ = false;
  try {
    // std::thread reports a failed start by throwing std::system_error; the worker then stays
    // unstarted and Start can be tried again.
    thread_ = std::thread(&PathWorker::Run, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void PathWorker::RequestStop() {
  {
    // quit_ is set under lock_ so the worker cannot test the wait predicate, miss the change and
    // then sleep through the notify.
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  wake_.notify_all();
}

void PathWorker::Stop() {
  RequestStop();
  if (thread_.joinable()) thread_.join();
}

void PathWorker::Submit(std::vector<PathRequest>& requests) {
  if (requests.empty()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (PathRequest& request : requests) {
      request.ticket = nextTicket_++;
      // A later request for the same target replaces its ticket, so Run skips the earlier request,
      // even within one batch.
      waiting_[request.target] = request.ticket;
      pathRequests_.push_back(request);
    }
  }
  requests.clear();
  wake_.notify_one();
}

void PathWorker::WithdrawAll() {
  std::lock_guard<std::mutex> hold(lock_);
  // Queued requests stay in the queue; Run drops them because their targets are no longer in
  // waiting_.
  waiting_.clear();
}

size_t PathWorker::Waiting() {
  std::lock_guard<std::mutex> hold(lock_);
  return waiting_.size();
}

void PathWorker::Run() {
  std::vector<PathRequest> work;
  std::vector<PathPoint3> path;
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return quit_ || !pathRequests_.empty(); });
      if (quit_) return;
      work.insert(work.end(), pathRequests_.begin(), pathRequests_.end());
      // Swapping with an empty vector releases the queue's storage as well.
      std::vector<PathRequest>().swap(pathRequests_);
    }
    // Newest first.
    while (!work.empty()) {
      if (quit_) return;
      const PathRequest request = work.back();
      work.pop_back();
      if (!StillWaiting(request)) continue;
      // The path is sampled outside the lock, so Submit and WithdrawAll are not held up while it
      // is built.
      const bool built = BuildRequestPath(request, path);
      if (quit_) return;
      Deliver(request, path, built);
    }
  }
}

bool PathWorker::StillWaiting(const PathRequest& request) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto waiting = waiting_.find(request.target);
  return waiting != waiting_.end() && waiting->second == request.ticket;
}

void PathWorker::Deliver(const PathRequest& request, std::vector<PathPoint3>& path, bool built) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto waiting = waiting_.find(request.target);
  // The ticket is checked again because the target may have been withdrawn or resubmitted while
  // its path was built unlocked.
  if (waiting == waiting_.end() || waiting->second != request.ticket) return;
  // A target whose path cannot be built waits no more; it never becomes ready.
  waiting_.erase(waiting);
  if (!built) return;
  // The swap leaves the target's previous contents in path; BuildRequestPath clears it before the
  // next use. The release store lets a thread that loads ready as true see the path written before
  // it.
  request.target->path.swap(path);
  request.target->ready.store(true, std::memory_order_release);
}
