#include "tests/support/shared_block_name.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <random>

SharedBlockName::SharedBlockName(const std::string& stem) {
  std::random_device random;
  const uint64_t unique = (static_cast<uint64_t>(random()) << 32) | random();
  char tail[48];
  std::snprintf(tail, sizeof tail, ".%ld.%016" PRIx64, static_cast<long>(::getpid()), unique);
  name_ = stem + tail;
}

// The windowing layer keeps the block "<name>" as the shared-memory object "/winport.<name>".
SharedBlockName::~SharedBlockName() { ::shm_unlink(("/winport." + name_).c_str()); }
