#pragma once
// Counts the heap allocations that the calling thread makes while an AllocationCount lives, whoever makes
// them: the code under test and the libraries it calls, libjpeg's memory manager included, which takes no
// allocator of its own. In the sanitizer builds it listens through the sanitizer's allocation hooks; in
// the others the test program's malloc, calloc and realloc stand in for the C library's, count, and pass
// the call on. One at a time.

#include <cstddef>

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  int Count() const;
  size_t Largest() const;  // bytes
};
