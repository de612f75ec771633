#pragma once
// Threads and critical sections, in the forms the program's start-up and worker use.

#include <mutex>

#include "platform/win/win_kernel.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Starts start(arg) on a new thread; returns its handle (a kernel handle as uintptr_t), 0 on failure.
// stackSize and initFlag must be 0 (default stack, running at once).
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* arg,
                         unsigned initFlag, unsigned* threadId);
// For a thread handle: WAIT_OBJECT_0 once the thread has ended, WAIT_TIMEOUT after milliseconds.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// A recursive lock, as on Windows.
struct CRITICAL_SECTION {
  std::recursive_mutex mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
