// Windows, messages, the engine window host, screen metrics, DCs, the clipboard and message boxes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win/win_engine_host.h"
#include "platform/win/winapi.h"
#include "tests/win/win_test_env.h"

namespace {

// Records what a window procedure receives.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Shared by every recording procedure; MakeWindow and the tests clear it before each step they
// check.
std::vector<Received> log;
// Set from the CREATESTRUCTA that comes with WM_CREATE.
void* createParam = nullptr;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) createParam = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
  log.push_back({message, wParam, lParam});
  // WM_USER + 1 answers twice its wParam; the subclassing test and the cross-thread test build
  // their expected results (42 and 43) on this.
  if (message == WM_USER + 1) return static_cast<LRESULT>(wParam) * 2;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT RefusingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  log.push_back({message, wParam, lParam});
  // Returning -1 from WM_CREATE makes creation fail; the test expects the destroy messages to
  // follow.
  if (message == WM_CREATE) return -1;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The result of RegisterClassA is not checked, so several tests can call this with the same name.
void RegisterOnce(const char* name, WNDPROC proc) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = proc;
  windowClass.lpszClassName = name;
  RegisterClassA(&windowClass);
}

// The log is cleared after registering, so it starts with the creation messages; position 10,20
// and size 300x200 are checked in later tests.
HWND MakeWindow(const char* title = "Recorder", void* param = nullptr) {
  RegisterOnce("Recorder", RecordingProc);
  log.clear();
  return CreateWindowExA(0, "Recorder", title, 0, 10, 20, 300, 200, nullptr, nullptr, nullptr, param);
}

// Dispatches until the queue is empty, without blocking.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

std::vector<UINT> Messages() {
  std::vector<UINT> out;
  for (const Received& r : log) out.push_back(r.message);
  return out;
}

TEST(Windows, CreationSendsCreateWithItsParameterThenSize) {
  int param = 0;
  HWND hwnd = MakeWindow("Recorder", &param);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE}));
  EXPECT_EQ(createParam, &param);
  // The last message is WM_SIZE, whose lParam packs width 300 in the low word and height 200 in
  // the high word.
  EXPECT_EQ(log.back().lParam, MAKELPARAM(300, 200));
  EXPECT_TRUE(IsWindow(hwnd));

  log.clear();
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(hwnd));
  // A handle that is already destroyed cannot be destroyed again.
  EXPECT_FALSE(DestroyWindow(hwnd));
}

TEST(Windows, RefusedCreationFailsAndDestroys) {
  RegisterOnce("Refuser", RefusingProc);
  log.clear();
  EXPECT_EQ(CreateWindowExA(0, "Refuser", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST(Windows, FindWindowComparesClassWithoutCaseAndTitleExactly) {
  // The process id makes the title unique to this run.
  const std::string title = "Find-" + std::to_string(::getpid());
  HWND hwnd = MakeWindow(title.c_str());
  EXPECT_EQ(FindWindowA("RECORDER", title.c_str()), hwnd);
  EXPECT_EQ(FindWindowA("recorder", nullptr) != nullptr, true);
  EXPECT_EQ(FindWindowA(nullptr, title.c_str()), hwnd);
  // A title that differs only in case must not match.
  EXPECT_EQ(FindWindowA("Recorder", ("find-" + std::to_string(::getpid())).c_str()), nullptr);
  DestroyWindow(hwnd);
  EXPECT_EQ(FindWindowA("Recorder", title.c_str()), nullptr);
}

LRESULT (*previousProc)(HWND, UINT, WPARAM, LPARAM) = nullptr;
LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Adds one before chaining: 20 becomes 21, RecordingProc doubles it, and the send returns 42.
  if (message == WM_USER + 1) return CallWindowProcA(previousProc, hwnd, message, wParam + 1, lParam);
  return CallWindowProcA(previousProc, hwnd, message, wParam, lParam);
}

TEST(Windows, SubclassingAndUserData) {
  HWND hwnd = MakeWindow();
  previousProc = reinterpret_cast<WNDPROC>(GetWindowLongA(hwnd, GWL_WNDPROC));
  EXPECT_EQ(previousProc, &RecordingProc);
  EXPECT_EQ(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)),
            reinterpret_cast<LONG_PTR>(&RecordingProc));
  EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 20, 0), 42);

  static int data = 0;
  // The old user data is 0, so the 0 return alone cannot tell success from failure; ERROR_SUCCESS
  // in the next check does.
  EXPECT_EQ(SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&data)), 0);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&data)) << "pointer-sized user data";
  DestroyWindow(hwnd);
}

TEST(Windows, PostedMessagesKeepTheirOrderAndQuitComesLast) {
  HWND hwnd = MakeWindow();
  log.clear();
  // Fifty posts, then the quit. GetMessageA returns false on WM_QUIT and leaves it in msg with the
  // code 3 in wParam, and the count of 50 shows the quit came after all of them.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 2, i, 0));
  PostQuitMessage(3);
  MSG msg;
  int count = 0;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    DispatchMessageA(&msg);
    ++count;
  }
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  ASSERT_EQ(count, 50);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(log[i].wParam, static_cast<WPARAM>(i));
  EXPECT_FALSE(PostMessageA(hwnd, WM_COPYDATA, 0, 0)) << "WM_COPYDATA can only be sent";
  DestroyWindow(hwnd);
}

TEST(Windows, SendToAnotherThreadRunsThereWhileTheSenderServesItsOwn) {
  HWND mine = MakeWindow();
  // Atomic because the main thread spins until the other thread has created its window.
  std::atomic<HWND> theirs{nullptr};
  std::thread::id ranOn;
  std::thread other([&] {
    struct Proc {
      static LRESULT Call(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_USER + 5) {
          // Sends back to the first thread, which is blocked in its own SendMessageA.
          const LRESULT doubled = SendMessageA(reinterpret_cast<HWND>(wParam), WM_USER + 1, 21, 0);
          *reinterpret_cast<std::thread::id*>(lParam) = std::this_thread::get_id();
          return doubled + 1;
        }
        if (message == WM_USER + 6) {
          PostQuitMessage(0);
          return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
      }
    };
    RegisterOnce("OtherThread", Proc::Call);
    theirs = CreateWindowExA(0, "OtherThread", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
    DestroyWindow(theirs);
  });
  while (!theirs) std::this_thread::yield();

  // Traced: the other thread sends WM_USER + 1 with 21 back to the main thread, which must serve
  // it while blocked in this send; RecordingProc returns 42, and the other thread adds one, giving
  // 43.
  EXPECT_EQ(SendMessageA(theirs, WM_USER + 5, reinterpret_cast<WPARAM>(mine), reinterpret_cast<LPARAM>(&ranOn)), 43);
  EXPECT_EQ(ranOn, other.get_id());
  EXPECT_FALSE(DestroyWindow(theirs)) << "only the owning thread destroys a window";
  // The posted WM_USER + 6 makes the other thread post its quit, leave its loop and destroy its
  // own window.
  PostMessageA(theirs, WM_USER + 6, 0, 0);
  other.join();
  EXPECT_FALSE(IsWindow(theirs));
  // A send to a destroyed window returns 0.
  EXPECT_EQ(SendMessageA(theirs, WM_USER + 5, 0, 0), 0);
  DestroyWindow(mine);
}

int timerCalls = 0;
void CountingTimer(HWND, UINT, UINT_PTR, DWORD) { ++timerCalls; }

TEST(Windows, TimersTickUntilKilledAndForgedTimerCallsAreIgnored) {
  HWND hwnd = MakeWindow();
  log.clear();
  // Timer 7 fires every 10 ms; the loop stops after three WM_TIMER messages carrying that id.
  ASSERT_NE(SetTimer(hwnd, 7, 10, nullptr), 0u);
  MSG msg;
  int ticks = 0;
  while (ticks < 3 && GetMessageA(&msg, nullptr, 0, 0)) {
    DispatchMessageA(&msg);
    if (msg.message == WM_TIMER && msg.wParam == 7) ++ticks;
  }
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(KillTimer(hwnd, 7));
  // The second kill fails because the timer is already gone.
  EXPECT_FALSE(KillTimer(hwnd, 7));

  timerCalls = 0;
  // A timer without a window runs its callback on dispatch; the returned id is the one to kill.
  const UINT_PTR id = SetTimer(nullptr, 0, 10, CountingTimer);
  while (timerCalls < 2 && GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  EXPECT_EQ(timerCalls, 2);
  KillTimer(nullptr, id);

  // A posted WM_TIMER whose lParam names no live timer calls nothing.
  timerCalls = 0;
  PostMessageA(hwnd, WM_TIMER, 99, reinterpret_cast<LPARAM>(&CountingTimer));
  Pump();
  EXPECT_EQ(timerCalls, 0);
  DestroyWindow(hwnd);
}

// The engine window host: the window procedure the text input line subclasses.
std::vector<std::pair<UINT, WPARAM>> keyLog;
// The host's own procedure, kept so that TextLineProc can forward to it after logging.
WNDPROC engineProc = nullptr;
LRESULT TextLineProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_IME_CHAR) {
    keyLog.emplace_back(message, wParam);
  }
  // Like the text line, this calls TranslateMessage on key messages itself, so the characters made
  // from keys are queued and only reach the log when the queue is pumped.
  if (message == WM_KEYDOWN || message == WM_KEYUP) {
    MSG msg{hwnd, message, wParam, lParam, GetTickCount(), {0, 0}};
    TranslateMessage(&msg);
  }
  return CallWindowProcA(engineProc, hwnd, message, wParam, lParam);
}

// Counts the engine's close callbacks through the context pointer.
int closeRequests = 0;
void CountClose(void* context) { ++*static_cast<int*>(context); }

class EngineWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = WinEngineHost()->CreateEngineWindow("Quorvex", CountClose, &closeRequests);
    ASSERT_NE(hwnd, nullptr);
    // Reset after creation, because this global outlives each test.
    closeRequests = 0;
    keyLog.clear();
  }
  void TearDown() override { WinEngineHost()->DestroyEngineWindow(hwnd); }

  void Key(int vk, bool down, bool repeat = false) { WinEngineHost()->KeyMessage(hwnd, down, vk, repeat); }
  HWND hwnd = nullptr;
};

TEST_F(EngineWindow, CloseAsksTheEngineAndKeepsTheWindow) {
  EXPECT_EQ(FindWindowA("reefcorewindow", "Quorvex"), hwnd);
  // WM_CLOSE reaches the engine through the callback exactly once, while the window stays alive
  // and active.
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  WinEngineHost()->PumpMessages();
  EXPECT_EQ(closeRequests, 1);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(GetActiveWindow(), hwnd);
}

TEST_F(EngineWindow, EachCharacterArrivesExactlyOnce) {
  engineProc = reinterpret_cast<WNDPROC>(GetWindowLongA(hwnd, GWL_WNDPROC));
  ASSERT_EQ(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TextLineProc)),
            reinterpret_cast<LONG_PTR>(engineProc));

  // The 'A' key down adds no WM_CHAR of its own: the only 'a' is the one TextInput delivers.
  Key('A', true);
  WinEngineHost()->TextInput(hwnd, "a");
  Key('A', false);
  // The first character arrives as one WM_IME_CHAR, while the emoji yields no message in the
  // expected list.
  WinEngineHost()->TextInput(hwnd, u8"中😀");  // the emoji is not in code page 936
  Key(VK_BACK, true);
  Key(VK_BACK, true, true);
  Key(VK_RETURN, true);
  Key(VK_ESCAPE, true);
  Key(VK_TAB, true);
  Key(VK_CONTROL, true);
  Key('V', true);
  Key(VK_CONTROL, false);
  Key(VK_LEFT, true);
  WinEngineHost()->PumpMessages();

  // Key messages come first in call order. The queued characters (the control codes for backspace
  // twice, return, escape, tab and Ctrl+V) follow only after PumpMessages, and control, left and
  // 'V' add none of their own.
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, 'A'},        {WM_CHAR, 'a'},          {WM_KEYUP, 'A'},         {WM_IME_CHAR, 0xD6D0},
      {WM_KEYDOWN, VK_BACK},    {WM_KEYDOWN, VK_BACK},   {WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, VK_ESCAPE},
      {WM_KEYDOWN, VK_TAB},     {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'V'},       {WM_KEYUP, VK_CONTROL},
      {WM_KEYDOWN, VK_LEFT},    {WM_CHAR, 0x08},         {WM_CHAR, 0x08},         {WM_CHAR, 0x0D},
      {WM_CHAR, 0x1B},          {WM_CHAR, 0x09},         {WM_CHAR, 0x16},
  };
  EXPECT_EQ(keyLog, expected);
}

// The engine's frame wait: it wakes for a message of its thread (posted from another thread, or a timer
// that falls due), and otherwise sleeps to its deadline.
TEST_F(EngineWindow, TheEnginesWaitWakesForAMessageOfItsThread) {
  using Clock = std::chrono::steady_clock;
  // Milliseconds since the given time point.
  auto waited = [](Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
  };
  WinEngineHost()->PumpMessages();
  Clock::time_point start = Clock::now();
  // Nothing is queued after the pump, so the wait sleeps to its 100 ms deadline and returns false;
  // 99 allows for millisecond truncation.
  EXPECT_FALSE(WinEngineHost()->WaitForMessages(start + std::chrono::milliseconds(100)));
  EXPECT_GE(waited(start), 99);

  // A message posted from another thread after 30 ms must end a 5-second wait well before 2500 ms.
  std::thread poster([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PostMessageA(hwnd, WM_USER + 5, 0, 0);
  });
  start = Clock::now();
  EXPECT_TRUE(WinEngineHost()->WaitForMessages(start + std::chrono::seconds(5)));
  EXPECT_LT(waited(start), 2500);
  poster.join();
  WinEngineHost()->PumpMessages();

  // A 40 ms timer falling due also wakes the wait.
  ASSERT_NE(SetTimer(hwnd, 9, 40, nullptr), 0u);
  start = Clock::now();
  EXPECT_TRUE(WinEngineHost()->WaitForMessages(start + std::chrono::seconds(5)));
  EXPECT_LT(waited(start), 2500);
  KillTimer(hwnd, 9);
  WinEngineHost()->PumpMessages();
}

TEST(Screen, MetricsFollowTheHeadlessSetting) {
  // 1920 x 1080 with a 40-pixel task bar: the start-up computes an available height of 1011.
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  // Traced: 1080 minus the 40-pixel bar leaves 1040, so two fixed frames and the caption together
  // take 29.
  EXPECT_EQ(work.bottom - work.top - 2 * GetSystemMetrics(SM_CYFIXEDFRAME) - GetSystemMetrics(SM_CYCAPTION), 1011);
}

TEST(Screen, WindowRectMovesAndDcsFollowTheWindow) {
  HWND hwnd = MakeWindow();
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(hwnd, &rect));
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  log.clear();
  // SWP_NOSIZE keeps the 300x200 size, so only WM_MOVE is sent.
  ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOP, rect.left, 0, 0, 0, SWP_NOSIZE));
  ASSERT_TRUE(GetWindowRect(hwnd, &rect));
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_EQ(Messages(), std::vector<UINT>{WM_MOVE});

  HDC dc = GetDC(hwnd);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->kind, HDC__::kWindow);
  // A window DC carries the window's 300x200, and the screen DC carries the 1920 width from the
  // test environment's headless setting.
  EXPECT_EQ(dc->width, 300);
  EXPECT_EQ(dc->height, 200);
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(screen->width, 1920);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  DestroyWindow(hwnd);
  // Once the window is destroyed, no DC can be had for it.
  EXPECT_EQ(GetDC(hwnd), nullptr);
}

TEST(Screen, TopmostIsKeptInTheExtendedStyle) {
  HWND hwnd = MakeWindow();
  const auto topmost = [&] { return (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_TRUE(topmost());
  // SWP_NOZORDER makes the HWND_NOTOPMOST request have no effect, so the style keeps topmost.
  ASSERT_TRUE(SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
  EXPECT_TRUE(topmost()) << "no z-order change asked";
  ASSERT_TRUE(SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_FALSE(topmost());
  DestroyWindow(hwnd);
}

// The text input line's clipboard calls.
bool CopyToClipboard(const std::u16string& text) {
  // Allocates room for the text plus a terminator and closes the clipboard even when
  // SetClipboardData fails.
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  auto* units = static_cast<char16_t*>(GlobalLock(block));
  std::copy(text.begin(), text.end(), units);
  units[text.size()] = 0;
  GlobalUnlock(block);
  const bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  CloseClipboard();
  return set;
}

TEST(Clipboard, UnicodeTextRoundTripAndEmpty) {
  ASSERT_TRUE(CopyToClipboard(u"剪贴板 text"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  // The locked block is read as zero-terminated UTF-16.
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(data))), u"剪贴板 text");
  GlobalUnlock(data);
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr) << "closed";
  // Once the clipboard is closed, EmptyClipboard fails.
  EXPECT_FALSE(EmptyClipboard());
}

TEST(MessageBox, HeadlessAnswersAtOnce) {
  struct Case {
    UINT type;
    const char* setting;
    int answer;
  };
  // Without a setting, each box gives its declining answer: OK for MB_OK, No for yes/no, Cancel
  // otherwise. A setting that names one of the box's buttons picks that button.
  const Case cases[] = {
      {MB_OK | MB_ICONHAND, nullptr, IDOK},
      {MB_YESNO, nullptr, IDNO},
      {MB_OKCANCEL, nullptr, IDCANCEL},
      {MB_YESNOCANCEL, nullptr, IDCANCEL},
      {MB_YESNO, "yes", IDYES},
      {MB_YESNO, "ok", IDNO},  // a box without that button keeps the declining answer
      {MB_OKCANCEL, "OK", IDOK},
  };
  for (const Case& c : cases) {
    if (c.setting) {
      ::setenv("WINPORT_MESSAGEBOX_ANSWER", c.setting, 1);
    } else {
      ::unsetenv("WINPORT_MESSAGEBOX_ANSWER");
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "资源加载失败", "提示", c.type), c.answer) << c.type << " " << (c.setting ? c.setting : "");
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find(u8"提示"), std::string::npos) << written;
    EXPECT_NE(written.find(u8"资源加载失败"), std::string::npos) << written;
  }
  ::unsetenv("WINPORT_MESSAGEBOX_ANSWER");
}

unsigned RunThread(void* arg) {
  // The sleep makes the wait below really block before the thread writes 5.
  Sleep(20);
  *static_cast<int*>(arg) = 5;
  return 0;
}

TEST(Threads, BeginWaitAndClose) {
  int value = 0;
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunThread, &value, 0, nullptr));
  ASSERT_NE(thread, nullptr);
  // After WAIT_OBJECT_0 the thread has finished, so its write of 5 can be checked.
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(CloseHandle(thread));
  // The handle is already closed, so a second close fails.
  EXPECT_FALSE(CloseHandle(thread));
}

}  // namespace
