#pragma once
// The engine's log file (HGE_LOGFILE): one line per entry, appended, safe to write from several threads.
// A line that cannot be written whole (the disk full, the file-size limit reached) is left out and
// counted; the log never holds part of a line.
// The log is UTF-8 text: lines are given in UTF-8 (the game's code page 936 texts and file names converted
// by the caller), and a byte that is not UTF-8 is written as U+FFFD, so that no line is lost to it.

#include <cstdarg>
#include <mutex>
#include <string>

class EngineLog {
 public:
  // Names the log file (relative to the current folder) and empties it; an empty name turns logging off.
  void SetFile(const char* name);
  // The name as it was set; valid until the next SetFile.
  const char* FileName();

  void Write(const std::string& line);
  void Writef(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The lines left out since the program started.
  size_t DroppedLines();

 private:
  std::mutex mutex_;
  std::string name_;
  std::string path_;
  size_t dropped_ = 0;
};

// printf-style formatting into a string.
std::string FormatV(const char* format, va_list args);
