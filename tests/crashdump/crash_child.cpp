// Crashes in the way its argument names, under a CrashDumpHandler.
#include <cstring>
#include <stdexcept>
#include <thread>

#include "game/app/crash_dump_handler.h"

// The crash is the point: the sanitizers leave it and its signal to the handler under test.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "handle_segv=0"; }
#endif

// Exported, so that the dump's backtrace names it.
[[gnu::noinline, gnu::no_sanitize("null")]] void WriteThroughNull() {
  volatile int* p = nullptr;
  *p = 42;
}

namespace {

bool Is(const char* mode, const char* name) { return std::strcmp(mode, name) == 0; }

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  auto* handler = new CrashDumpHandler(!Is(mode, "prompt"));
  if (Is(mode, "second")) {
    CrashDumpHandler ignored(false);  // one is installed already: this one changes nothing
    WriteThroughNull();
  }
  if (Is(mode, "segv") || Is(mode, "prompt")) WriteThroughNull();
  if (Is(mode, "throw")) std::thread([] { throw std::runtime_error("boom in a worker"); }).join();
  if (Is(mode, "freed")) {
    delete handler;  // the normal end: from then on the filter finds no handler
    WriteThroughNull();
  }
  delete handler;
  return 0;
}
