#include "platform/engine/engine_log.h"

#include <cstdio>
#include <vector>

#include "platform/win/path_map.h"

std::string FormatV(const char* format, va_list args) {
  if (!format) return std::string();
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<size_t>(needed));
}

void EngineLog::SetFile(const char* name) {
  std::lock_guard<std::mutex> lock(mutex_);
  name_ = name ? name : "";
  path_ = name_.empty() ? std::string() : ResolveWindowsPath(name_);
  if (path_.empty()) return;
  if (FILE* f = std::fopen(path_.c_str(), "wb")) std::fclose(f);
}

const char* EngineLog::FileName() {
  std::lock_guard<std::mutex> lock(mutex_);
  return name_.c_str();
}

void EngineLog::Write(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (path_.empty()) return;
  FILE* f = std::fopen(path_.c_str(), "ab");
  if (!f) return;
  std::fwrite(line.data(), 1, line.size(), f);
  std::fputc('\n', f);
  std::fclose(f);
}

void EngineLog::Writef(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteV(format, args);
  va_end(args);
}

void EngineLog::WriteV(const char* format, va_list args) { Write(FormatV(format, args)); }
