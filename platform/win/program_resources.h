#pragma once
// Resources of one kind that a program installs at start-up under their ids (what its executable would
// carry): dialog templates, accelerator tables, icons. An entry neither moves nor changes once installed,
// so a handle may point at it and it is read without the lock. Internal to the window layer.

#include <map>
#include <mutex>
#include <utility>

#include "platform/win/wintypes.h"

namespace winport {

template <typename Resource>
class ProgramResources {
 public:
  // False, and nothing changes, when the id has a resource already.
  bool Install(WORD id, Resource resource) {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.emplace(id, std::move(resource)).second;
  }

  // The resource installed under MAKEINTRESOURCEA(id); null for no such id or a name that is no id.
  const Resource* Find(LPCSTR name) {
    if (!name || !IS_INTRESOURCE(name)) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)));
    return found == entries_.end() ? nullptr : &found->second;
  }

  // The entry a handle points at; null for a handle that points at none of them.
  const Resource* Entry(const void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : entries_) {
      if (&entry.second == handle) return &entry.second;
    }
    return nullptr;
  }

 private:
  std::mutex mutex_;
  std::map<WORD, Resource> entries_;
};

}  // namespace winport
