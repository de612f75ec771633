// Writes the test movies as the fuzz target's seed corpus into the folder given.

#include <fstream>
#include <string>

#include "tests/flash/swf_test_movies.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  auto write = [&folder](const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write("three_frames.swf", swftest::ThreeFrameMovie(false));
  write("three_frames_compressed.swf", swftest::ThreeFrameMovie(true));
  write("bitmaps.swf", swftest::BitmapMovie());
  write("sprites.swf", swftest::SpriteMovie());
  return 0;
}
