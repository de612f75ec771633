// Pictures are measured before they are decoded: one too large, one whose size cannot be read the way its
// decoder reads it, or one in a format that is not decoded at all, is refused before any decoder allocates
// its pixels.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/image_decoder.h"
#include "tests/engine/allocation_count.h"
#include "tests/support/case_name.h"
#include "tests/support/program_folder.h"

namespace {

constexpr int kMaxSide = 16384;

std::vector<uint8_t> ReadData(const std::string& name) {
  std::ifstream in(FromProgramFolder(IMAGE_DATA_DIR) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct RefusedImage {
  const char* name;
  const char* file;
  const char* reason;  // in the error
};

void PrintTo(const RefusedImage& c, std::ostream* os) { *os << c.file; }

class ImageDecoderRefuses : public ::testing::TestWithParam<RefusedImage> {};

TEST_P(ImageDecoderRefuses, BeforeAnyDecoderAllocates) {
  const RefusedImage& c = GetParam();
  const std::vector<uint8_t> bytes = ReadData(c.file);
  ASSERT_FALSE(bytes.empty()) << c.file;
  DecodedImage image;
  std::string error;
  error.reserve(256);  // so that only the decoding could allocate
  int count = 0;
  size_t largest = 0;
  {
    AllocationCount allocations;
    EXPECT_FALSE(DecodeImage(bytes.data(), bytes.size(), kMaxSide, &image, &error));
    count = allocations.Count();
    largest = allocations.Largest();
  }
  EXPECT_EQ(count, 0) << "largest: " << largest << " bytes";
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  EXPECT_TRUE(image.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageDecoderRefuses,
    ::testing::Values(
        // SDL_image's GIF decoder writes far outside its buffers for this 124 x 1 picture of 34 bytes.
        RefusedImage{"GifWildWrite", "wild-write.gif", "not a PNG or JPEG"},
        // Only the formats whose decoders are fuzzed are decoded: a sound GIF or BMP is refused too.
        RefusedImage{"GifOnePixel", "one-pixel.gif", "not a PNG or JPEG"},
        RefusedImage{"BmpOnePixel", "one-pixel.bmp", "not a PNG or JPEG"},
        // Formats without a size that is read here: a 1.3 GB image from 69 bytes, a huge one from 21.
        RefusedImage{"XcfLayers", "layers.xcf", "not a PNG or JPEG"},
        RefusedImage{"XcfHeader", "header.xcf", "not a PNG or JPEG"},
        // A stuffed zero where a marker stands: the JPEG decoder looks on for one and finds a frame of
        // 20000 x 20000 inside what a walk by segment lengths would step over.
        RefusedImage{"JpegStuffedZero", "stuffed-zero.jpg", "whose size can be read"}),
    RowName());

long PeakResidentKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct OverclaimingPng {
  const char* name;
  const char* file;
  size_t size;
};

void PrintTo(const OverclaimingPng& c, std::ostream* os) { *os << c.file; }

class ImageDecoderOverclaimingPng : public ::testing::TestWithParam<OverclaimingPng> {};

// A few bytes that claim far more than they hold must cost nothing like what they claim.
TEST_P(ImageDecoderOverclaimingPng, IsRefusedBeforeWhatItClaimsIsAllocated) {
  const std::vector<uint8_t> bytes = ReadData(GetParam().file);
  ASSERT_EQ(bytes.size(), GetParam().size);
  DecodedImage image;
  std::string error;
  const long before = PeakResidentKib();
  EXPECT_FALSE(DecodeImage(bytes.data(), bytes.size(), kMaxSide, &image, &error));
  EXPECT_LT(PeakResidentKib() - before, 32 * 1024) << "KiB more at the peak";
  EXPECT_NE(error.find("PNG"), std::string::npos) << error;
  EXPECT_TRUE(image.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageDecoderOverclaimingPng,
    ::testing::Values(
        // libpng allocates and clears a chunk's buffer at the length the chunk claims before it reads the
        // chunk's data, and only warns when the length is above its limit: here a text chunk of 256 MiB.
        OverclaimingPng{"ChunkOf256MiB", "chunk-claims-256mb.png", 56},
        // 16384 x 16384 pixels (1 GiB decoded) from 136 bytes: the image data of four short rows.
        OverclaimingPng{"PictureOf1GiB", "declares-16384-square.png", 136}),
    RowName());

// The count sees what the JPEG decoder's library allocates for itself, so a refusal's count of none means
// that no decoder ran.
TEST(ImageDecoder, DecodesASmallJpegThroughTheCountedAllocator) {
  const std::vector<uint8_t> bytes = ReadData("two-pixels.jpg");
  DecodedImage image;
  std::string error;
  int count = 0;
  {
    AllocationCount allocations;
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), kMaxSide, &image, &error)) << error;
    count = allocations.Count();
  }
  EXPECT_GT(count, 2) << "the decoder's own, besides the pixels";
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 1);
  ASSERT_EQ(image.pixels.size(), 2u);
  for (const uint32_t pixel : image.pixels) {
    EXPECT_EQ(pixel >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>(pixel >> 16 & 0xFF), 0x20, 4);
    EXPECT_NEAR(static_cast<int>(pixel >> 8 & 0xFF), 0x40, 4);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0xC0, 4);
  }
}

}  // namespace
