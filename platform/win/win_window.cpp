/*
 * Keeps windows and each thread's message queue. A window belongs to the queue of the thread that
 * created it: calls from that thread run its procedure directly, sends from other threads go
 * through the owner's queue, and handles not found in this process go to the winport Link
 * functions. GetMessageA and PeekMessageA first handle messages sent to the thread and let its
 * event source post, then take posted messages, WM_QUIT and due timers, in that order. Timers are
 * kept on the queue as due times, and waits are bounded by the next one.
 */
#include "platform/win/win_window.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "platform/win/runtime.h"
#include "platform/win/win_class.h"
#include "platform/win/win_time.h"
#include "platform/win/window_core.h"
#include "platform/win/window_link.h"

namespace {

using winport::Window;

// Compares the window's owning queue with the caller's; that is how the thread a window belongs to
// is told.
bool OwnedByCaller(const Window& window) { return window.owner == winport::CurrentQueue(); }

// A null filter window matches every window, and a range of 0 to 0 matches every message.
bool Matches(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax) {
  if (filter && msg.hwnd != filter) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return msg.message >= filterMin && msg.message <= filterMax;
}

uint64_t NowMs() { return winport::CurrentMilliseconds(); }

enum class Taken { kNone, kMessage, kQuit };

std::atomic<void (*)(HWND)>& WindowMoveLoop() {
  static std::atomic<void (*)(HWND)> loop{nullptr};
  return loop;
}

// Turns the thread's outside events into messages; the source's descriptor, or -1.
int PumpEventSource() {
  winport::ThreadQueue& queue = *winport::CurrentQueue();
  // The pump may post messages, so it runs before TakeMessage looks at the queue.
  if (queue.eventPump) queue.eventPump(queue.eventContext);
  return queue.eventFd;
}

// The next posted message, WM_QUIT or timer message of the calling thread that passes the filter.
Taken TakeMessage(LPMSG out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  winport::ThreadQueue& queue = *winport::CurrentQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  // Posted messages go first, oldest first; a message that fails the filter stays in place for
  // later calls.
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (!Matches(*it, filter, filterMin, filterMax)) continue;
    *out = *it;
    if (remove) queue.posted.erase(it);
    return Taken::kMessage;
  }
  // The quit test uses the filter window itself, so only the message range can hold WM_QUIT back:
  // GetMessageA(msg, hwnd, 0, 0) still ends on it. Quit comes after the posted messages already
  // queued.
  if (queue.quitPosted && Matches(MSG{filter, WM_QUIT, 0, 0, 0, {0, 0}}, filter, filterMin, filterMax)) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, GetTickCount(), {0, 0}};
    if (remove) queue.quitPosted = false;
    return Taken::kQuit;
  }
  const uint64_t now = NowMs();
  for (winport::Timer& timer : queue.timers) {
    if (timer.due > now) continue;
    // lParam carries the timer procedure for DispatchMessageA.
    const MSG msg{timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc), GetTickCount(), {0, 0}};
    if (!Matches(msg, filter, filterMin, filterMax)) continue;
    *out = msg;
    // Late periods fold into one message: interval 100, due 1000, taken at 1350 gives one WM_TIMER
    // and a next due time of 1450. A peek without PM_REMOVE leaves due alone, so the same message
    // is seen again.
    if (remove) timer.due = now + timer.interval;
    return Taken::kMessage;
  }
  return Taken::kNone;
}

// Milliseconds until the calling thread's next timer is due; -1 without timers.
int NextTimerTimeout() {
  winport::ThreadQueue& queue = *winport::CurrentQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  if (queue.timers.empty()) return -1;
  const uint64_t now = NowMs();
  uint64_t next = UINT64_MAX;
  for (const winport::Timer& timer : queue.timers) next = std::min(next, timer.due);
  // An overdue timer gives 0, and waits longer than the int range are cut to 0x7FFFFFFF ms.
  return next <= now ? 0 : static_cast<int>(std::min<uint64_t>(next - now, 0x7FFFFFFF));
}

bool HasMessages() {
  {
    winport::ThreadQueue& queue = *winport::CurrentQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    // The lock is released at the brace because NextTimerTimeout takes the same non-recursive
    // mutex.
    if (!queue.sent.empty() || !queue.posted.empty() || queue.quitPosted) return true;
  }
  return NextTimerTimeout() == 0;
}

// A timer procedure in lParam of WM_TIMER is called only when it is a live timer of this thread.
bool IsLiveTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  winport::ThreadQueue& queue = *winport::CurrentQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  for (const winport::Timer& timer : queue.timers) {
    // A WM_TIMER taken before KillTimer, or before SetTimer replaced the procedure, is then
    // dropped instead of calling the old procedure.
    if (timer.hwnd == hwnd && timer.id == id && timer.proc == proc) return true;
  }
  return false;
}

// Declared ahead because DestroyTree and DestroyChildren call each other.
void DestroyTree(const std::shared_ptr<Window>& window);

void DestroyChildren(HWND parent) {
  for (const std::shared_ptr<Window>& child : winport::LocalWindows()) {
    bool isChild;
    {
      std::lock_guard<std::mutex> lock(winport::WindowMutex());
      // Only the check runs under WindowMutex; DestroyTree takes that mutex itself and runs window
      // procedures, so it is called after the lock is released. Children owned by other threads
      // are left alone.
      isChild = child->parent == parent && !child->destroying;
    }
    if (isChild && OwnedByCaller(*child)) DestroyTree(child);
  }
}

void DestroyTree(const std::shared_ptr<Window>& window) {
  {
    std::lock_guard<std::mutex> lock(winport::WindowMutex());
    // A second call on the same window, such as DestroyWindow from its own WM_DESTROY, stops here.
    if (window->destroying) return;
    window->destroying = true;
  }
  const HWND hwnd = HandleFromValue(window->handle);
  if (window->linked) winport::LinkUnregister(window->handle);
  // WM_DESTROY reaches a parent before its children and WM_NCDESTROY after them; the handle stays
  // in the table until the end, so procedures can still look it up.
  winport::CallProcedure(window, WM_DESTROY, 0, 0);
  DestroyChildren(hwnd);
  winport::CallProcedure(window, WM_NCDESTROY, 0, 0);
  winport::RemoveWindow(window->handle);
}

// Sends and waits for the answer, giving up after timeoutMs (-1: never); false when it gave up or the
// window is gone.
bool SendWithin(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs, LRESULT* result) {
  *result = 0;
  std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd);
  if (!window) return winport::LinkSendWithin(hwnd, message, wParam, lParam, timeoutMs, result);
  if (OwnedByCaller(*window)) {
    *result = winport::CallProcedure(window, message, wParam, lParam);
    return true;
  }

  // Held by shared_ptr so the record outlives this call when it gives up on a timeout.
  auto wait = std::make_shared<winport::LocalWait>();
  wait->sender = winport::CurrentQueue();
  winport::SentMessage sent;
  sent.hwnd = hwnd;
  sent.message = message;
  sent.wParam = wParam;
  sent.lParam = lParam;
  sent.local = wait;
  winport::DeliverSent(window->owner, std::move(sent));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!wait->done.load(std::memory_order_acquire)) {
    // Messages sent to this thread are handled while it waits, so two threads sending to each
    // other both make progress.
    winport::DispatchSentMessages();
    if (wait->done.load(std::memory_order_acquire)) break;
    int waitMs = -1;
    // When WaitLeft returns false the send gives up with ERROR_TIMEOUT; otherwise waitMs bounds
    // the next wait.
    if (!winport::WaitLeft(timeoutMs, deadline, &waitMs)) {
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
    winport::WaitForQueue(waitMs, -1);
  }
  *result = wait->result;
  return true;
}

}  // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  // Only a null name, meaning the program itself, is known.
  if (!moduleName) return winport::ProgramModule();
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID createParam) {
  winport::WindowClass windowClass;
  if (!winport::FindWindowClass(className, &windowClass)) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // CW_USEDEFAULT in x places the window at 0,0, and in width sizes it 640 by 480, whatever y and
  // height hold.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  auto window = std::make_shared<Window>();
  window->handle = winport::AllocateHandle();
  if (window->handle == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  window->owner = winport::CurrentQueue();
  window->className = windowClass.name;
  window->title = windowName ? windowName : "";
  window->proc = windowClass.registered.lpfnWndProc;
  window->style = style;
  window->exStyle = exStyle;
  window->instance = instance;
  window->parent = parent;
  // Negative sizes become 0, so right and bottom never fall before left and top.
  window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  window->visible = (style & WS_VISIBLE) != 0;
  // Inserted before WM_NCCREATE so the procedure can already look up its handle during creation.
  winport::InsertWindow(window);
  const HWND hwnd = HandleFromValue(window->handle);

  CREATESTRUCTA create{createParam, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                       windowName, className, exStyle};
  const LPARAM createArg = reinterpret_cast<LPARAM>(&create);
  // As on Windows, 0 from WM_NCCREATE or -1 from WM_CREATE ends creation; DestroyTree still sends
  // WM_DESTROY and WM_NCDESTROY.
  if (!winport::CallProcedure(window, WM_NCCREATE, 0, createArg) ||
      winport::CallProcedure(window, WM_CREATE, 0, createArg) == -1) {
    DestroyTree(window);
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // Only top-level windows are registered with the link.
  if (!winport::IsChildWindow(*window)) window->linked = winport::LinkRegister(*window);
  winport::CallProcedure(window, WM_SIZE, SIZE_RESTORED,
                         MAKELPARAM(static_cast<WORD>(std::max(width, 0)), static_cast<WORD>(std::max(height, 0))));
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only the creating thread may destroy a window.
  if (!OwnedByCaller(*window)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DestroyTree(window);
  return TRUE;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_NCLBUTTONDOWN: {
      void (*moveLoop)(HWND) = WindowMoveLoop().load();
      // A button-down on the caption runs the move loop set through SetWindowMoveLoop; without one
      // it does nothing.
      if (static_cast<LRESULT>(wParam) == HTCAPTION && moveLoop) moveLoop(hwnd);
      return 0;
    }
    default: return 0;
  }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

BOOL IsWindow(HWND hwnd) {
  if (!hwnd) return FALSE;
  if (std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd)) return TRUE;
  return winport::LinkIsWindow(hwnd) ? TRUE : FALSE;
}

DWORD WinWindowProcessId(HWND hwnd) {
  if (!hwnd) return 0;
  // A window in this process reports this process's id.
  if (winport::FindLocalWindow(hwnd)) return static_cast<DWORD>(::getpid());
  return static_cast<DWORD>(winport::LinkWindowProcess(hwnd));
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  // Only top-level windows are searched, first here, then through the link; a null class or title
  // matches any, the class compares case-blind and the title exactly.
  for (const std::shared_ptr<Window>& window : winport::LocalWindows()) {
    if (winport::IsChildWindow(*window)) continue;
    if (className && ::strcasecmp(window->className.c_str(), className) != 0) continue;
    if (windowName && window->title != windowName) continue;
    return HandleFromValue(window->handle);
  }
  return winport::LinkFindWindow(className, windowName);
}

HWND GetDesktopWindow() {
  // No process has id 0, so this value is no window of any process.
  return HandleFromValue(0x00000001);
}

LONG_PTR GetWindowLongA(HWND hwnd, int index) {
  std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::lock_guard<std::mutex> lock(winport::WindowMutex());
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->proc);
    case GWL_USERDATA: return window->userData;
    // Visibility is kept apart from style and folded back in as WS_VISIBLE.
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style | (window->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value) {
  std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::lock_guard<std::mutex> lock(winport::WindowMutex());
  LONG_PTR previous = 0;
  switch (index) {
    case GWL_WNDPROC:
      if (value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      previous = reinterpret_cast<LONG_PTR>(window->proc);
      window->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_USERDATA:
      previous = window->userData;
      window->userData = value;
      break;
    case GWL_STYLE:
      previous = static_cast<LONG_PTR>(window->style);
      window->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      previous = static_cast<LONG_PTR>(window->exStyle);
      window->exStyle = static_cast<DWORD>(value);
      break;
    case GWL_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(window->instance);
      window->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  // A previous value of 0 is told from failure by the last error, as on Windows.
  SetLastError(ERROR_SUCCESS);
  return previous;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_COPYDATA points at the sender's data, which only lasts through a send, so it cannot be
  // posted.
  if (message == WM_COPYDATA) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  const MSG msg{hwnd, message, wParam, lParam, GetTickCount(), {0, 0}};
  // A null window posts to the caller's own queue, as a thread message.
  if (!hwnd) {
    if (winport::DeliverPosted(winport::CurrentQueue(), msg)) return TRUE;
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  if (std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd)) {
    if (winport::DeliverPosted(window->owner, msg)) return TRUE;
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  if (winport::LinkPost(hwnd, message, wParam, lParam)) return TRUE;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A send that fails leaves result at 0.
  SendWithin(hwnd, message, wParam, lParam, -1, &result);
  return result;
}

LRESULT SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT /*flags*/, UINT timeoutMs,
                            DWORD_PTR* result) {
  LRESULT answer = 0;
  // Timeouts above INT32_MAX are cut there, so a large UINT never becomes -1, which means wait
  // forever: 0xFFFFFFFF becomes 2147483647 ms.
  const int limit = static_cast<int>(std::min<UINT>(timeoutMs, INT32_MAX));
  if (!SendWithin(hwnd, message, wParam, lParam, limit, &answer)) return 0;
  if (result) *result = static_cast<DWORD_PTR>(answer);
  return 1;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    // Each round handles sent messages first, then the event source, then takes a message; when
    // there is none, WaitForQueue sleeps bounded by the next timer while also watching the event
    // descriptor.
    winport::DispatchSentMessages();
    const int eventFd = PumpEventSource();
    switch (TakeMessage(msg, hwnd, filterMin, filterMax, true)) {
      case Taken::kMessage: return TRUE;
      case Taken::kQuit: return FALSE;
      case Taken::kNone: break;
    }
    winport::WaitForQueue(NextTimerTimeout(), eventFd);
  }
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  winport::DispatchSentMessages();
  PumpEventSource();
  // Never waits; without PM_REMOVE the message stays queued.
  return TakeMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) != Taken::kNone;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // A WM_TIMER with a procedure goes to that procedure, with the tick count as its fourth
  // argument, and never to the window procedure.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (IsLiveTimer(msg->hwnd, msg->wParam, proc)) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  std::shared_ptr<Window> window = winport::FindLocalWindow(msg->hwnd);
  // Messages for windows not in this process are dropped with result 0.
  return window ? winport::CallProcedure(window, msg->message, msg->wParam, msg->lParam) : 0;
}

void PostQuitMessage(int exitCode) { winport::PostQuit(*winport::CurrentQueue(), exitCode); }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  std::shared_ptr<winport::ThreadQueue> queue = winport::CurrentQueue();
  if (hwnd) {
    std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd);
    if (!window) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    queue = window->owner;
  }
  // An elapse of 0 or 5 gives a 10 ms period.
  const UINT interval = std::max<UINT>(elapse, 10);  // the smallest period Windows keeps
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    if (!hwnd) {
      // Timers without a window get a new id of their own.
      UINT_PTR fresh = 1;
      // Repeats the scan until a pass leaves fresh unmatched, giving the smallest id free among
      // windowless timers: with ids 1 and 2 taken, the result is 3.
      for (bool used = true; used;) {
        used = false;
        for (const winport::Timer& timer : queue->timers) {
          if (!timer.hwnd && timer.id == fresh) {
            used = true;
            ++fresh;
          }
        }
      }
      id = fresh;
    }
    bool replaced = false;
    for (winport::Timer& timer : queue->timers) {
      if (timer.hwnd == hwnd && timer.id == id) {
        // Setting an existing window and id pair again replaces it and restarts its period.
        timer = winport::Timer{hwnd, id, interval, NowMs() + interval, proc};
        replaced = true;
      }
    }
    if (!replaced) queue->timers.push_back(winport::Timer{hwnd, id, interval, NowMs() + interval, proc});
  }
  // Wakes the queue's thread so it can recompute how long to sleep now that this timer exists.
  queue->Wake();
  // A window timer set with id 0 reports 1.
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<winport::ThreadQueue> queue = winport::CurrentQueue();
  if (hwnd) {
    std::shared_ptr<Window> window = winport::FindLocalWindow(hwnd);
    if (!window) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    queue = window->owner;
  }
  std::lock_guard<std::mutex> lock(queue->mutex);
  const auto before = queue->timers.size();
  queue->timers.erase(std::remove_if(queue->timers.begin(), queue->timers.end(),
                                     [&](const winport::Timer& timer) { return timer.hwnd == hwnd && timer.id == id; }),
                      queue->timers.end());
  // TRUE only when a timer was actually removed.
  return queue->timers.size() != before ? TRUE : FALSE;
}

// Returns true as soon as anything is waiting, false once the deadline passes; each sleep ends at
// the deadline or the next timer, whichever comes first.
bool winport::WaitForMessages(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    if (HasMessages()) return true;
    const int timerMs = NextTimerTimeout();
    winport::WaitForQueueUntil(timerMs < 0 ? deadline : std::min(deadline, now + std::chrono::milliseconds(timerMs)));
  }
}

void winport::WaitForMessagesOr(int fd) {
  // Waits at most once, for the queue, the event source or fd, and returns without waiting when a
  // message is already there.
  const int eventFd = PumpEventSource();
  if (HasMessages()) return;
  winport::WaitForQueue(NextTimerTimeout(), eventFd, fd);
}

namespace winport {

// Only the thread itself touches these fields.
void SetThreadEventSource(int fd, void (*pump)(void* context), void* context) {
  ThreadQueue& queue = *CurrentQueue();
  // A descriptor without a pump, or a pump without a descriptor, turns both off.
  queue.eventFd = pump ? fd : -1;
  queue.eventPump = fd >= 0 ? pump : nullptr;
  queue.eventContext = context;
}

void SetWindowMoveLoop(void (*moveLoop)(HWND hwnd)) { WindowMoveLoop().store(moveLoop); }

bool PostedMessageWaiting(HWND hwnd, UINT message) {
  ThreadQueue& queue = *CurrentQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  // Looks only at the caller's posted messages, for that exact window and message.
  return std::any_of(queue.posted.begin(), queue.posted.end(),
                     [&](const MSG& m) { return m.hwnd == hwnd && m.message == message; });
}

}  // namespace winport
