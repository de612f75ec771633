#pragma once
// The paths that test programs take from the build (target_path_definitions in cmake/Subdirectories.cmake)
// come relative to the folder of the program: no path of the clone is compiled in, so the compiler cache
// serves any clone of the same sources.

#include <unistd.h>

#include <filesystem>
#include <string>

// `relative` taken from the folder that holds the running program.
inline std::string FromProgramFolder(const char* relative) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
  if (length <= 0 || static_cast<size_t>(length) == sizeof self) return relative;
  const std::filesystem::path program(std::string(self, static_cast<size_t>(length)));
  return (program.parent_path() / relative).lexically_normal().string();
}
