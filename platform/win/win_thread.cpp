/*
 * Runs _beginthreadex threads as std::thread objects kept in the kernel handle table, so
 * WaitForSingleObject can find them by handle, and maps critical sections onto a recursive mutex.
 * Each thread and its handle share a State block: Run sets ended and notifies when start returns,
 * Wait blocks on that flag, and the handle's destructor joins or detaches depending on it.
 */
#include "platform/win/win_thread.h"

#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/win/kernel_object.h"

namespace {

class ThreadObject : public winport::KernelObject {
 public:
  // state_ is declared before thread_, so it already exists when the lambda copies it; the thread
  // holds its own shared_ptr to it.
  ThreadObject(unsigned (*start)(void*), void* arg) : thread_([state = state_, start, arg] { Run(state, start, arg); }) {}

  // Closing the handle does not end the thread: it runs on detached.
  ~ThreadObject() override {
    if (!thread_.joinable()) return;
    // An ended thread is joined, which returns at once or after Run's last few steps.
    if (Ended()) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

  bool Wait(DWORD milliseconds) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (milliseconds == INFINITE) {
      state_->changed.wait(lock, [this] { return state_->ended; });
      return true;
    }
    // wait_for returns the flag's value at the deadline, so false means a timeout.
    return state_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return state_->ended; });
  }

  std::thread::id id() const { return thread_.get_id(); }

 private:
  // Shared with the thread, which may outlive the handle.
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
  };

  static void Run(const std::shared_ptr<State>& state, unsigned (*start)(void*), void* arg) {
    start(arg);
    std::lock_guard<std::mutex> lock(state->mutex);
    state->ended = true;
    state->changed.notify_all();
  }

  bool Ended() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->ended;
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::thread thread_;
};

}  // namespace

uintptr_t _beginthreadex(void* /*security*/, unsigned stackSize, unsigned (*start)(void*), void* arg,
                         unsigned initFlag, unsigned* threadId) {
  if (!start || stackSize != 0 || initFlag != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  try {
    auto thread = std::make_unique<ThreadObject>(start, arg);
    // The id is a hash of std::thread::id cut to unsigned, not a system thread id.
    if (threadId) *threadId = static_cast<unsigned>(std::hash<std::thread::id>()(thread->id()));
    return reinterpret_cast<uintptr_t>(winport::AddHandle(std::move(thread)));
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  ThreadObject* thread = winport::LookupHandleAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return thread->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// The mutex is built and destroyed with the struct, so these two do nothing.
void InitializeCriticalSection(LPCRITICAL_SECTION) {}
void EnterCriticalSection(LPCRITICAL_SECTION section) { section->mutex.lock(); }
void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->mutex.unlock(); }
void DeleteCriticalSection(LPCRITICAL_SECTION) {}
