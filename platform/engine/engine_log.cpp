/*
 * Appends formatted lines to a log file, one open-write-close per line under a mutex, so that
 * lines from different threads never interleave. SetFile empties the file and fixes its path;
 * Write turns the text into valid UTF-8, appends it and counts the line as dropped when it does
 * not get in whole.
 */
#include "platform/engine/engine_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/win/path_map.h"
#include "platform/win/text_convert.h"

std::string FormatV(const char* format, va_list args) {
  if (!format) return std::string();
  va_list copy;
  // Measuring consumes a va_list, so it works on a copy and args stays intact for the second pass.
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // An empty result or a formatting error both give an empty line.
  if (needed <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<size_t>(needed));
}

void EngineLog::SetFile(const char* name) {
  std::lock_guard<std::mutex> lock(mutex_);
  name_ = name ? name : "";
  // When the name is empty or resolves to nothing, the path stays empty and Write ignores every
  // line.
  path_ = name_.empty() ? std::string() : ResolveWindowsPath(name_);
  if (path_.empty()) return;
  // Opening for writing empties the file; a failure here leaves logging on, and later lines that
  // cannot be appended are counted as dropped.
  if (FILE* f = std::fopen(path_.c_str(), "wb")) std::fclose(f);
}

const char* EngineLog::FileName() {
  std::lock_guard<std::mutex> lock(mutex_);
  return name_.c_str();
}

namespace {

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // A write that puts nothing counts as a failure, so the loop cannot spin forever.
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// Appends the line whole or not at all: a part written before the failure is cut off again.
bool AppendLine(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // The end before writing, where a partial line is cut back to.
  const off_t end = ::lseek(fd, 0, SEEK_END);
  const bool whole = WriteAll(fd, line + '\n');
  if (!whole && end >= 0) {
    const int cut = ::ftruncate(fd, end);  // nothing more can be done when this fails too
    static_cast<void>(cut);
  }
  // A failed close also counts the line as dropped.
  return ::close(fd) == 0 && whole;
}

}  // namespace

void EngineLog::Write(const std::string& line) {
  // Converted before taking the lock, so the lock is held only for the file work.
  const std::string text = winport::ValidUtf8(line);
  std::lock_guard<std::mutex> lock(mutex_);
  if (path_.empty()) return;
  if (!AppendLine(path_, text)) ++dropped_;
}

size_t EngineLog::DroppedLines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

void EngineLog::Writef(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = FormatV(format, args);
  va_end(args);
  Write(line);
}
