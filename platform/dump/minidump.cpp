/*
 * Stands in for the Windows crash-report calls on Linux. The first SetUnhandledExceptionFilter
 * call installs handlers for the fatal signals and for std::terminate. Each handler packs the
 * signal, its siginfo, the ucontext and any exception text into EXCEPTION_POINTERS and passes them
 * to the filter held in g_filter. That filter can then call CreateDumpFile, MiniDumpWriteDump,
 * CloseDumpFile and TerminateProcess. If the filter returns, a signal takes its default action and
 * a terminate aborts. Line builds each text line in a fixed stack buffer, and the local time comes
 * from a zone offset read at install time.
 */
#include "platform/dump/minidump.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <exception>

namespace {

// The signals sent to OnFatalSignal; SIGABRT also stands for an unhandled C++ exception, which
// OnTerminate reports under that number.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// Alternate signal stack size, so a handler can still run on the installing thread after its own
// stack has overflowed.
constexpr size_t kAltStackSize = 64 * 1024;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
// Set by the first thread to enter RunFilter and never cleared, so every later crashing thread
// parks in pause().
std::atomic<bool> g_crashing{false};
// The zone's tm_gmtoff in seconds east of UTC, read at install time because tzset and localtime_r
// are not async-signal-safe; GetCrashLocalTime adds it.
std::atomic<long long> g_utcOffsetSeconds{0};

void TakeZoneOffset() {
  ::tzset();
  const time_t now = ::time(nullptr);
  tm local{};
  // If localtime_r fails the offset stays 0 and crash times come out in UTC.
  if (::localtime_r(&now, &local)) g_utcOffsetSeconds = local.tm_gmtoff;
}

// Appends text to a fixed buffer without allocation.
class Line {
 public:
  // Text past the 512-byte buffer is dropped silently, so a long description is truncated rather
  // than overflowing.
  Line& Text(const char* s) {
    while (*s && used_ < sizeof buffer_) buffer_[used_++] = *s++;
    return *this;
  }
  Line& Dec(long long v) {
    char digits[24];
    int n = 0;
    // Negates in unsigned arithmetic so the most negative value also works; v = -42 gives u = 42,
    // stored as '2','4' lowest first, then '-' and "42" are emitted.
    unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    if (v < 0) Text("-");
    while (n) Put(digits[--n]);
    return *this;
  }
  Line& Hex(unsigned long long v) {
    Text("0x");
    // Always 16 digits from the highest nibble down, leading zeros kept: 255 gives
    // 0x00000000000000ff.
    for (int shift = 60; shift >= 0; shift -= 4) Put("0123456789abcdef"[(v >> shift) & 0xF]);
    return *this;
  }
  // Appends the newline (lost if the buffer is full), then loops because write may be partial or
  // interrupted; the buffer is reset only on success.
  bool WriteTo(int fd) {
    Put('\n');
    size_t done = 0;
    while (done < used_) {
      const ssize_t n = ::write(fd, buffer_ + done, used_ - done);
      if (n < 0 && errno == EINTR) continue;
      // A zero-byte write counts as failure, so the loop cannot spin forever.
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    used_ = 0;
    return true;
  }

 private:
  void Put(char c) {
    if (used_ < sizeof buffer_) buffer_[used_++] = c;
  }
  char buffer_[512];
  size_t used_ = 0;
};

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGSYS: return "SIGSYS";
    case SIGTRAP: return "SIGTRAP";
    default: return "signal";
  }
}

bool WriteRegisters(int fd, const void* context) {
  // OnTerminate passes a null context because it has no ucontext.
  if (!context) return Line().Text("registers: not available").WriteTo(fd);
#if defined(__x86_64__)
  const auto* uc = static_cast<const ucontext_t*>(context);
  static const struct {
    const char* name;
    int index;
  } kRegisters[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX}, {"rbx", REG_RBX},
                    {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"r8", REG_R8},
                    {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13},
                    {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL}};
  bool ok = Line().Text("registers:").WriteTo(fd);
  // The write comes before `&& ok`, so every register is still written after a failed one while
  // the failure is remembered.
  for (const auto& r : kRegisters)
    ok = Line().Text("  ").Text(r.name).Text(" ").Hex(static_cast<unsigned long long>(uc->uc_mcontext.gregs[r.index])).WriteTo(fd) && ok;
  return ok;
#else
  return Line().Text("registers: not recorded on this architecture").WriteTo(fd);
#endif
}

bool WriteBacktrace(int fd) {
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  // backtrace_symbols_fd writes straight to fd without malloc but reports no error, so the section
  // counts as written once its header is.
  if (!Line().Text("backtrace:").WriteTo(fd)) return false;
  ::backtrace_symbols_fd(frames, count, fd);
  return true;
}

bool WriteMemoryMap(int fd) {
  if (!Line().Text("memory map:").WriteTo(fd)) return false;
  // Copied in 4 KiB chunks, so no whole-file buffer is needed; a short write marks failure but
  // copying goes on.
  const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return Line().Text("  not available").WriteTo(fd);
  char chunk[4096];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(maps, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (::write(fd, chunk, static_cast<size_t>(n)) != n) ok = false;
  }
  ::close(maps);
  return ok;
}

void RunFilter(int signal, const siginfo_t* info, const void* context, const char* description) {
  // A null filter, never set or cleared by a later call, leaves the crash to the callers' default
  // path.
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
  if (!filter) return;
  // One crash report at a time: a second crashing thread waits for the first to end the process.
  if (g_crashing.exchange(true)) {
    for (;;) ::pause();
  }
  EXCEPTION_POINTERS exception{signal, info, context, description};
  filter(&exception);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  RunFilter(signal, info, context, nullptr);
  // The filter let it pass (or returned): the default action ends the process.
  struct sigaction dfl{};
  // The handled signal stays blocked while this handler runs, so the raised one stays pending and
  // arrives with the default action once the handler returns.
  dfl.sa_handler = SIG_DFL;
  ::sigaction(signal, &dfl, nullptr);
  ::raise(signal);
}

void OnTerminate() {
  const char* description = "unhandled exception";
  // Rethrowing the current exception is how its what() is read; exceptions not derived from
  // std::exception keep the generic text.
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      description = e.what();
    } catch (...) {
    }
  }
  RunFilter(SIGABRT, nullptr, nullptr, description);
  std::abort();
}

void InstallAltStack() {
  // Static so it outlives the call; sigaltstack registers it only for the calling thread.
  static char altStack[kAltStackSize];
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  ::sigaltstack(&ss, nullptr);
}

void InstallHandlers() {
  void* warm[1];
  ::backtrace(warm, 1);  // loads the unwinder now, not inside a signal handler
  TakeZoneOffset();
  InstallAltStack();
  struct sigaction sa{};
  sa.sa_sigaction = OnFatalSignal;
  // SA_ONSTACK uses the alternate stack where the thread has one; the empty mask blocks only the
  // handled signal itself during the handler.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int s : kFatalSignals) ::sigaction(s, &sa, nullptr);
  std::set_terminate(OnTerminate);
}

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  static std::atomic<bool> installed{false};
  // Handlers go in once, on the first call; later calls only swap the filter, and passing null
  // sends crashes back to the default actions.
  if (!installed.exchange(true)) InstallHandlers();
  return g_filter.exchange(filter);
}

int CreateDumpFile(const char* path) {
  char local[1024];
  size_t n = 0;
  for (; path[n] != '\0'; ++n) {
    if (n + 1 >= sizeof local) {
      errno = ENAMETOOLONG;
      return -1;
    }
    // Backslashes become slashes, so dumps\crash.txt opens dumps/crash.txt; a path of 1024 or more
    // characters fails with ENAMETOOLONG, since room for the terminator is needed.
    local[n] = path[n] == '\\' ? '/' : path[n];
  }
  local[n] = '\0';
  return ::open(local, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

// The type, user streams and callback are ignored; the backtrace and memory map are written even
// without exception information.
BOOL MiniDumpWriteDump(int file, MINIDUMP_TYPE, const MINIDUMP_EXCEPTION_INFORMATION* exception,
                       const void*, const void*) {
  if (file < 0) return FALSE;
  bool ok = Line().Text("crash dump of process ").Dec(::getpid()).WriteTo(file);
  if (exception && exception->ExceptionPointers) {
    const EXCEPTION_POINTERS& e = *exception->ExceptionPointers;
    ok = Line().Text("thread: ").Dec(exception->ThreadId).WriteTo(file) && ok;
    ok = Line().Text("signal: ").Dec(e.signal).Text(" ").Text(SignalName(e.signal)).WriteTo(file) && ok;
    // info is null for an unhandled C++ exception, so the code and address lines are skipped.
    if (e.info) {
      ok = Line().Text("code: ").Dec(e.info->si_code).WriteTo(file) && ok;
      ok = Line().Text("address: ").Hex(reinterpret_cast<unsigned long long>(e.info->si_addr)).WriteTo(file) && ok;
    }
    if (e.description) ok = Line().Text("exception: ").Text(e.description).WriteTo(file) && ok;
    ok = WriteRegisters(file, e.context) && ok;
  }
  ok = WriteBacktrace(file) && ok;
  ok = WriteMemoryMap(file) && ok;
  return ok ? TRUE : FALSE;
}

void CloseDumpFile(int file) {
  if (file >= 0) ::close(file);
}

void TerminateProcess(UINT exitCode) { ::_exit(static_cast<int>(exitCode)); }

DWORD GetCrashingThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

void GetCrashLocalTime(SYSTEMTIME* out) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Uses only clock_gettime, which is async-signal-safe, plus the stored offset.
  const long long local = static_cast<long long>(now.tv_sec) + g_utcOffsetSeconds.load();
  long long days = local / 86400;
  long long seconds = local % 86400;
  // % truncates toward zero, so this turns it into floor division: local = -1 gives days -1 and
  // seconds 86399.
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2);
  out->wYear = static_cast<WORD>(year);
  out->wMonth = static_cast<WORD>(month);
  // Day 0 was a Thursday: (0 + 11) % 7 = 4 with Sunday as 0; the +11 keeps negative days right,
  // e.g. days = -1 gives 3.
  out->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);
  out->wDay = static_cast<WORD>(day);
  out->wHour = static_cast<WORD>(seconds / 3600);
  out->wMinute = static_cast<WORD>(seconds / 60 % 60);
  out->wSecond = static_cast<WORD>(seconds % 60);
  out->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}
