// Runs a fuzz target over the files named on the command line, without libFuzzer: how a crash the fuzzer
// found is replayed in a normal build (scripts/fuzz-swf.sh and scripts/fuzz-images.sh build the fuzzing
// ones).

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    std::printf("%s: %zu bytes read\n", argv[i], bytes.size());
  }
  return 0;
}
