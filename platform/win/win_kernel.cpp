/*
 * Keeps the process-wide handle table and the per-thread last error. A handle is the address of
 * its KernelObject, so each live object has its own handle and no counter is needed. The table
 * owns each object until CloseHandle removes it, and one mutex guards every access.
 */
#include "platform/win/win_kernel.h"

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/win/kernel_object.h"

namespace winport {
namespace {

// thread_local, so each thread reads only the errors of its own calls.
thread_local DWORD lastError = ERROR_SUCCESS;

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<HANDLE, std::unique_ptr<KernelObject>> objects;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // lives until exit, also for threads still running then
  return *table;
}

}  // namespace

HANDLE AddHandle(std::unique_ptr<KernelObject> object) {
  HANDLE handle = object.get();
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.objects.emplace(handle, std::move(object));
  return handle;
}

KernelObject* LookupHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.objects.find(handle);
  return it == table.objects.end() ? nullptr : it->second.get();
}

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    // Every errno not listed is reported as ERROR_ACCESS_DENIED.
    default: return ERROR_ACCESS_DENIED;
  }
}

}  // namespace winport

DWORD GetLastError() { return winport::lastError; }

void SetLastError(DWORD error) { winport::lastError = error; }

BOOL CloseHandle(HANDLE handle) {
  std::unique_ptr<winport::KernelObject> object;
  {
    winport::HandleTable& table = winport::Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.objects.find(handle);
    if (it == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // The object is moved out of the table so its destructor runs after the lock is released.
    object = std::move(it->second);
    table.objects.erase(it);
  }
  object.reset();  // outside the lock: a thread object may join
  return TRUE;
}
