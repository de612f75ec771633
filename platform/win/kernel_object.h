#pragma once
// Kernel handles: each HANDLE is the address of a KernelObject owned by the handle table until
// CloseHandle. Internal to the window layer.

#include <memory>

#include "platform/win/win_kernel.h"

namespace winport {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Takes ownership of the object and returns its handle.
HANDLE AddHandle(std::unique_ptr<KernelObject> object);
// The object of a live handle, or null. The caller must not use it past a CloseHandle of the handle.
KernelObject* LookupHandle(HANDLE handle);

template <class T>
T* LookupHandleAs(HANDLE handle) {
  return dynamic_cast<T*>(LookupHandle(handle));
}

// The Windows error for an errno value.
DWORD ErrorFromErrno(int error);

}  // namespace winport
