#pragma once
// Catches every fatal signal and unhandled exception of the process, writes a dump file next to the
// program and ends the process with a non-zero exit code.

#include "platform/dump/minidump.h"

class CrashDumpHandler {
 public:
  // The first handler constructed is installed; later ones change nothing.
  explicit CrashDumpHandler(bool quiet);
  virtual ~CrashDumpHandler();
  CrashDumpHandler(const CrashDumpHandler&) = delete;
  CrashDumpHandler& operator=(const CrashDumpHandler&) = delete;

  static LONG Filter(EXCEPTION_POINTERS* exception);
  [[noreturn]] LONG WriteDump(EXCEPTION_POINTERS* exception);

  const char* DumpPath() const { return dumpPath_; }

 protected:
  virtual void BuildDumpFileName();
  virtual const void* GetUserStreams();
  virtual const char* GetErrorText();

 private:
  void TakeProgramPath();
  void Report(const char* format, const char* path, int error);

  EXCEPTION_POINTERS* exception_ = nullptr;
  char dumpPath_[260] = {};
  char programFolder_[260] = {};
  char programName_[260] = {};
  bool quiet_ = false;
};
