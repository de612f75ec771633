#include "tests/engine/allocation_count.h"

namespace {

// Plain data, so that reaching it from inside malloc runs no initialisation that could allocate.
struct Tally {
  bool counting;
  int count;
  size_t largest;
};

thread_local Tally tally;

void Note(size_t bytes) {
  if (!tally.counting) return;
  ++tally.count;
  if (bytes > tally.largest) tally.largest = bytes;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// The sanitizer runtime's, declared here as GCC ships no header of it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, size_t),
                                                         void (*onRelease)(const volatile void*));

namespace {

void OnAllocation(const volatile void*, size_t bytes) { Note(bytes); }
void OnRelease(const volatile void*) {}

// The sanitizer keeps a few hooks at most: they are installed once and count only while counting is on.
void InstallHooks() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnAllocation, &OnRelease) != 0;
  (void)installed;
}

}  // namespace

#else

extern "C" {
void* __libc_malloc(size_t bytes);
void* __libc_calloc(size_t items, size_t bytes);
void* __libc_realloc(void* block, size_t bytes);

// The C library's free takes back what these give, as they give what it gave.
void* malloc(size_t bytes) {
  Note(bytes);
  return __libc_malloc(bytes);
}

void* calloc(size_t items, size_t bytes) {
  Note(items * bytes);
  return __libc_calloc(items, bytes);
}

void* realloc(void* block, size_t bytes) {
  Note(bytes);
  return __libc_realloc(block, bytes);
}
}

namespace {

void InstallHooks() {}

}  // namespace

#endif

AllocationCount::AllocationCount() {
  InstallHooks();
  tally = Tally{true, 0, 0};
}

AllocationCount::~AllocationCount() { tally.counting = false; }

int AllocationCount::Count() const { return tally.count; }

size_t AllocationCount::Largest() const { return tally.largest; }
