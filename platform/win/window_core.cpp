/*
 * Keeps this process's window table and each thread's message queue, and moves sent and posted
 * messages between threads. Windows live in one map keyed by handle under WindowMutex(), and each
 * names the ThreadQueue of the thread that created it. A sender pushes onto a queue's posted or
 * sent deque under the queue's mutex and then calls Wake() on its eventfd. The owning thread's
 * waits poll that eventfd, drain it and take the messages. A sent message is finished through
 * Answer: after its procedure runs, when its window is removed, when the owning thread ends, or at
 * once when the queue is already closed.
 */
#include "platform/win/window_core.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <map>

#include "platform/win/window_link.h"

namespace winport {
namespace {

// Handles map to shared windows, so a caller that found a window keeps it alive after it leaves
// the table.
struct WindowTable {
  std::map<uint32_t, std::shared_ptr<Window>> windows;
  // The low byte of the next handle, cycling from 1 to 255.
  uint32_t nextCounter = 1;
};

WindowTable& Table() {
  static WindowTable* table = new WindowTable;  // lives until exit, also for threads still running then
  return *table;
}

// Ends the thread's windows and answers what was sent to them when the thread ends.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue = std::make_shared<ThreadQueue>();

  // Runs at the end of each thread that called CurrentQueue(). Windows are collected under the
  // lock and removed after it, because RemoveWindow takes WindowMutex() itself. The queue is
  // closed before the pending messages are answered, so DeliverSent and DeliverPosted add nothing
  // more. Answering with 0 releases senders still waiting on this thread.
  ~QueueHolder() {
    std::vector<uint32_t> owned;
    {
      std::lock_guard<std::mutex> lock(WindowMutex());
      for (const auto& entry : Table().windows) {
        if (entry.second->owner == queue) owned.push_back(entry.first);
      }
    }
    for (uint32_t handle : owned) {
      LinkUnregister(handle);
      RemoveWindow(handle);
    }
    std::deque<SentMessage> pending;
    {
      std::lock_guard<std::mutex> lock(queue->mutex);
      queue->closed = true;
      pending.swap(queue->sent);
      queue->posted.clear();
    }
    for (SentMessage& message : pending) Answer(message, 0);
  }
};

}  // namespace

// A nonblocking eventfd: Wake adds to its counter and DrainWake reads it back to zero, so several
// wakes before a wait cost one wake-up.
ThreadQueue::ThreadQueue() : wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ThreadQueue::~ThreadQueue() {
  if (wakeFd >= 0) ::close(wakeFd);
}

void ThreadQueue::Wake() {
  const uint64_t one = 1;
  while (::write(wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

// A read of a counter already at zero fails with EAGAIN, which ends the loop at once.
void ThreadQueue::DrainWake() {
  uint64_t count;
  while (::read(wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

const std::shared_ptr<ThreadQueue>& CurrentQueue() {
  // Built on the first call in each thread; its destructor runs at thread exit and ends that
  // thread's windows.
  thread_local QueueHolder holder;
  return holder.queue;
}

std::mutex& WindowMutex() {
  // Never freed, like the table it guards, so it stays usable as long as the table does.
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// A handle is the process id shifted left by 8 with a counter of 1 to 255 below it, so 0 is never
// a handle. Example: pid 1234 (0x4D2) with counter 1 gives 0x0004D201. The loop tries each of the
// 255 counter values once, starting where the last call stopped, and gives 0 when all of them are
// taken.
uint32_t AllocateHandle() {
  const uint32_t base = static_cast<uint32_t>(::getpid()) << 8;
  std::lock_guard<std::mutex> lock(WindowMutex());
  WindowTable& table = Table();
  for (int tries = 0; tries < 255; ++tries) {
    const uint32_t counter = table.nextCounter;
    table.nextCounter = counter == 255 ? 1 : counter + 1;
    if (table.windows.count(base | counter) == 0) return base | counter;
  }
  return 0;
}

void InsertWindow(const std::shared_ptr<Window>& window) {
  std::lock_guard<std::mutex> lock(WindowMutex());
  Table().windows[window->handle] = window;
}

// The window leaves the table first, so no new message finds it. Then its queued sent messages are
// pulled out and its timers dropped under the owner's mutex. The orphans are answered outside both
// locks, because Answer wakes other threads and may write to a socket.
void RemoveWindow(uint32_t handle) {
  std::shared_ptr<Window> removed;
  {
    std::lock_guard<std::mutex> lock(WindowMutex());
    auto it = Table().windows.find(handle);
    if (it == Table().windows.end()) return;
    removed = it->second;
    Table().windows.erase(it);
  }
  // Messages still waiting for the window get their answer now.
  std::deque<SentMessage> orphans;
  {
    std::lock_guard<std::mutex> lock(removed->owner->mutex);
    std::deque<SentMessage>& sent = removed->owner->sent;
    for (auto it = sent.begin(); it != sent.end();) {
      if (HandleValue(it->hwnd) == handle) {
        orphans.push_back(std::move(*it));
        it = sent.erase(it);
      } else {
        ++it;
      }
    }
    std::vector<Timer>& timers = removed->owner->timers;
    for (auto it = timers.begin(); it != timers.end();) {
      it = HandleValue(it->hwnd) == handle ? timers.erase(it) : it + 1;
    }
  }
  for (SentMessage& message : orphans) Answer(message, 0);
}

std::shared_ptr<Window> FindLocalWindow(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::mutex> lock(WindowMutex());
  auto it = Table().windows.find(HandleValue(hwnd));
  return it == Table().windows.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Window>> LocalWindows() {
  std::lock_guard<std::mutex> lock(WindowMutex());
  std::vector<std::shared_ptr<Window>> out;
  for (const auto& entry : Table().windows) out.push_back(entry.second);
  return out;
}

bool IsChildWindow(const Window& window) {
  return (window.style & WS_CHILD) != 0 && window.parent != nullptr && window.parent != GetDesktopWindow();
}

// The procedure is read under the lock because proc is one of the fields WindowMutex() guards. It
// is called outside the lock so that it can call back into the window layer. A window with no
// procedure answers 0.
LRESULT CallProcedure(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    std::lock_guard<std::mutex> lock(WindowMutex());
    proc = window->proc;
  }
  return proc ? proc(HandleFromValue(window->handle), message, wParam, lParam) : 0;
}

// The lock is dropped before Wake. The message is refused once 10000 are waiting or the thread has
// ended.
bool DeliverPosted(const std::shared_ptr<ThreadQueue>& queue, const MSG& msg) {
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    if (queue->closed || queue->posted.size() >= kMaxPostedMessages) return false;
    queue->posted.push_back(msg);
  }
  queue->Wake();
  return true;
}

// On a closed queue the message is answered 0 at once, outside the lock, so its sender does not
// wait on a thread that has ended.
void DeliverSent(const std::shared_ptr<ThreadQueue>& queue, SentMessage message) {
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    if (!queue->closed) {
      queue->sent.push_back(std::move(message));
      queue->Wake();
      return;
    }
  }
  Answer(message, 0);
}

// The result is stored before done is set with release order, so a waiter that sees done also sees
// the result. Both owners are then reset, so a second Answer on the same message sends nothing.
void Answer(SentMessage& message, LRESULT result) {
  if (message.local) {
    message.local->result = result;
    message.local->done.store(true, std::memory_order_release);
    message.local->sender->Wake();
    message.local.reset();
  }
  if (message.remote) {
    LinkAnswer(*message.remote, result);
    message.remote.reset();
  }
}

// Takes one message at a time and calls its procedure with the lock dropped, so the procedure can
// send or post in turn, also back to this thread. For WM_COPYDATA the COPYDATASTRUCT points into
// the message's own bytes and lives only for the call; empty data gives a null lpData. A window
// already gone answers 0.
void DispatchSentMessages() {
  const std::shared_ptr<ThreadQueue>& queue = CurrentQueue();
  for (;;) {
    SentMessage message;
    {
      std::lock_guard<std::mutex> lock(queue->mutex);
      if (queue->sent.empty()) return;
      message = std::move(queue->sent.front());
      queue->sent.pop_front();
    }
    LRESULT result = 0;
    if (std::shared_ptr<Window> window = FindLocalWindow(message.hwnd)) {
      if (message.copyData) {
        COPYDATASTRUCT copy{message.dwData, static_cast<DWORD>(message.data.size()),
                            message.data.empty() ? nullptr : message.data.data()};
        result = CallProcedure(window, message.message, message.wParam, reinterpret_cast<LPARAM>(&copy));
      } else {
        result = CallProcedure(window, message.message, message.wParam, message.lParam);
      }
    }
    Answer(message, result);
  }
}

// Polls without sleeping for up to kSpinBeforeSleeping, or to the deadline if that is sooner, then
// sleeps in ppoll for what is left. Example: with 3 ms left, it polls for 50 µs, then runs a ppoll
// of about 2.95 ms. EINTR recomputes the time and goes round again; another error or a passed
// deadline stops. The eventfd is drained only when it was readable.
void WaitForQueueUntil(std::chrono::steady_clock::time_point deadline) {
  const std::shared_ptr<ThreadQueue>& queue = CurrentQueue();
  pollfd fd = {queue->wakeFd, POLLIN, 0};
  const auto spinUntil = std::min(deadline, std::chrono::steady_clock::now() + kSpinBeforeSleeping);
  int ready = 0;
  do {
    ready = ::poll(&fd, 1, 0);
  } while (ready == 0 && std::chrono::steady_clock::now() < spinUntil);
  while (ready <= 0) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    ready = ::ppoll(&fd, 1, &timeout, nullptr);
    if (ready < 0 && errno != EINTR) break;
  }
  if (fd.revents & POLLIN) queue->DrainWake();
}

// Rounds up, so a wait never ends early: 1.2 ms left gives 2, and 0.4 ms past the deadline gives 0
// and false.
bool WaitLeft(int timeoutMs, std::chrono::steady_clock::time_point deadline, int* waitMs) {
  *waitMs = -1;
  if (timeoutMs < 0) return true;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  *waitMs = static_cast<int>(left.count());
  return left.count() > 0;
}

// Entries with fd -1 are ignored by poll. With timeoutMs 0 it polls once and does not spin. If the
// spin found something, the blocking poll is skipped; EINTR repeats the poll with the full
// timeout. Hangup and error count as readable for extraFd, so a waiter on a closed connection
// wakes.
bool WaitForQueue(int timeoutMs, int extraFd, int otherFd) {
  const std::shared_ptr<ThreadQueue>& queue = CurrentQueue();
  pollfd fds[3] = {{queue->wakeFd, POLLIN, 0}, {extraFd, POLLIN, 0}, {otherFd, POLLIN, 0}};
  // News often follows within microseconds (the answer to a sent message, the next message of a
  // burst): looking again for a moment before sleeping saves the wake-up of a sleeping thread.
  int ready = 0;
  if (timeoutMs != 0) {
    const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleeping;
    do {
      ready = ::poll(fds, 3, 0);
    } while (ready == 0 && std::chrono::steady_clock::now() < until);
  }
  while (ready <= 0 && (ready = ::poll(fds, 3, timeoutMs)) < 0 && errno == EINTR) {
  }
  if (fds[0].revents & POLLIN) queue->DrainWake();
  return extraFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// WM_QUIT is a flag and a code, not a queue entry. A full posted queue therefore cannot refuse it,
// and a second call replaces the code.
void PostQuit(ThreadQueue& queue, int exitCode) {
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.quitPosted = true;
    queue.quitCode = exitCode;
  }
  queue.Wake();
}

}  // namespace winport
