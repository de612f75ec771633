// A damaged picture is refused, never finished with made-up pixels, and costs little more than the part
// of it that decoded, however large a size it declares; a sound one decodes to the pixels it always had.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/image_decoder.h"
#include "tests/engine/test_pictures.h"
#include "tests/support/case_name.h"

namespace {

constexpr int kMaxSide = 16384;
constexpr long kLittleKib = 64 * 1024;

long PeakResidentKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

const JpegWay& Way(const char* name) {
  static const std::vector<JpegWay> ways = JpegWays();
  for (const JpegWay& way : ways)
    if (std::string(way.name) == name) return way;
  throw std::invalid_argument(name);
}

struct DamagedPicture {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
  const char* reason;  // in the error
};

void PrintTo(const DamagedPicture& c, std::ostream* os) { *os << c.name; }

class ImageDecoderDamagedPicture : public ::testing::TestWithParam<DamagedPicture> {};

TEST_P(ImageDecoderDamagedPicture, IsRefused) {
  const std::vector<uint8_t> bytes = GetParam().bytes();
  DecodedImage image;
  std::string error;
  EXPECT_FALSE(DecodeImage(bytes.data(), bytes.size(), kMaxSide, &image, &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_TRUE(image.pixels.empty());
}

// Resident memory is the sanitizers' own: the normal build alone measures it, each case in a process of
// its own.
TEST_P(ImageDecoderDamagedPicture, CostsLittleBeforeItIsRefused) {
  const std::vector<uint8_t> bytes = GetParam().bytes();
  DecodedImage image;
  std::string error;
  const long before = PeakResidentKib();
  EXPECT_FALSE(DecodeImage(bytes.data(), bytes.size(), kMaxSide, &image, &error));
  EXPECT_LT(PeakResidentKib() - before, kLittleKib) << "KiB more at the peak";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ImageDecoderDamagedPicture,
    ::testing::Values(
        // 700 bytes of a baseline JPEG, its frame header then made to declare 16384 x 16384 pixels.
        DamagedPicture{"JpegCutShortDeclaring16384Square",
                       [] { return JpegCutDeclaring(WriteJpeg(Way("baseline-420"), 256, 256), 700, 16384); },
                       "JPEG: Premature end"},
        // A progressive one holds every coefficient of the picture until its last scan.
        DamagedPicture{"ProgressiveJpegCutShortDeclaring16384Square",
                       [] { return JpegCutDeclaring(WriteJpeg(Way("progressive"), 256, 256), 1400, 16384); },
                       "JPEG: Corrupt JPEG data: premature end of data segment"},
        DamagedPicture{"JpegCutToATenth",
                       [] {
                         const std::vector<uint8_t> jpeg = WriteJpeg(Way("baseline-420"), 1024, 1024);
                         return FirstPart(jpeg, jpeg.size() / 10);
                       },
                       "JPEG: Premature end"},
        DamagedPicture{"JpegWithACorruptScan",
                       [] { return JpegWithCorruptScan(WriteJpeg(Way("baseline-420"), 1024, 1024)); },
                       "JPEG: Corrupt JPEG data"},
        // 16384 x 16384 one-bit grey (1 GiB decoded) from 33 KiB of noise: enough for the check of the
        // data's length, which a sound picture of zeros of that size passes with as few bytes.
        DamagedPicture{"OneBitPngOfNoiseDeclaring16384Square",
                       [] { return NoisyOneBitPng(16384, 33 * 1024, false); }, "PNG: "},
        // Interlaced, it is read into a block for the whole picture, which costs what its passes reached.
        DamagedPicture{"InterlacedOneBitPngOfNoiseDeclaring16384Square",
                       [] { return NoisyOneBitPng(16384, 33 * 1024, true); }, "PNG: "}),
    RowName());

// A surface's pixels as ARGB values, top row first.
std::vector<uint32_t> ArgbPixels(SDL_Surface* surface) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  std::vector<uint32_t> pixels;
  if (!argb) return pixels;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    pixels.insert(pixels.end(), row, row + argb->w);
  }
  SDL_FreeSurface(argb);
  return pixels;
}

class ImageDecoderSoundJpeg : public ::testing::TestWithParam<JpegWay> {};

// SDL_image decoded the engine's JPEG pictures before, with the same library: every way of writing one
// gives the same pixels, CMYK ones byte for byte as SDL_image laid them out.
TEST_P(ImageDecoderSoundJpeg, DecodesToThePixelsSdlImageGives) {
  const std::vector<uint8_t> bytes = WriteJpeg(GetParam(), 37, 21);
  DecodedImage image;
  std::string error;
  ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), kMaxSide, &image, &error)) << error;
  SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  ASSERT_NE(surface, nullptr) << IMG_GetError();
  EXPECT_EQ(image.width, surface->w);
  EXPECT_EQ(image.height, surface->h);
  EXPECT_EQ(image.pixels, ArgbPixels(surface));
  SDL_FreeSurface(surface);
}

INSTANTIATE_TEST_SUITE_P(Ways, ImageDecoderSoundJpeg, ::testing::ValuesIn(JpegWays()), RowName());

class ImageDecoderSoundPng : public ::testing::TestWithParam<PngWay> {};

// A plain picture is read row by row, an interlaced one pass by pass over the whole: both give the same
// pixels.
TEST_P(ImageDecoderSoundPng, DecodesInterlacedAsPlain) {
  const std::vector<uint8_t> plain = WritePng(GetParam(), false, 37, 21);
  const std::vector<uint8_t> interlaced = WritePng(GetParam(), true, 37, 21);
  DecodedImage fromPlain, fromInterlaced;
  std::string error;
  ASSERT_TRUE(DecodeImage(plain.data(), plain.size(), kMaxSide, &fromPlain, &error)) << error;
  ASSERT_TRUE(DecodeImage(interlaced.data(), interlaced.size(), kMaxSide, &fromInterlaced, &error)) << error;
  ASSERT_EQ(fromPlain.pixels.size(), 37u * 21u);
  EXPECT_EQ(fromPlain.pixels, fromInterlaced.pixels);
}

std::string PngWayName(const ::testing::TestParamInfo<PngWay>& c) {
  return CaseNameOf("type", c.param.colorType, "depth", c.param.bitDepth);
}

INSTANTIATE_TEST_SUITE_P(Ways, ImageDecoderSoundPng, ::testing::ValuesIn(PngWays()), PngWayName);

}  // namespace
