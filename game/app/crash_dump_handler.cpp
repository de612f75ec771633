/*
 * The first handler constructed registers Filter with the process. On a crash, Filter finds that
 * handler through an atomic global pointer, and WriteDump builds a time-stamped file name next to
 * the program. It may ask first, then writes a normal minidump and ends the process with 128 plus
 * the signal number. The program's folder and name are taken at construction, so the crash path
 * only appends into fixed buffers. Subclasses can change the file name, the extra streams and the
 * error text through the three virtual hooks.
 */
#include "game/app/crash_dump_handler.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/win/winapi.h"

namespace {

// Compare-exchange stores only the first handler constructed, and the destructor clears the
// pointer only when it still points at that same handler.
std::atomic<CrashDumpHandler*> g_handler{nullptr};

// Bounded appends for the crash path, where snprintf is not safe.
class NameBuilder {
 public:
  // size must be at least 1. Characters past size-1 are dropped silently, and the buffer always
  // stays terminated.
  NameBuilder(char* out, size_t size) : out_(out), size_(size) { out_[0] = '\0'; }
  NameBuilder& Text(const char* s) {
    while (*s) Put(*s++);
    return *this;
  }
  // Digits are gathered lowest first and then written in reverse. Number(7, 2) gives "07", while
  // Number(123, 2) gives "123", because width only pads and never cuts.
  NameBuilder& Number(unsigned value, int width) {
    char digits[12];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value);
    for (int pad = n; pad < width; ++pad) Put('0');
    while (n) Put(digits[--n]);
    return *this;
  }

 private:
  void Put(char c) {
    if (used_ + 1 < size_) {
      out_[used_++] = c;
      out_[used_] = '\0';
    }
  }
  char* out_;
  size_t size_;
  size_t used_ = 0;
};

// The crash ends the process with the signal's conventional status, never with success.
UINT CrashExitCode(const EXCEPTION_POINTERS* exception) {
  // Signal 11 gives 139. A null pointer or a signal that is not positive falls back to 128 +
  // SIGABRT.
  return 128u + static_cast<UINT>(exception && exception->signal > 0 ? exception->signal : SIGABRT);
}

}  // namespace

CrashDumpHandler::CrashDumpHandler(bool quiet) {
  CrashDumpHandler* expected = nullptr;
  // A later handler returns here: it keeps its default fields and is never called.
  if (!g_handler.compare_exchange_strong(expected, this)) return;
  quiet_ = quiet;
  TakeProgramPath();
  SetUnhandledExceptionFilter(&CrashDumpHandler::Filter);
}

CrashDumpHandler::~CrashDumpHandler() {
  CrashDumpHandler* self = this;
  g_handler.compare_exchange_strong(self, nullptr);
}

LONG CrashDumpHandler::Filter(EXCEPTION_POINTERS* exception) {
  CrashDumpHandler* handler = g_handler.load();
  // With no handler installed, the exception passes on to whatever handles it next.
  if (!handler) return EXCEPTION_CONTINUE_SEARCH;
  handler->WriteDump(exception);
}

// The program's path is taken once at installation: it does not change, and reading it here keeps the
// crash path free of calls that are unsafe in a signal handler.
void CrashDumpHandler::TakeProgramPath() {
  char path[260] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // Zero means the call failed, and a length equal to the buffer size means the path was cut.
  // Either way the folder and name stay empty, so the dump name has no folder or program part.
  if (length == 0 || length >= sizeof path) return;
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  // Whichever separator comes last is used, so paths with either slash style are split correctly.
  const char* cut = slash > backslash ? slash : backslash;
  if (!cut) return;
  // The folder keeps its trailing separator, and it fits because folderLength is at most length,
  // which is below 260.
  const size_t folderLength = static_cast<size_t>(cut - path) + 1;
  std::memcpy(programFolder_, path, folderLength);
  programFolder_[folderLength] = '\0';
  std::snprintf(programName_, sizeof programName_, "%s", cut + 1);
}

void CrashDumpHandler::BuildDumpFileName() {
  SYSTEMTIME t{};
  GetCrashLocalTime(&t);
  // The name is folder, program name, ".", the date with month and day padded to two digits, a
  // space, the time with each part padded to two digits, and ".dmp".
  NameBuilder(dumpPath_, sizeof dumpPath_)
      .Text(programFolder_).Text(programName_).Text(".")
      .Number(t.wYear, 1).Text("-").Number(t.wMonth, 2).Text("-").Number(t.wDay, 2).Text(" ")
      .Number(t.wHour, 2).Text("-").Number(t.wMinute, 2).Text("-").Number(t.wSecond, 2).Text(".dmp");
}

const void* CrashDumpHandler::GetUserStreams() { return nullptr; }

const char* CrashDumpHandler::GetErrorText() { return ""; }

// Only reached with the prompt switched on, where the message box itself is not signal-safe either.
void CrashDumpHandler::Report(const char* format, const char* path, int error) {
  if (quiet_) return;
  char message[600];
  std::snprintf(message, sizeof message, format, path, error);
  MessageBoxA(nullptr, message, nullptr, MB_OK);
}

LONG CrashDumpHandler::WriteDump(EXCEPTION_POINTERS* exception) {
  exception_ = exception;
  BuildDumpFileName();
  if (!quiet_) {
    char prompt[700];
    std::snprintf(prompt, sizeof prompt,
                  "There was an unexpected error:\n\n%s\nWould you like to save a diagnostic file?\n\nFilename: %s",
                  GetErrorText(), dumpPath_);
    // Any answer other than Yes ends the process without writing a dump.
    if (MessageBoxA(nullptr, prompt, nullptr, MB_YESNO) != IDYES) TerminateProcess(CrashExitCode(exception));
  }
  const int file = CreateDumpFile(dumpPath_);
  if (file < 0) {
    Report("Failed to create dump file '%s' (error %d)", dumpPath_, errno);
    TerminateProcess(CrashExitCode(exception));
  }
  MINIDUMP_EXCEPTION_INFORMATION info{GetCrashingThreadId(), exception_, FALSE};
  // errno is read before the file is closed, so closing cannot change the error that is reported.
  if (!MiniDumpWriteDump(file, MiniDumpNormal, &info, GetUserStreams(), nullptr)) {
    const int error = errno;
    CloseDumpFile(file);
    Report("Failed to save dump file to '%s' (error %d)", dumpPath_, error);
    TerminateProcess(CrashExitCode(exception));
  }
  CloseDumpFile(file);
  TerminateProcess(CrashExitCode(exception));
}
