#pragma once
// Every test program of the window layer runs in a runtime folder of its own (made 0755 here, so the
// layer has to tighten it) and with a fixed headless screen, set before the layer reads either.

#include <stdlib.h>
#include <unistd.h>

#include <ftw.h>
#include <string>

namespace wintest {

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// The folder's name lives in static storage that is never destroyed: the exit handler that removes the
// folder runs after the program's static objects are gone.
inline std::string RuntimeFolder() {
  static char folder[] = "/tmp/winport-test-XXXXXX";
  static const bool made = [] {
    if (!::mkdtemp(folder)) {
      folder[0] = '\0';
      return false;
    }
    ::chmod(folder, 0755);
    ::setenv("WINPORT_DIR", folder, 1);
    ::setenv("WINPORT_SCREEN", "1920x1080", 1);
    ::unsetenv("WINPORT_WORKAREA");
    ::unsetenv("WINPORT_MESSAGEBOX_ANSWER");
    static const pid_t owner = ::getpid();
    ::atexit([] {
      if (::getpid() == owner) ::nftw(folder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    });
    return true;
  }();
  return made ? folder : "";
}

// Set up during static initialisation of the test program.
inline const bool kEnvironmentReady = !RuntimeFolder().empty();

}  // namespace wintest
