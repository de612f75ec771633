/*
 * Maps the run time's wide-character file calls onto POSIX. Each UTF-16 Windows-style path is
 * converted to UTF-8 and resolved to a Linux path before the system call, and errno comes from
 * that call.
 */
#include "platform/win/crt_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win/path_map.h"
#include "platform/win/text_convert.h"

namespace {

std::string LinuxPath(const char16_t* path) { return ResolveWindowsPath(winport::Utf8FromUtf16(path)); }

}  // namespace

int _wremove(const char16_t* path) {
  if (!path) {
    errno = EINVAL;
    return -1;
  }
  return ::unlink(LinuxPath(path).c_str()) == 0 ? 0 : -1;
}

FILE* _wfopen(const char16_t* path, const char16_t* mode) {
  if (!path || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  return std::fopen(LinuxPath(path).c_str(), winport::Utf8FromUtf16(mode).c_str());
}

int _wopen(const char16_t* path, int flags, int permission) {
  if (!path) {
    errno = EINVAL;
    return -1;
  }
  // With O_CLOEXEC the descriptor is not inherited across exec; with O_NOFOLLOW, a symbolic link
  // as the last path component makes the open fail.
  int posix = O_CLOEXEC | O_NOFOLLOW;
  // _O_RDWR is tested before _O_WRONLY, and _O_BINARY has no POSIX counterpart and is dropped.
  posix |= (flags & _O_RDWR) ? O_RDWR : (flags & _O_WRONLY) ? O_WRONLY : O_RDONLY;
  if (flags & _O_CREAT) posix |= O_CREAT;
  if (flags & _O_TRUNC) posix |= O_TRUNC;
  if (flags & _O_EXCL) posix |= O_EXCL;
  // Only the owner's read and write bits are mapped, so the default permission gives 0600 before
  // the umask applies.
  const mode_t mode = ((permission & _S_IREAD) ? S_IRUSR : 0) | ((permission & _S_IWRITE) ? S_IWUSR : 0);
  return ::open(LinuxPath(path).c_str(), posix, mode);
}

int _close(int fd) { return ::close(fd); }
