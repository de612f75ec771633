#pragma once
// Every test program of the window layer runs in a runtime folder of its own (made 0755 here, so the
// layer has to tighten it) and with a fixed headless screen, set before the layer reads either.

#include <stdlib.h>
#include <unistd.h>

#include <ftw.h>
#include <string>

namespace wintest {

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

inline const std::string& RuntimeFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/winport-test-XXXXXX";
    std::string made = ::mkdtemp(pattern) ? pattern : "";
    ::chmod(made.c_str(), 0755);
    ::setenv("WINPORT_DIR", made.c_str(), 1);
    ::setenv("WINPORT_SCREEN", "1920x1080", 1);
    ::unsetenv("WINPORT_WORKAREA");
    ::unsetenv("WINPORT_MESSAGEBOX_ANSWER");
    static const pid_t owner = ::getpid();
    ::atexit([] {
      if (::getpid() == owner) ::nftw(RuntimeFolder().c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    });
    return made;
  }();
  return folder;
}

// Set up during static initialisation of the test program.
inline const bool kEnvironmentReady = !RuntimeFolder().empty();

}  // namespace wintest
