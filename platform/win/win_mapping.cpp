/*
 * Implements file mappings as POSIX shared memory. An unnamed mapping is a memfd; a named one is a
 * shm object "/winport.<name>" that the handle which created it unlinks when closed. Mapping
 * objects sit in the kernel handle table. MapViewOfFile maps them with mmap and records each
 * view's length in a separate table, because UnmapViewOfFile receives only the address and munmap
 * needs the length. Only mappings backed by no file (file == INVALID_HANDLE_VALUE) are accepted.
 */
#include "platform/win/win_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/win/kernel_object.h"

namespace {

constexpr size_t kMaxNameBytes = 64;

// A name is 1 to 64 bytes of letters, digits, '_', '.' and '-', so the object name stays one
// component with no slash.
bool ValidBlockName(const char* name) {
  const size_t length = std::strlen(name);
  if (length == 0 || length > kMaxNameBytes) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = name[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The leading slash is the form shm_open expects; the prefix keeps these objects apart from other
// programs' names.
std::string ObjectName(const char* name) { return std::string("/winport.") + name; }

class Mapping : public winport::KernelObject {
 public:
  Mapping(int fd, std::string unlinkName, bool writable)
      : fd_(fd), unlinkName_(std::move(unlinkName)), writable_(writable) {}
  ~Mapping() override {
    ::close(fd_);
    // After the unlink the name can no longer be opened, though handles already open keep the
    // memory.
    if (!unlinkName_.empty()) ::shm_unlink(unlinkName_.c_str());
  }
  int fd() const { return fd_; }
  bool writable() const { return writable_; }

 private:
  int fd_;
  std::string unlinkName_;  // set for the handle that created the named object
  bool writable_;
};

// Views mapped by MapViewOfFile and their real sizes.
struct ViewTable {
  std::mutex mutex;
  std::map<const void*, size_t> sizes;
};

ViewTable& Views() {
  static ViewTable* views = new ViewTable;
  return *views;
}

// An object that another user made (or planted) under our name is not ours to use.
bool OwnedByUs(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

HANDLE CreateFileMappingA(HANDLE file, void* /*security*/, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name) {
  if (file != INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_HANDLE);
  if (protect != PAGE_READWRITE && protect != PAGE_READONLY) return Fail(ERROR_INVALID_PARAMETER);
  // Example: high 1 and low 0 give 4 GiB; both zero is refused.
  const uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  if (size == 0) return Fail(ERROR_INVALID_PARAMETER);
  const bool writable = protect == PAGE_READWRITE;

  if (!name) {
    const int fd = ::memfd_create("winport-block", MFD_CLOEXEC);
    if (fd < 0) return Fail(winport::ErrorFromErrno(errno));
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
      const int error = errno;
      ::close(fd);
      return Fail(winport::ErrorFromErrno(error));
    }
    SetLastError(ERROR_SUCCESS);
    return winport::AddHandle(std::make_unique<Mapping>(fd, std::string(), writable));
  }

  if (!ValidBlockName(name)) return Fail(ERROR_INVALID_NAME);
  const std::string objectName = ObjectName(name);
  // O_EXCL decides who creates: on success this call sizes the object and its handle later unlinks
  // it; on EEXIST the existing object is opened instead.
  int fd = ::shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    // A failed resize also removes the name, so no unsized object stays behind.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
      const int error = errno;
      ::close(fd);
      ::shm_unlink(objectName.c_str());
      return Fail(winport::ErrorFromErrno(error));
    }
    SetLastError(ERROR_SUCCESS);
    return winport::AddHandle(std::make_unique<Mapping>(fd, objectName, writable));
  }
  if (errno != EEXIST) return Fail(winport::ErrorFromErrno(errno));
  // The existing object keeps its own size; the size given here is not applied to it.
  fd = ::shm_open(objectName.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
  if (fd < 0) return Fail(winport::ErrorFromErrno(errno));
  if (!OwnedByUs(fd)) {
    ::close(fd);
    return Fail(ERROR_ACCESS_DENIED);
  }
  HANDLE handle = winport::AddHandle(std::make_unique<Mapping>(fd, std::string(), writable));
  // As on Windows, an existing object gives a valid handle and ERROR_ALREADY_EXISTS.
  SetLastError(ERROR_ALREADY_EXISTS);
  return handle;
}

HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL /*inheritHandle*/, LPCSTR name) {
  if (!name || !ValidBlockName(name)) return Fail(ERROR_INVALID_NAME);
  // Without FILE_MAP_WRITE the object is opened read-only, and views of it cannot be writable.
  const bool writable = (desiredAccess & FILE_MAP_WRITE) != 0;
  const int fd = ::shm_open(ObjectName(name).c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
  if (fd < 0) return Fail(winport::ErrorFromErrno(errno));
  if (!OwnedByUs(fd)) {
    ::close(fd);
    return Fail(ERROR_ACCESS_DENIED);
  }
  SetLastError(ERROR_SUCCESS);
  return winport::AddHandle(std::make_unique<Mapping>(fd, std::string(), writable));
}

LPVOID MapViewOfFile(HANDLE mappingHandle, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  Mapping* mapping = winport::LookupHandleAs<Mapping>(mappingHandle);
  if (!mapping) return Fail(ERROR_INVALID_HANDLE);
  const bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
  if (write && !mapping->writable()) return Fail(ERROR_ACCESS_DENIED);
  const uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  struct stat st;
  if (::fstat(mapping->fd(), &st) != 0) return Fail(winport::ErrorFromErrno(errno));
  const uint64_t objectSize = static_cast<uint64_t>(st.st_size);
  // The offset must be page-aligned and inside the object. Example with 4096-byte pages: offset
  // 4096 in an 8192-byte object leaves 4096 bytes, which bytes 0 maps whole.
  if (offset % page != 0 || offset >= objectSize) return Fail(ERROR_INVALID_PARAMETER);
  const uint64_t available = objectSize - offset;
  // Asking for more than lies past the offset fails with ERROR_ACCESS_DENIED.
  if (bytes > available) return Fail(ERROR_ACCESS_DENIED);
  const size_t length = bytes == 0 ? static_cast<size_t>(available) : bytes;
  void* view = ::mmap(nullptr, length, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, mapping->fd(),
                      static_cast<off_t>(offset));
  if (view == MAP_FAILED) return Fail(winport::ErrorFromErrno(errno));
  ViewTable& views = Views();
  std::lock_guard<std::mutex> lock(views.mutex);
  // The length is stored by address for UnmapViewOfFile and WinMappedViewSize.
  views.sizes[view] = length;
  return view;
}

BOOL UnmapViewOfFile(LPCVOID view) {
  ViewTable& views = Views();
  std::lock_guard<std::mutex> lock(views.mutex);
  auto it = views.sizes.find(view);
  if (it == views.sizes.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ::munmap(const_cast<void*>(view), it->second);
  views.sizes.erase(it);
  return TRUE;
}

SIZE_T WinMappedViewSize(LPCVOID view) {
  ViewTable& views = Views();
  std::lock_guard<std::mutex> lock(views.mutex);
  auto it = views.sizes.find(view);
  // 0 for addresses that MapViewOfFile did not return.
  return it == views.sizes.end() ? 0 : it->second;
}
