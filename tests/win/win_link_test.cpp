// The window-message link between two real processes: the test program and the peer program.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <dirent.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win/window_link.h"
#include "platform/win/winapi.h"
#include "tests/support/shared_block_name.h"
#include "tests/win/win_link_messages.h"
#include "tests/win/win_peer_process.h"
#include "tests/win/win_test_env.h"

namespace {

// Formats a handle's value as eight zero-padded lowercase hex digits, e.g. value 0x1A2B gives
// "00001a2b"; the same text names the peer's argument and the registry and socket files under the
// runtime folder.
std::string Hex(HWND hwnd) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", HandleValue(hwnd));
  return text;
}

// Appends this process's id, e.g. "Storm-4321", so titles and block names differ between test
// processes running at the same time.
std::string UniqueName(const char* stem) { return std::string(stem) + "-" + std::to_string(::getpid()); }

// A window of the test thread that takes the peer's copies.
class LinkWindow {
 public:
  // The counters and lastRaw are static, so every LinkWindow shares them; each construction resets
  // them, and only one window at a time gives meaningful readings.
  LinkWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = "LinkTestWindow";
    RegisterClassA(&windowClass);
    hwnd_ = CreateWindowExA(0, "LinkTestWindow", "LinkTest", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    received = 0;
    corrupt = false;
    // Cleared after the window exists, so any WM_CREATE that creation delivers to Proc is not left
    // in lastRaw for a later test to read.
    lastRaw = RawMessage{};
  }
  ~LinkWindow() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

  // A snapshot of the last message Proc recorded; tests compare its fields with what a raw peer
  // sent.
  struct RawMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    ULONG_PTR dwData = 0;
    std::string data;
  };

  static int received;
  static bool corrupt;
  static RawMessage lastRaw;

 private:
  // Full-size copies are checked against the pattern and answered with sequence plus one (0 and
  // corrupt when damaged); copies of any other size come from RawPeer and are recorded and
  // answered 77; WM_CREATE and user messages are recorded and answered 55.
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (copy->cbData != wintest::kCopyBytes) {
        // lParam is stored as 0 here because it points into this process; the payload is copied
        // into the string byte for byte.
        lastRaw = RawMessage{message, wParam, 0, copy->dwData,
                             std::string(static_cast<const char*>(copy->lpData), copy->cbData)};
        return 77;
      }
      const bool intact = wintest::CheckCopy(*copy);
      corrupt = corrupt || !intact;
      ++received;
      return intact ? wintest::CopyAnswer(copy->dwData) : 0;
    }
    // The distinct answers 77 and 55 let a raw peer tell which branch handled its message.
    if (message >= WM_USER || message == WM_CREATE) {
      lastRaw = RawMessage{message, wParam, lParam, 0, {}};
      return 55;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  HWND hwnd_;
};
int LinkWindow::received = 0;
bool LinkWindow::corrupt = false;
LinkWindow::RawMessage LinkWindow::lastRaw;

// Dispatches the test thread's messages until done() or the time is up.
template <class Done>
bool PumpUntil(Done done, int timeoutMs) {
  // done() is checked before the deadline, so a condition that already holds returns true at once;
  // false means the time ran out first.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  MSG msg;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // PeekMessageA also dispatches sent messages, which a copy from the peer is; when nothing is
    // queued the thread sleeps 1 ms.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&msg);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

// The signals a thread of this process blocks, by its name; empty when no thread has the name.
std::string BlockedSignalsOfThread(const std::string& name) {
  // Each entry of /proc/self/task is one thread; its comm file holds the thread's name, and when
  // several threads match, the last one read decides the result.
  DIR* tasks = ::opendir("/proc/self/task");
  std::string blocked;
  while (dirent* task = tasks ? ::readdir(tasks) : nullptr) {
    const std::string folder = std::string("/proc/self/task/") + task->d_name;
    std::string comm;
    std::getline(std::ifstream(folder + "/comm"), comm);
    if (comm != name) continue;
    std::ifstream status(folder + "/status");
    for (std::string line; std::getline(status, line);) {
      // Keeps the hex mask after "SigBlk:" and its whitespace, e.g. "SigBlk:\t0000000000004002"
      // gives "0000000000004002".
      if (line.rfind("SigBlk:", 0) == 0) blocked = line.substr(line.find_first_not_of(" \t", 7));
    }
  }
  if (tasks) ::closedir(tasks);
  return blocked;
}

// Signal n is bit n-1 of the mask: SIGINT (2) is bit 1 and SIGTERM (15) is bit 14, both set in
// 0x4002. An empty mask would make stoull throw, which is why the test asserts it first.
bool Blocks(const std::string& mask, int signal) {
  return (std::stoull(mask, nullptr, 16) >> (signal - 1) & 1) != 0;
}

// The layer's receiving thread takes none of the program's stop signals: they reach the program's own
// threads, whose handlers then see a Ctrl-C before what follows from it (a child's death by the same one).
TEST(WindowLink, TheReceivingThreadTakesNoStopSignal) {
  // The window is created first, so the receiving thread is looked for while the layer is in use.
  LinkWindow window;
  const std::string mask = BlockedSignalsOfThread(winport::kLinkReceiverThreadName);
  ASSERT_FALSE(mask.empty()) << "the receiving thread runs under its name";
  EXPECT_TRUE(Blocks(mask, SIGINT));
  EXPECT_TRUE(Blocks(mask, SIGTERM));
  sigset_t mine;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &mine);
  EXPECT_FALSE(::sigismember(&mine, SIGINT)) << "the thread that started it keeps its signals";
}

TEST(WindowLink, CopiesSentBothWaysAtOnceCompleteIntact) {
  constexpr int kCount = 2000;
  LinkWindow self;
  wintest::PeerProcess peer({"storm", UniqueName("Storm"), Hex(self.hwnd()), std::to_string(kCount)});
  peer.KillAfter(60000);
  HWND other = peer.ReadyWindow();
  ASSERT_NE(other, nullptr);

  // The go message makes the peer start its own copies, so both processes send while the loop
  // below sends.
  ASSERT_TRUE(PostMessageA(other, wintest::kMsgGo, 0, 0));
  int answered = 0;
  for (int i = 0; i < kCount; ++i) answered += wintest::SendCopy(other, self.hwnd(), static_cast<uint32_t>(i));
  // Whatever copies of the peer were not taken during the sends are dispatched here.
  EXPECT_TRUE(PumpUntil([] { return LinkWindow::received >= kCount; }, 60000));
  peer.Finished();

  EXPECT_EQ(answered, kCount);
  EXPECT_EQ(LinkWindow::received, kCount);
  EXPECT_FALSE(LinkWindow::corrupt);
  EXPECT_EQ(peer.Wait(30000), 0) << "the peer saw a wrong answer or a damaged copy";
}

TEST(WindowLink, PostedMessagesArriveInOrder) {
  constexpr int kCount = 5000;
  wintest::PeerProcess peer({"ordered", UniqueName("Ordered"), std::to_string(kCount)});
  HWND other = peer.ReadyWindow();
  ASSERT_NE(other, nullptr);
  // The peer exits 1 when any wParam breaks the sequence 0, 1, 2, so its exit status reports the
  // order.
  for (int i = 0; i < kCount; ++i) ASSERT_TRUE(PostMessageA(other, wintest::kMsgOrdered, i, 0));
  EXPECT_EQ(peer.Wait(30000), 0);
}

TEST(WindowLink, WindowOfKilledProcessIsGone) {
  const std::string title = UniqueName("KillMe");
  wintest::PeerProcess peer({"serve", title});
  HWND other = peer.ReadyWindow();
  ASSERT_NE(other, nullptr);

  EXPECT_TRUE(IsWindow(other));
  EXPECT_EQ(FindWindowA("winpeer", title.c_str()), other) << "class names compare without regard to case";
  EXPECT_EQ(FindWindowA(nullptr, title.c_str()), other);
  EXPECT_EQ(FindWindowA("WinPeer", (title + "x").c_str()), nullptr);
  // PeerProc passes WM_USER+9 to DefWindowProcA, whose answer is expected to be 0; after the kill
  // the same 0 comes back, so only PostMessageA's false shows the window is gone.
  EXPECT_EQ(SendMessageA(other, WM_USER + 9, 0, 0), 0);

  peer.Kill();  // not reaped yet: a zombie owner counts as dead too
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(other); }, 5000));
  EXPECT_EQ(FindWindowA("WinPeer", title.c_str()), nullptr);
  EXPECT_EQ(SendMessageA(other, WM_USER + 9, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(other, WM_USER + 9, 0, 0));
}

// A peer that takes no messages (here: stopped) holds a plain send for ever; the timed send gives up,
// and the same window answers it again once the peer runs.
TEST(WindowLink, ATimedSendGivesUpOnAPeerThatTakesNoMessages) {
  wintest::PeerProcess peer({"serve", UniqueName("Deaf")});
  HWND other = peer.ReadyWindow();
  ASSERT_NE(other, nullptr);
  // Preset to 1 so that 0 afterwards proves the answer was written.
  DWORD_PTR answer = 1;
  ASSERT_NE(SendMessageTimeoutA(other, WM_USER + 9, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);
  EXPECT_EQ(answer, 0u);

  ASSERT_EQ(::kill(peer.pid(), SIGSTOP), 0);
  // Cleared first so that ERROR_TIMEOUT can only come from the timed send below.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SendMessageTimeoutA(other, WM_USER + 9, 0, 0, SMTO_ABORTIFHUNG, 200, &answer), 0);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  ASSERT_EQ(::kill(peer.pid(), SIGCONT), 0);

  answer = 1;
  EXPECT_NE(SendMessageTimeoutA(other, WM_USER + 9, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);
  EXPECT_EQ(answer, 0u);
}

TEST(WindowLink, SharedBlockWrittenHereIsReadThere) {
  const SharedBlockName block("wintest.block");
  const std::string& name = block.Name();
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, wintest::kBlockBytes,
                                      name.c_str());
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(WinMappedViewSize(view), wintest::kBlockBytes);
  // The pattern the peer checks: byte i is i*7 mod 256, e.g. byte 40 is 280 mod 256 = 24; the peer
  // then writes "answer" at offset 100.
  for (size_t i = 0; i < 100; ++i) view[i] = static_cast<uint8_t>(i * 7);

  // A second create under the same name, even with another size, reports ERROR_ALREADY_EXISTS;
  // only its handle is closed here.
  HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(again);

  wintest::PeerProcess peer({"block", name});
  EXPECT_EQ(peer.Wait(10000), 0);
  EXPECT_EQ(std::memcmp(view + 100, "answer", 6), 0);

  UnmapViewOfFile(view);
  CloseHandle(mapping);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr)
      << "the name goes with the handle that created it";
}

TEST(WindowLink, BlockNamesOutsideTheRuleAreRefused) {
  const std::string tooLong(65, 'a');
  // Each name is refused both when created and when opened, with ERROR_INVALID_NAME on creation.
  for (const char* name : {"", "a/b", "a b", "..\\x", "\xD6\xD0\xCE\xC4", "name\n", tooLong.c_str()}) {
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name), nullptr) << name;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME) << name;
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name), nullptr) << name;
  }
  // Pads the unique name with 'z' to exactly 64 characters, one less than tooLong, using letters,
  // digits, underscore, dot and hyphen.
  const std::string longest = UniqueName("Az09_.-") + std::string(64 - UniqueName("Az09_.-").size(), 'z');
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, longest.c_str());
  EXPECT_NE(mapping, nullptr);
  CloseHandle(mapping);
}

TEST(WindowLink, RegistryIsPrivateAndFollowsTheWindow) {
  LinkWindow self;
  struct stat st;
  ASSERT_EQ(::stat(wintest::RuntimeFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The registry file holds three lines: owner pid, class name and title.
  const std::string registry = wintest::RuntimeFolder() + "/" + Hex(self.hwnd()) + ".win";
  std::ifstream in(registry);
  std::string pid, className, title;
  std::getline(in, pid);
  std::getline(in, className);
  std::getline(in, title);
  EXPECT_EQ(pid, std::to_string(::getpid()));
  EXPECT_EQ(className, "LinkTestWindow");
  EXPECT_EQ(title, "LinkTest");
  // A handle's value above its low 8 bits is the pid of the creating process, e.g. pid 4321 gives
  // HandleValue >> 8 == 4321.
  EXPECT_EQ(HandleValue(self.hwnd()) >> 8, static_cast<uint32_t>(::getpid()));

  DestroyWindow(self.hwnd());
  EXPECT_NE(::access(registry.c_str(), F_OK), 0);
  EXPECT_FALSE(IsWindow(self.hwnd()));
}

// A peer that speaks the documented format with plain sockets.
class RawPeer {
 public:
  explicit RawPeer(HWND target) : fd_(::socket(AF_UNIX, SOCK_SEQPACKET, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = wintest::RuntimeFolder() + "/" + Hex(target) + ".sock";
    // The address is zero-filled and at most size-1 bytes are copied, so sun_path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawPeer() { ::close(fd_); }
  bool connected() const { return connected_; }

  void Send(uint32_t message, uint32_t wParam, uint32_t lParam, uint32_t dwData, uint32_t flags,
            const std::string& data = {}) {
    // A 20-byte header of five little-endian 32-bit fields, e.g. message 0x4A becomes 4A 00 00 00,
    // followed by the payload; each send is one SOCK_SEQPACKET packet, so its length delimits the
    // payload.
    std::string packet(20, '\0');
    const uint32_t fields[5] = {message, wParam, lParam, dwData, flags};
    for (int f = 0; f < 5; ++f) {
      for (int b = 0; b < 4; ++b) packet[f * 4 + b] = static_cast<char>(fields[f] >> (8 * b));
    }
    packet += data;
    ::send(fd_, packet.data(), packet.size(), MSG_NOSIGNAL);
  }

  // The i64 answer of a sent message.
  int64_t Answer() {
    uint8_t bytes[8] = {};
    // A short or failed read returns -1, the same value tests use for no answer yet.
    if (::recv(fd_, bytes, sizeof bytes, 0) != 8) return -1;
    uint64_t value = 0;
    // Rebuilds the little-endian answer with bytes[7] as the most significant byte, e.g. 4D 00 00
    // 00 00 00 00 00 gives 77.
    for (int b = 7; b >= 0; --b) value = value << 8 | bytes[b];
    return static_cast<int64_t>(value);
  }

 private:
  int fd_;
  bool connected_ = false;
};

TEST(WindowLink, AnyPeerCanSpeakTheDocumentedFormat) {
  LinkWindow self;
  RawPeer raw(self.hwnd());
  ASSERT_TRUE(raw.connected());

  std::atomic<int64_t> copyAnswer{-1}, userAnswer{-1}, createAnswer{-1};
  // The raw peer runs on another thread because Proc runs on this one, and only PumpUntil lets the
  // answers come back; the atomics carry them between the two.
  std::thread peer([&] {
    // The five-byte "hello" is not kCopyBytes long, so Proc records it and answers 77.
    raw.Send(WM_COPYDATA, 0x1234, 0, 1, 1, "hello");
    copyAnswer = raw.Answer();
    raw.Send(WM_CREATE, 0, 0x41414141, 0, 1);  // pointers cannot cross: refused, answered 0
    createAnswer = raw.Answer();
    // lParam 0xFFFFFFFE must arrive as -2.
    raw.Send(WM_USER + 5, 7, 0xFFFFFFFE, 0, 1);
    userAnswer = raw.Answer();
  });
  EXPECT_TRUE(PumpUntil([&] { return userAnswer != -1; }, 10000));
  peer.join();

  EXPECT_EQ(copyAnswer, 77);
  EXPECT_EQ(createAnswer, 0);
  EXPECT_EQ(userAnswer, 55);
  EXPECT_EQ(LinkWindow::lastRaw.message, WM_USER + 5u);
  EXPECT_EQ(LinkWindow::lastRaw.wParam, 7u);
  EXPECT_EQ(LinkWindow::lastRaw.lParam, -2) << "lParam is a signed 32-bit value";
}

TEST(WindowLink, CopyDataReachesProcedureWithSenderAndData) {
  LinkWindow self;
  RawPeer raw(self.hwnd());
  ASSERT_TRUE(raw.connected());
  std::atomic<int64_t> answer{-1};
  std::thread peer([&] {
    // The payload starts with a NUL, so its length, not termination, must decide how much reaches
    // Proc.
    raw.Send(WM_COPYDATA, 0xABCD0001, 0, 9, 1, std::string("\0\x01\x02", 3));
    answer = raw.Answer();
  });
  EXPECT_TRUE(PumpUntil([&] { return answer != -1; }, 10000));
  peer.join();
  EXPECT_EQ(answer, 77);
  EXPECT_EQ(LinkWindow::lastRaw.wParam, 0xABCD0001u);
  EXPECT_EQ(LinkWindow::lastRaw.dwData, 9u);
  EXPECT_EQ(LinkWindow::lastRaw.data, std::string("\0\x01\x02", 3));
}

// wParam of WM_COPYDATA is the window passing the data: naming a window of another process than the
// sender's is refused (answered 0, not delivered); naming one of the sender's own is delivered.
TEST(WindowLink, CopyDataInTheNameOfAnotherProcesssWindowIsRefused) {
  LinkWindow self;
  wintest::PeerProcess owner({"serve", UniqueName("Owner")});
  HWND other = owner.ReadyWindow();
  ASSERT_NE(other, nullptr);
  RawPeer raw(self.hwnd());
  ASSERT_TRUE(raw.connected());
  // The refused window comes first: lastRaw is still cleared from the constructor, so message 0
  // shows nothing was delivered before the delivered case sets it.
  for (HWND named : {other, self.hwnd()}) {
    std::atomic<int64_t> answer{-1};
    std::thread sender([&] {
      raw.Send(WM_COPYDATA, HandleValue(named), 0, 9, 1, "x");
      answer = raw.Answer();
    });
    EXPECT_TRUE(PumpUntil([&] { return answer != -1; }, 10000));
    sender.join();
    const bool delivered = named == self.hwnd();
    EXPECT_EQ(answer, delivered ? 77 : 0);
    EXPECT_EQ(LinkWindow::lastRaw.message, delivered ? static_cast<UINT>(WM_COPYDATA) : 0u);
  }
  // WM_CLOSE makes the peer post quit with 0, so its exit status is 0.
  PostMessageA(other, WM_CLOSE, 0, 0);
  EXPECT_EQ(owner.Wait(10000), 0);
}

}  // namespace
