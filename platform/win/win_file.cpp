/*
 * Implements the Windows file calls over POSIX. Each name goes through ResolveWindowsPath, each
 * errno becomes a last-error code, and results are copied out by the Windows buffer rules:
 * CopyOrNeed for the folder queries, CopyCut for the module name. A file search reads, filters and
 * sorts the whole folder inside FindFirstFile and keeps that list in a FileSearch kernel object,
 * so FindNextFile only steps through it. An open file is a FileObject that owns its descriptor.
 * Both kinds live in the handle table until CloseHandle. The temporary and Windows folders are
 * made at most once per process and cached in function statics.
 */
#include "platform/win/win_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/kernel_object.h"
#include "platform/win/runtime.h"

namespace {

// WindowsFolder links this file as fonts\SIMSUN.TTC; symlink does not check its target, so the
// link is made even where the file is absent.
constexpr const char* kSongCollection = "/usr/share/fonts/truetype/arphic/uming.ttc";

// Copies text and its terminator when it fits: the length without terminator; otherwise the size
// needed with it. The rule of GetCurrentDirectoryA, GetTempPathA and GetWindowsDirectoryA.
template <class Unit>
DWORD CopyOrNeed(const std::basic_string<Unit>& text, Unit* buffer, DWORD size) {
  // A null buffer always asks for the size. Example: "\tmp" is 4 units; with size 4 nothing is
  // written and 5 is returned, and with size 5 it is copied and 4 is returned.
  if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

// Copies text cut to the buffer (always terminated): GetModuleFileName's rule.
template <class Unit>
DWORD CopyCut(const std::basic_string<Unit>& text, Unit* buffer, DWORD size) {
  // With no room even for a terminator, nothing is written and 0 is returned.
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Too long: size-1 units and a terminator are written and size itself is returned, so a return
  // equal to size means a cut name. Example: 10 units into size 4 writes 3 and returns 4.
  if (text.size() + 1 > size) {
    std::copy(text.begin(), text.begin() + (size - 1), buffer);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  // The error is cleared on success, so callers can tell a cut name from a whole one by
  // GetLastError.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(text.size());
}

// The private temporary folder, removed at exit by the process that made it.
class TempFolder {
 public:
  // The object is made on first use and never deleted, so the path stays valid for RemoveAtExit
  // and for callers late in exit. If mkdtemp failed, the path is empty and callers report
  // ERROR_PATH_NOT_FOUND.
  static const std::string& Path() {
    static TempFolder* folder = new TempFolder;
    return folder->path_;
  }

 private:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's and creates the folder with mode 0700.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/winport-tmp-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data())) {
      path_ = buffer.data();
      // A child made by fork inherits the atexit handler, so RemoveAtExit compares this pid and
      // leaves the parent's folder alone.
      creator_ = ::getpid();
      std::atexit(RemoveAtExit);
    }
  }

  // Each entry's removal is attempted; returning 0 keeps the walk going after a failed remove.
  static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    return 0;
  }

  static void RemoveAtExit() {
    const std::string& path = Path();
    // FTW_DEPTH visits a folder's contents before the folder, so each folder is empty when
    // removed. FTW_PHYS removes symbolic links themselves instead of following them.
    if (!path.empty() && creator_ == ::getpid()) ::nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }

  std::string path_;
  static pid_t creator_;
};
pid_t TempFolder::creator_ = 0;

std::string WindowsFolder() {
  // Built once: the environment variable wins, else a "windows" folder in the runtime folder, else
  // in the temporary folder. mkdir and symlink results are ignored, so entries left from an
  // earlier run are kept. The result is empty when there is no base.
  static const std::string folder = [] {
    const char* configured = std::getenv("WINPORT_WINDOWS_DIR");
    if (configured && *configured) return std::string(configured);
    const std::string& runtime = winport::RuntimeFolder();
    const std::string base = runtime.empty() ? TempFolder::Path() : runtime;
    if (base.empty()) return std::string();
    const std::string windows = base + "/windows";
    ::mkdir(windows.c_str(), 0700);
    ::mkdir((windows + "/fonts").c_str(), 0700);
    ::symlink(kSongCollection, (windows + "/fonts/SIMSUN.TTC").c_str());
    return windows;
  }();
  return folder;
}

// Windows file times count 100 ns from 1601.
FILETIME ToFileTime(const timespec& time) {
  // 11644473600 seconds separate 1601 from the Unix epoch of 1970. Example: tv_sec 0 and tv_nsec 0
  // give 116444736000000000 ticks.
  const uint64_t ticks = (static_cast<uint64_t>(time.tv_sec) + 11644473600ull) * 10000000ull +
                         static_cast<uint64_t>(time.tv_nsec) / 100u;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// '*' any run, '?' one byte; letters without regard to case.
bool MatchesPattern(const char* pattern, const char* name) {
  // Backtracks to the last '*': on a mismatch the star takes one more name byte and matching
  // resumes after it. Example: "*.txt" against "a.b.txt" fails at 'a', then at "b.txt", and
  // matches once the star has taken "a.b".
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || (*pattern && LowerAscii(*pattern) == LowerAscii(*name))) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

struct FoundEntry {
  std::string name;
  struct stat st;
};

// Holds the matched entries taken when the search started. Next hands them out in order and
// returns null after the last. The vector is never changed, so returned pointers stay valid while
// the handle is open.
class FileSearch : public winport::KernelObject {
 public:
  explicit FileSearch(std::vector<FoundEntry> entries) : entries_(std::move(entries)) {}
  const FoundEntry* Next() { return next_ < entries_.size() ? &entries_[next_++] : nullptr; }

 private:
  std::vector<FoundEntry> entries_;
  size_t next_ = 0;
};

std::vector<FoundEntry> Search(const std::string& windowsPattern) {
  // Splits at the last separator and keeps it on the folder part. Example: "\data\*.png" gives
  // folder "\data\" and pattern "*.png"; with no separator the current folder is searched.
  const size_t cut = windowsPattern.find_last_of("\\/");
  const std::string folderName = cut == std::string::npos ? std::string() : windowsPattern.substr(0, cut + 1);
  std::string filePattern = cut == std::string::npos ? windowsPattern : windowsPattern.substr(cut + 1);
  // "*.*" is taken as "*", so names without a dot match as well.
  if (filePattern == "*.*") filePattern = "*";
  std::string folder = folderName.empty() ? std::string(".") : ResolveWindowsPath(folderName);
  if (folder.empty()) folder = "/";

  std::vector<FoundEntry> found;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (!MatchesPattern(filePattern.c_str(), entry->d_name)) continue;
    FoundEntry item;
    item.name = entry->d_name;
    // stat follows links, so a link reports its target. Entries that stat fails on, such as
    // dangling links, are skipped.
    if (::stat((folder + "/" + item.name).c_str(), &item.st) != 0) continue;
    found.push_back(std::move(item));
  }
  ::closedir(dir);
  // Sorts without regard to case first and breaks ties by byte order, so names that differ only in
  // case still get a fixed order.
  std::sort(found.begin(), found.end(), [](const FoundEntry& a, const FoundEntry& b) {
    const int caseless = ::strcasecmp(a.name.c_str(), b.name.c_str());
    return caseless != 0 ? caseless < 0 : a.name < b.name;
  });
  return found;
}

template <class Data, class Unit>
void FillFindData(const FoundEntry& entry, const std::basic_string<Unit>& name, Data* data) {
  // Zeroing clears the reserved fields and the alternate name, and terminates cFileName after the
  // copy; the callers pass only names shorter than MAX_PATH.
  std::memset(data, 0, sizeof *data);
  DWORD attributes = S_ISDIR(entry.st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if (HasReadOnlyAttribute(entry.st.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL is reported only when no other attribute applies.
  data->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  // st_ctim is the last status change, used here for the creation time.
  data->ftCreationTime = ToFileTime(entry.st.st_ctim);
  data->ftLastAccessTime = ToFileTime(entry.st.st_atim);
  data->ftLastWriteTime = ToFileTime(entry.st.st_mtim);
  // Folders report size 0.
  const uint64_t size = S_ISDIR(entry.st.st_mode) ? 0 : static_cast<uint64_t>(entry.st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  std::copy(name.begin(), name.end(), data->cFileName);
}

// The next entry whose name fits cFileName, in the narrow or the wide form.
bool NextA(FileSearch* search, LPWIN32_FIND_DATAA data) {
  while (const FoundEntry* entry = search->Next()) {
    // A name too long for cFileName is skipped rather than cut.
    if (entry->name.size() >= MAX_PATH) continue;
    FillFindData(*entry, entry->name, data);
    return true;
  }
  return false;
}

bool NextW(FileSearch* search, LPWIN32_FIND_DATAW data) {
  while (const FoundEntry* entry = search->Next()) {
    const std::u16string name = winport::Utf16FromUtf8(entry->name);
    // An empty conversion is skipped like a too-long name; no real entry has an empty name.
    if (name.empty() || name.size() >= MAX_PATH) continue;
    FillFindData(*entry, name, data);
    return true;
  }
  return false;
}

HANDLE StartSearch(const std::string& pattern) {
  std::vector<FoundEntry> found = Search(pattern);
  // A missing folder and a folder with no match both give ERROR_FILE_NOT_FOUND without a handle.
  if (found.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return winport::AddHandle(std::make_unique<FileSearch>(std::move(found)));
}

class FileObject : public winport::KernelObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (!winport::IsProgramModule(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Only the program's own module is answered; ProgramPath is shown in Windows form.
  return CopyCut(winport::ToWindowsPath(winport::ProgramPath()), buffer, size);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  if (!winport::IsProgramModule(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return CopyCut(winport::Utf16FromUtf8(winport::ToWindowsPath(winport::ProgramPath())), buffer, size);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  char path[PATH_MAX];
  if (!::getcwd(path, sizeof path)) {
    SetLastError(winport::ErrorFromErrno(errno));
    return 0;
  }
  // A getcwd failure is reported through its errno, for example a path longer than PATH_MAX.
  return CopyOrNeed(winport::ToWindowsPath(path), buffer, size);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  const std::string& folder = WindowsFolder();
  if (folder.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  return CopyOrNeed(winport::ToWindowsPath(folder), buffer, size);
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  const std::string& folder = TempFolder::Path();
  if (folder.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // The trailing backslash counts in the length returned and needed.
  return CopyOrNeed(winport::ToWindowsPath(folder) + "\\", buffer, size);
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  const std::string& folder = TempFolder::Path();
  if (folder.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  return CopyOrNeed(winport::Utf16FromUtf8(winport::ToWindowsPath(folder) + "\\"), buffer, size);
}

// Only the owner's write bit is read; group and other bits do not matter.
bool HasReadOnlyAttribute(unsigned mode) { return (mode & S_IWUSR) == 0; }

BOOL CopyFileA(LPCSTR existingName, LPCSTR newName, BOOL failIfExists) {
  if (!existingName || !newName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A newly created destination takes the source's permission bits, less umask.
  const int in = ::open(ResolveWindowsPath(existingName).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastError(winport::ErrorFromErrno(errno));
    return FALSE;
  }
  struct stat st;
  ::fstat(in, &st);
  const std::string target = ResolveWindowsPath(newName);
  struct stat existing;
  // When replacing, an existing read-only destination is refused before anything is opened. With
  // failIfExists, O_EXCL makes the open fail for any existing destination (ERROR_FILE_EXISTS).
  if (!failIfExists && ::stat(target.c_str(), &existing) == 0 && HasReadOnlyAttribute(existing.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    ::close(in);
    return FALSE;
  }
  const int out = ::open(target.c_str(),
                         O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC), st.st_mode & 0777);
  if (out < 0) {
    SetLastError(winport::ErrorFromErrno(errno));
    ::close(in);
    return FALSE;
  }
  char chunk[65536];
  bool ok = true;
  for (;;) {
    // Copies in 64 KiB chunks; a read interrupted by a signal is retried.
    const ssize_t got = ::read(in, chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      SetLastError(ERROR_READ_FAULT);
      ok = false;
      break;
    }
    // write may take only part of a chunk, so it loops until the chunk is done. A return of 0 is
    // treated as a fault so the loop cannot spin.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, chunk + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        SetLastError(ERROR_WRITE_FAULT);
        ok = false;
        break;
      }
      done += put;
    }
    if (!ok) break;
  }
  ::close(in);
  // Closing the destination can report delayed write errors. It is reported only when nothing
  // failed before, so the first error stands.
  if (::close(out) != 0 && ok) {
    SetLastError(ERROR_WRITE_FAULT);
    ok = false;
  }
  return ok ? TRUE : FALSE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // The whole folder is read now; later changes to the folder are not seen by this search.
  HANDLE search = StartSearch(pattern);
  if (search == INVALID_HANDLE_VALUE) return search;
  // If every entry is skipped (names too long), the result is still "not found" and the handle is
  // closed.
  if (!NextA(winport::LookupHandleAs<FileSearch>(search), data)) {
    CloseHandle(search);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return search;
}

BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data) {
  FileSearch* state = winport::LookupHandleAs<FileSearch>(search);
  // Unknown handles and a missing data buffer both give ERROR_INVALID_HANDLE.
  if (!state || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (NextA(state, data)) return TRUE;
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Matching runs on the UTF-8 bytes, so '?' matches one byte, not one non-ASCII character.
  HANDLE search = StartSearch(winport::Utf8FromUtf16(pattern));
  if (search == INVALID_HANDLE_VALUE) return search;
  if (!NextW(winport::LookupHandleAs<FileSearch>(search), data)) {
    CloseHandle(search);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return search;
}

BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data) {
  FileSearch* state = winport::LookupHandleAs<FileSearch>(search);
  if (!state || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (NextW(state, data)) return TRUE;
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

BOOL FindClose(HANDLE search) {
  // Only a handle that looks up as a FileSearch is closed here; anything else fails.
  if (!winport::LookupHandleAs<FileSearch>(search)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(search);
}

HANDLE CreateFileA(LPCSTR name, DWORD desiredAccess, DWORD /*shareMode*/, void* /*security*/,
                   DWORD creationDisposition, DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int flags = O_CLOEXEC;
  const bool read = (desiredAccess & GENERIC_READ) != 0;
  const bool write = (desiredAccess & GENERIC_WRITE) != 0;
  // Without GENERIC_READ or GENERIC_WRITE the file is opened read-only.
  flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  switch (creationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  const std::string path = ResolveWindowsPath(name);
  // Existence is checked before open so that CREATE_ALWAYS and OPEN_ALWAYS can report
  // ERROR_ALREADY_EXISTS; the check and the open are separate calls.
  const bool existed = ::access(path.c_str(), F_OK) == 0;
  // Mode 0644 applies only when O_CREAT creates the file.
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    SetLastError(winport::ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  HANDLE handle = winport::AddHandle(std::make_unique<FileObject>(fd));
  // The error is set on success too, because these dispositions report through it whether the file
  // was there.
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

int WinFileDescriptor(HANDLE file) {
  FileObject* object = winport::LookupHandleAs<FileObject>(file);
  // -1 for handles that are not files of CreateFileA.
  return object ? object->fd() : -1;
}
