#pragma once
// Crash reports on Linux in place of the unhandled-exception filter and the minidump writer: fatal
// signals and unhandled C++ exceptions on any thread reach the installed filter, and the dump writer
// puts the signal, the faulting address, the registers, a backtrace of the crashing thread and the
// memory map into a text file. Everything on the crash path is async-signal-safe.

#include <csignal>

#include "platform/win/win_time.h"
#include "platform/win/wintypes.h"

struct EXCEPTION_POINTERS {
  int signal;               // the fatal signal (SIGABRT for an unhandled C++ exception)
  const siginfo_t* info;    // null for an unhandled C++ exception
  const void* context;      // the crashing thread's ucontext_t, or null
  const char* description;  // the exception's what(), or null
};

typedef LONG (*LPTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* exception);

enum : LONG {
  EXCEPTION_CONTINUE_SEARCH = 0,
  EXCEPTION_EXECUTE_HANDLER = 1,
};

// Installs filter for fatal signals and std::terminate; returns the previous filter. The filter of a
// signal that it lets pass (EXCEPTION_CONTINUE_SEARCH) is followed by the signal's default action.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

enum MINIDUMP_TYPE { MiniDumpNormal = 0 };

struct MINIDUMP_EXCEPTION_INFORMATION {
  DWORD ThreadId;
  EXCEPTION_POINTERS* ExceptionPointers;
  BOOL ClientPointers;
};

// A crash-path file under a Windows-style name (backslashes as folder separators): CREATE_ALWAYS
// semantics, mode 0600. Returns -1 on failure (errno kept).
int CreateDumpFile(const char* path);
// Writes the dump into the open file descriptor. FALSE on a write error.
BOOL MiniDumpWriteDump(int file, MINIDUMP_TYPE type,
                       const MINIDUMP_EXCEPTION_INFORMATION* exception, const void* userStreams,
                       const void* callback);
void CloseDumpFile(int file);
// Ends the process at once with the exit code, running no destructors or handlers.
[[noreturn]] void TerminateProcess(UINT exitCode);
// The calling thread's id, for the exception information.
DWORD GetCrashingThreadId();
// The local time, safe inside a signal handler (the zone's offset is taken when the filter is installed).
void GetCrashLocalTime(SYSTEMTIME* time);
