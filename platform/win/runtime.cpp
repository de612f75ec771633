/*
 * Process-wide helpers of the window layer. RuntimeFolder picks its folder from the environment on
 * first use, makes it private to the user and caches the result, an empty string included, for the
 * life of the process. The other helpers read the environment, SDL's state or /proc on each call.
 */
#include "platform/win/runtime.h"

#include <SDL.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/win/win_text.h"

namespace winport {
namespace {

std::string ChooseRuntimeFolder() {
  const char* explicitFolder = std::getenv("WINPORT_DIR");
  if (explicitFolder && *explicitFolder) return explicitFolder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/winport";
  return "/tmp/winport-" + std::to_string(static_cast<unsigned long>(getuid()));
}

// A folder of ours that nobody else can enter: made with 0700, or found as a real folder (not a link)
// owned by us, tightened to 0700.
bool MakePrivateFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);
  struct stat st;
  // A failed mkdir is not checked, because the folder may already exist. lstat then refuses a
  // symbolic link, a non-folder or a folder owned by someone else.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  // The mode is changed only when group or other bits are set, so a folder that is already 0700 is
  // left alone.
  if ((st.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

const std::string& RuntimeFolder() {
  // The static initialiser runs once, even with several threads; a failure is remembered as an
  // empty folder and not retried.
  static const std::string folder = [] {
    const std::string path = ChooseRuntimeFolder();
    return MakePrivateFolder(path) ? path : std::string();
  }();
  return folder;
}

bool IsHeadless() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (::strcasecmp(driver, "offscreen") == 0 || ::strcasecmp(driver, "dummy") == 0)) return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return !(display && *display) && !(wayland && *wayland);
}

bool EnsureSdlVideo() {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  // The lock keeps two threads from initialising the video subsystem at the same time.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

HMODULE ProgramModule() { return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000)); }

// A null module counts as the program's own module.
bool IsProgramModule(HMODULE module) { return module == nullptr || module == ProgramModule(); }

std::string ProgramPath() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the length it returns builds the string; -1 or 0 gives
  // an empty path.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string ToWindowsPath(const std::string& linuxPath) {
  std::string out = linuxPath;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

}  // namespace winport
