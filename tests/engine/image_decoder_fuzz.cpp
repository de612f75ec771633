// Fuzz target for the engine's picture decoding: any bytes are offered as a picture. A refusal leaves no
// pixels; an accepted picture has the size that was measured before it was decoded (the measure is what
// keeps a decoder from allocating a huge picture) and as many pixels as that size. scripts/fuzz-images.sh
// builds it with clang's libFuzzer, over libpng and libjpeg built with the same instrumentation, and runs
// it outside the test suite; the normal build links it into image_decoder_fuzz_replay.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/engine/image_decoder.h"

namespace {

// Keeps every accepted picture far below the fuzzer's memory limit; measuring does not depend on it.
constexpr int kMaxSide = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodedImage image;
  std::string error;
  if (!DecodeImage(data, size, kMaxSide, &image, &error)) {
    if (!image.pixels.empty() || error.empty()) std::abort();
    return 0;
  }
  int width = 0, height = 0;
  if (!ReadImageSize(data, size, &width, &height) || width != image.width || height != image.height) std::abort();
  if (image.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) std::abort();
  return 0;
}
