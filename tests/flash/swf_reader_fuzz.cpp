// Fuzz target for the movie file reader, the player and the renderer: any bytes are read; a movie that
// is accepted is stepped and drawn into a small bitmap. scripts/fuzz-swf.sh builds it with clang's
// libFuzzer and runs it, outside the test suite; the normal build links it into swf_reader_fuzz_replay.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/flash/movie_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  swf::MovieView view;
  std::string error;
  if (!view.LoadBytes(data, size, &error)) return 0;
  std::vector<uint32_t> pixels(48 * 32);
  const swf::PixelArea area{reinterpret_cast<uint8_t*>(pixels.data()), 48, 32, 48 * 4};
  for (int step = 0; step < 4; ++step) {
    view.Draw(area, swf::ViewRect{0, 0, 48, 32});
    view.Player()->Step(step % 2 == 0);
  }
  view.AlphaAt(swf::ViewRect{0, 0, 48, 32}, 10, 10);
  return 0;
}
