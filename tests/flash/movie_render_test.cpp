// Frames drawn by the movie control's renderer, compared with reference pictures in reference/.
// FLASH_WRITE_REFERENCES=1 writes the pictures instead (look at them before committing them).

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/flash/movie_view.h"
#include "tests/flash/swf_test_movies.h"
#include "tests/support/program_folder.h"

namespace {

struct Frame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // premultiplied ARGB
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Draws frame `frame` (by stepping from the start) over `fill` pixels.
Frame Render(const std::vector<uint8_t>& bytes, int width, int height, int steps, bool transparent, uint32_t fill) {
  swf::MovieView view;
  std::string error;
  EXPECT_TRUE(view.LoadBytes(bytes.data(), bytes.size(), &error)) << error;
  view.transparent = transparent;
  for (int i = 0; i < steps; ++i) view.Player()->Step(true);
  Frame frame{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, fill)};
  view.Draw(swf::PixelArea{reinterpret_cast<uint8_t*>(frame.pixels.data()), width, height, width * 4},
            swf::ViewRect{0, 0, width, height});
  return frame;
}

std::string ReferencePath(const std::string& name) { return FromProgramFolder(FLASH_REFERENCE_DIR) + "/" + name + ".png"; }

void WritePng(const Frame& frame, const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < frame.height; ++y) {
    std::copy_n(frame.pixels.data() + static_cast<size_t>(y) * frame.width, frame.width,
                reinterpret_cast<uint32_t*>(data + y * stride));
  }
  cairo_surface_mark_dirty(surface);
  ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
  cairo_surface_destroy(surface);
}

bool ReadPng(const std::string& path, Frame* frame) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  frame->width = cairo_image_surface_get_width(surface);
  frame->height = cairo_image_surface_get_height(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  frame->pixels.resize(static_cast<size_t>(frame->width) * frame->height);
  for (int y = 0; y < frame->height; ++y) {
    std::copy_n(reinterpret_cast<const uint32_t*>(data + y * stride), frame->width,
                frame->pixels.data() + static_cast<size_t>(y) * frame->width);
  }
  cairo_surface_destroy(surface);
  return true;
}

// Anti-aliasing may differ by a step between cairo builds: a channel may be off by 8, and at most
// 1 % of the pixels by more.
void ExpectLikeReference(const Frame& frame, const std::string& name) {
  const std::string path = ReferencePath(name);
  if (std::getenv("FLASH_WRITE_REFERENCES")) {
    WritePng(frame, path);
    return;
  }
  Frame reference;
  ASSERT_TRUE(ReadPng(path, &reference)) << path;
  ASSERT_EQ(reference.width, frame.width);
  ASSERT_EQ(reference.height, frame.height);
  size_t off = 0;
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = (frame.pixels[i] >> shift) & 0xFF, b = (reference.pixels[i] >> shift) & 0xFF;
      if (std::abs(a - b) > 8) {
        ++off;
        break;
      }
    }
  }
  EXPECT_LE(off, frame.pixels.size() / 100) << name << ": " << off << " pixels differ from " << path;
  if (off > frame.pixels.size() / 100) WritePng(frame, "/tmp/" + name + ".actual.png");
}

uint32_t At(const Frame& f, int x, int y) { return f.pixels[static_cast<size_t>(y) * f.width + x]; }

TEST(MovieRender, FramesOfAMovingSquareMatchTheirReferences) {
  const std::vector<uint8_t> movie = swftest::ThreeFrameMovie(true);
  for (int step = 0; step < 3; ++step) {
    const Frame frame = Render(movie, 80, 60, step, false, 0);
    ExpectLikeReference(frame, "three_frames_" + std::to_string(step));
    EXPECT_EQ(At(frame, 1, 1), 0xFF808080u);  // the background colour
  }
  // The square is 10 pixels at (2 + 12 step, 10), drawn twice as large.
  EXPECT_EQ(At(Render(movie, 80, 60, 0, false, 0), 14, 30), 0xFFFF0000u);
  EXPECT_EQ(At(Render(movie, 80, 60, 2, false, 0), 62, 30), 0xFFFF0000u);
  EXPECT_EQ(At(Render(movie, 80, 60, 1, false, 0), 60, 16), 0xFF0000FFu);  // the circle of frame 2
}

TEST(MovieRender, BitmapFillsMatchTheirReference) {
  const Frame frame = Render(swftest::BitmapMovie(), 64, 64, 0, false, 0);
  ExpectLikeReference(frame, "bitmaps");
  EXPECT_EQ(At(frame, 4, 4), 0xFF0000C0u);  // the checker, 8 pixels a square, not smoothed
  EXPECT_EQ(At(frame, 12, 4), 0xFFFFFFFFu);
}

TEST(MovieRender, SpritesAndTransparencyMatchTheirReferences) {
  const std::vector<uint8_t> movie = swftest::SpriteMovie();
  const Frame first = Render(movie, 128, 128, 0, true, 0);
  const Frame second = Render(movie, 128, 128, 1, true, 0);
  ExpectLikeReference(first, "sprites_0");
  ExpectLikeReference(second, "sprites_1");
  EXPECT_EQ(At(first, 64, 10) >> 24, 0u);          // nothing drawn there: still transparent
  EXPECT_EQ(At(first, 32, 40), 0xFFFFDC00u);       // the yellow square of the sprite's first frame
  EXPECT_EQ(At(second, 32, 40), 0xFF00C83Cu);      // its green circle in the second
  const uint32_t half = At(first, 88, 40);         // the second copy at half alpha
  EXPECT_NEAR(static_cast<int>(half >> 24), 128, 2);
}

TEST(MovieRender, OpaqueModeComposesOverWhatIsThereOnlyWhenTransparent) {
  const Frame over = Render(swftest::SpriteMovie(), 64, 64, 0, true, 0x00FFFFFFu);
  EXPECT_EQ(At(over, 32, 10), 0x00FFFFFFu);  // left as it was
  const Frame opaque = Render(swftest::SpriteMovie(), 64, 64, 0, false, 0x00FFFFFFu);
  EXPECT_EQ(At(opaque, 32, 10), 0xFFFFFFFFu);  // the movie's background (white: none set)
}

TEST(MovieRender, GeneratedLoadingAndPetMoviesMatchTheirReferences) {
  const std::vector<uint8_t> loading = ReadFile("Raviv/images/Loading.swf");
  ASSERT_FALSE(loading.empty());
  ExpectLikeReference(Render(loading, 683, 384, 0, true, 0), "loading_0");
  ExpectLikeReference(Render(loading, 683, 384, 36, true, 0), "loading_36");
  const std::vector<uint8_t> pet = ReadFile("HalvonRes/Skin/AurunaSystem/pet.swf");
  ASSERT_FALSE(pet.empty());
  const Frame open = Render(pet, 165, 165, 0, true, 0);
  ExpectLikeReference(open, "pet_0");
  ExpectLikeReference(Render(pet, 165, 165, 18, true, 0), "pet_18");
  EXPECT_EQ(At(open, 2, 160) >> 24, 0u);     // transparent around the creature
  EXPECT_EQ(At(open, 82, 96) >> 24, 255u);   // opaque body
  EXPECT_GT(At(open, 146, 4) >> 24, 200u);   // the close box in the top right corner
}

}  // namespace
