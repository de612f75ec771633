#pragma once
// Windows and message queues of this process. Internal to the window layer.

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/win_window.h"

namespace winport {

class LinkConnection;
struct ThreadQueue;

struct Window {
  uint32_t handle = 0;
  std::shared_ptr<ThreadQueue> owner;
  std::string className;
  std::string title;
  // The fields below are guarded by WindowMutex().
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;
  RECT rect{};
  bool visible = false;
  bool destroying = false;
  bool linked = false;            // registered with the window-message link
  bool engineWindow = false;      // the engine window (see win_engine_host.h)
  void* sdlWindow = nullptr;      // its SDL window, when it has one
};

// A message sent to a window of another thread or process, waiting for the owning thread.
struct LocalWait {
  std::shared_ptr<ThreadQueue> sender;
  std::atomic<bool> done{false};
  LRESULT result = 0;
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool copyData = false;          // from another process: lParam is built from dwData and data
  ULONG_PTR dwData = 0;
  std::vector<uint8_t> data;
  std::shared_ptr<LocalWait> local;
  std::shared_ptr<LinkConnection> remote;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  uint64_t due;
  TIMERPROC proc;
};

struct ThreadQueue {
  ThreadQueue();
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  void Wake();
  void DrainWake();

  std::mutex mutex;
  std::deque<MSG> posted;
  std::deque<SentMessage> sent;
  std::vector<Timer> timers;
  bool quitPosted = false;
  int quitCode = 0;
  bool closed = false;            // the thread has ended
  int wakeFd = -1;                // eventfd, readable while there is news
  // An outside source of input (a display connection) pumped by this thread's message loop.
  int eventFd = -1;
  void (*eventPump)(void* context) = nullptr;
  void* eventContext = nullptr;
  const std::thread::id thread = std::this_thread::get_id();
};

// How long a thread that waits for messages keeps looking before it sleeps.
constexpr std::chrono::microseconds kSpinBeforeSleeping{50};

// Posted messages a queue holds at most, as on Windows.
constexpr size_t kMaxPostedMessages = 10000;

// The message queue of the calling thread.
const std::shared_ptr<ThreadQueue>& CurrentQueue();

// Guards the window table and the guarded fields of every Window.
std::mutex& WindowMutex();

// A fresh handle value for a window of this process (0 when all are in use), and the table's entries.
uint32_t AllocateHandle();
void InsertWindow(const std::shared_ptr<Window>& window);
void RemoveWindow(uint32_t handle);

// A live window of this process, or null.
std::shared_ptr<Window> FindLocalWindow(HWND hwnd);
std::vector<std::shared_ptr<Window>> LocalWindows();

// Whether a window is a child (not a top-level window): WS_CHILD with a parent that is not the desktop.
bool IsChildWindow(const Window& window);

// Calls the window's current procedure.
LRESULT CallProcedure(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a posted message; false when the queue is full or closed.
bool DeliverPosted(const std::shared_ptr<ThreadQueue>& queue, const MSG& msg);
// Queues a sent message; when the queue has been closed it is answered with 0 at once.
void DeliverSent(const std::shared_ptr<ThreadQueue>& queue, SentMessage message);
// Answers a sent message.
void Answer(SentMessage& message, LRESULT result);

// Dispatches every message sent to windows of the calling thread.
void DispatchSentMessages();

// Waits until the calling thread's queue has news, or the timeout (ms, -1 for none) passes; also
// returns when extraFd or otherFd (-1: none) becomes readable. Returns true when extraFd is readable.
bool WaitForQueue(int timeoutMs, int extraFd, int otherFd = -1);
// The same without extraFd, up to a point in time (to the microsecond, for frame waits).
void WaitForQueueUntil(std::chrono::steady_clock::time_point deadline);
// The timeout for WaitForQueue that is left of a wait of timeoutMs (-1: no limit, and *waitMs is -1)
// ending at deadline; false once the deadline has passed.
bool WaitLeft(int timeoutMs, std::chrono::steady_clock::time_point deadline, int* waitMs);

// Posts WM_QUIT with the exit code to the queue (PostQuitMessage for the queue's own thread).
void PostQuit(ThreadQueue& queue, int exitCode);

// Waits until a message of the calling thread waits (sent, posted, WM_QUIT, a due timer or an outside
// event of its event source) or fd (-1: none) becomes readable: the wait of a modal loop that also
// watches something outside the message queue.
void WaitForMessagesOr(int fd);

// Waits until a message of the calling thread waits (sent, posted, WM_QUIT or a timer that is due: true) or
// the deadline passes (false, also when messages wait by then).
bool WaitForMessages(std::chrono::steady_clock::time_point deadline);

}  // namespace winport
