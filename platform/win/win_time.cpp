/*
 * Provides the millisecond clocks from CLOCK_MONOTONIC, with one optional override read by all of
 * them, plus local time from the real-time clock and sleeping through nanosleep.
 */
#include "platform/win/win_time.h"

#include "platform/win/runtime.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace {

uint64_t MonotonicMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds and nanoseconds folded into one count: 12 s and 345678901 ns give 12345 ms.
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// Taken when the program's static data is set up, which is as early as the process start.
const uint64_t processStartMs = MonotonicMs();

std::atomic<uint64_t (*)()> clockOverride{nullptr};

uint64_t NowMs() {
  uint64_t (*override)() = clockOverride.load();
  return override ? override() : MonotonicMs();
}

}  // namespace

namespace winport {
uint64_t CurrentMilliseconds() { return NowMs(); }
}  // namespace winport

// Keeps the low 32 bits, so it wraps after about 49.7 days.
DWORD timeGetTime() { return static_cast<DWORD>(NowMs()); }

DWORD GetTickCount() { return static_cast<DWORD>(NowMs()); }

long WinClock() {
  uint64_t (*override)() = clockOverride.load();
  if (override) return static_cast<long>(override());
  return static_cast<long>(MonotonicMs() - processStartMs);
}

void SetMillisecondClockForTesting(uint64_t (*nowMs)()) { clockOverride.store(nowMs); }

void GetLocalTime(LPSYSTEMTIME out) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  localtime_r(&now.tv_sec, &local);
  out->wYear = static_cast<WORD>(local.tm_year + 1900);
  out->wMonth = static_cast<WORD>(local.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  out->wDay = static_cast<WORD>(local.tm_mday);
  out->wHour = static_cast<WORD>(local.tm_hour);
  out->wMinute = static_cast<WORD>(local.tm_min);
  // tm_sec can be 60 for a leap second; SYSTEMTIME stops at 59.
  out->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
  out->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

void Sleep(DWORD milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns.
  timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal cuts nanosleep short and leaves the remaining time in left, so the loop sleeps only
  // the rest.
  while (nanosleep(&left, &left) == -1 && errno == EINTR) {
  }
}
