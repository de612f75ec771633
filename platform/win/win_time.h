#pragma once
// Clocks. timeGetTime and GetTickCount are one monotonic millisecond clock that wraps at 32 bits.
// WinClock is the run time's clock() as it counts on Windows: wall-clock milliseconds since the
// process started (Linux's clock() counts CPU time and is not used).

#include "platform/win/wintypes.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

DWORD timeGetTime();
DWORD GetTickCount();
void GetLocalTime(LPSYSTEMTIME time);
void Sleep(DWORD milliseconds);

// Clock ticks of WinClock per second.
constexpr long WIN_CLOCKS_PER_SEC = 1000;
long WinClock();

// Test seam: while set, the function gives the milliseconds of the monotonic clock: timeGetTime and
// GetTickCount return its low 32 bits and WinClock returns it as is (the process started at 0).
// nullptr restores the real clock.
void SetMillisecondClockForTesting(uint64_t (*nowMs)());
