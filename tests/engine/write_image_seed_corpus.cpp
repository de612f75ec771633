// Writes the seed corpus of the picture decoding fuzz target (scripts/fuzz-images.sh), one folder a
// format: png/ holds the generated content's PNG pictures up to the fuzzer's input size, stored plain, and
// one small picture in each colour type and bit depth that the format has, plain and interlaced, with
// transparency where the type takes it (the content's pictures are all 8-bit RGBA); jpeg/ holds one small
// picture written in each way of the JPEG format that libjpeg writes (the content has no JPEG picture of
// its own).
// Usage: image_seed_corpus <game folder> <corpus folder>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>  // needs size_t and FILE declared first
#include <png.h>

#include "platform/engine/packet_scramble.h"

namespace {

constexpr size_t kMaxInput = 65536;  // the fuzzer's -max_len
constexpr int kWidth = 37, kHeight = 21;

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

int WritePngSeeds(const std::filesystem::path& game, const std::filesystem::path& folder) {
  int written = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".packet" && extension != ".png")) continue;
    if (entry.file_size() > kMaxInput) continue;
    std::vector<uint8_t> bytes = ReadFile(entry.path());
    if (extension == ".packet") PacketUnscramble(bytes.data(), bytes.size());
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kPngSignature, 8) != 0) continue;
    if (!WriteFile(folder / (std::to_string(written) + ".png"), bytes.data(), bytes.size())) return -1;
    ++written;
  }
  return written;
}

struct PngWay {
  int colorType;
  int bitDepth;
};

void AppendPngBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void FlushNothing(png_structp) {}

int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// A picture of kWidth x kHeight whose samples run through the bit depth's range; empty if libpng fails.
// Everything with a destructor is made before libpng's jump target is set.
std::vector<uint8_t> WritePng(const PngWay& way, bool interlaced) {
  const int channels = Channels(way.colorType);
  const size_t rowBytes = (static_cast<size_t>(kWidth) * channels * way.bitDepth + 7) / 8;
  std::vector<uint8_t> pixels(rowBytes * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / rowBytes * channels);
  std::vector<png_bytep> rows(kHeight);
  for (int y = 0; y < kHeight; ++y) rows[y] = pixels.data() + rowBytes * y;
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return std::vector<uint8_t>();
  }
  png_set_write_fn(png, &bytes, &AppendPngBytes, &FlushNothing);
  png_set_IHDR(png, info, kWidth, kHeight, way.bitDepth, way.colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const int maxSample = (1 << way.bitDepth) - 1;
  if (way.colorType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[256];
    png_byte alpha[256];
    for (int i = 0; i <= maxSample; ++i) {
      palette[i] = png_color{static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 5)};
      alpha[i] = static_cast<png_byte>(255 - i * 3);
    }
    png_set_PLTE(png, info, palette, maxSample + 1);
    png_set_tRNS(png, info, alpha, maxSample + 1, nullptr);
  } else if (way.colorType == PNG_COLOR_TYPE_GRAY || way.colorType == PNG_COLOR_TYPE_RGB) {
    png_color_16 key{0, 1, 1, 1, 1};
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_set_gAMA(png, info, 0.45455);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

int WritePngWays(const std::filesystem::path& folder) {
  const PngWay ways[] = {
      {PNG_COLOR_TYPE_GRAY, 1}, {PNG_COLOR_TYPE_GRAY, 2}, {PNG_COLOR_TYPE_GRAY, 4},
      {PNG_COLOR_TYPE_GRAY, 8}, {PNG_COLOR_TYPE_GRAY, 16}, {PNG_COLOR_TYPE_RGB, 8},
      {PNG_COLOR_TYPE_RGB, 16}, {PNG_COLOR_TYPE_PALETTE, 1}, {PNG_COLOR_TYPE_PALETTE, 2},
      {PNG_COLOR_TYPE_PALETTE, 4}, {PNG_COLOR_TYPE_PALETTE, 8}, {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 16},
  };
  int written = 0;
  for (const PngWay& way : ways) {
    for (const bool interlaced : {false, true}) {
      const std::vector<uint8_t> bytes = WritePng(way, interlaced);
      const std::string name = "type" + std::to_string(way.colorType) + "-depth" + std::to_string(way.bitDepth) +
                               (interlaced ? "-interlaced" : "") + ".png";
      if (bytes.empty() || !WriteFile(folder / name, bytes.data(), bytes.size())) return -1;
      ++written;
    }
  }
  return written;
}

// Rows of a picture with edges and a gradient, so that every table and block kind has work.
std::vector<uint8_t> Picture(int components) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * components);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < components; ++c) {
        const int value = ((x / 5 + y / 4) % 2) * 160 + x * 2 + y * 3 * (c + 1);
        pixels[(static_cast<size_t>(y) * kWidth + x) * components + c] = static_cast<uint8_t>(value);
      }
    }
  }
  return pixels;
}

struct JpegWay {
  const char* name;
  J_COLOR_SPACE space;
  int components;
  std::function<void(jpeg_compress_struct*)> settings;
};

std::vector<uint8_t> WriteJpeg(const JpegWay& way) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = way.components;
  info.in_color_space = way.space;
  jpeg_set_defaults(&info);
  way.settings(&info);
  jpeg_start_compress(&info, TRUE);
  const std::vector<uint8_t> pixels = Picture(way.components);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + static_cast<size_t>(info.next_scanline) * kWidth * way.components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

void Sampling(jpeg_compress_struct* info, int h, int v) {
  info->comp_info[0].h_samp_factor = h;
  info->comp_info[0].v_samp_factor = v;
}

int WriteJpegSeeds(const std::filesystem::path& folder) {
  const JpegWay ways[] = {
      {"baseline-420", JCS_RGB, 3, [](jpeg_compress_struct*) {}},
      {"baseline-444", JCS_RGB, 3, [](jpeg_compress_struct* i) { Sampling(i, 1, 1); }},
      {"baseline-422", JCS_RGB, 3, [](jpeg_compress_struct* i) { Sampling(i, 2, 1); }},
      {"baseline-440", JCS_RGB, 3, [](jpeg_compress_struct* i) { Sampling(i, 1, 2); }},
      {"grey", JCS_GRAYSCALE, 1, [](jpeg_compress_struct*) {}},
      {"progressive", JCS_RGB, 3, [](jpeg_compress_struct* i) { jpeg_simple_progression(i); }},
      {"restarts", JCS_RGB, 3, [](jpeg_compress_struct* i) { i->restart_in_rows = 1; }},
      {"optimised", JCS_RGB, 3, [](jpeg_compress_struct* i) { i->optimize_coding = TRUE; }},
      {"arithmetic", JCS_RGB, 3, [](jpeg_compress_struct* i) { i->arith_code = TRUE; }},
      {"cmyk", JCS_CMYK, 4, [](jpeg_compress_struct*) {}},
      {"quality-100", JCS_RGB, 3, [](jpeg_compress_struct* i) { jpeg_set_quality(i, 100, TRUE); }},
  };
  int written = 0;
  for (const JpegWay& way : ways) {
    const std::vector<uint8_t> bytes = WriteJpeg(way);
    if (!WriteFile(folder / (std::string(way.name) + ".jpg"), bytes.data(), bytes.size())) return -1;
    ++written;
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <game folder> <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path corpus = argv[2];
  std::filesystem::create_directories(corpus / "png");
  std::filesystem::create_directories(corpus / "jpeg");
  const int content = WritePngSeeds(argv[1], corpus / "png");
  const int ways = WritePngWays(corpus / "png");
  const int png = content < 0 || ways < 0 ? -1 : content + ways;
  const int jpeg = WriteJpegSeeds(corpus / "jpeg");
  if (png <= 0 || jpeg <= 0) {
    std::fprintf(stderr, "no seeds written (PNG: %d, JPEG: %d)\n", png, jpeg);
    return 1;
  }
  std::printf("%d PNG and %d JPEG seeds in %s\n", png, jpeg, argv[2]);
  return 0;
}
