#pragma once
// Named texts read from a "[HGESTRINGTABLE]" file: lines of name = "value", with ";" comments.

#include <atomic>
#include <forward_list>
#include <string>

#include "platform/engine/reefcore.h"

class StringTable {
 public:
  explicit StringTable(const char* filename);
  ~StringTable();
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // The value of the newest entry of that name (names compare exactly), or null.
  const char* GetString(const char* name) const;

  // Names keep at most this many characters.
  static constexpr size_t kMaxName = 63;

 private:
  struct Entry {
    std::string name;
    std::string value;
  };
  static HGE* Engine() { return engine_.load(std::memory_order_relaxed); }
  void Read(const char* filename, const char* text, size_t size);

  std::forward_list<Entry> entries_;  // newest first

  static std::atomic<HGE*> engine_;
};
