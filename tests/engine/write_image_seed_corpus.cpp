// Writes the seed corpus of the picture decoding fuzz target (scripts/fuzz-images.sh), one folder a
// format: png/ holds the generated content's PNG pictures up to the fuzzer's input size, stored plain, and
// one small picture in each colour type and bit depth that the format has, plain and interlaced, with
// transparency where the type takes it (the content's pictures are all 8-bit RGBA); jpeg/ holds one small
// picture written in each way of the JPEG format that libjpeg writes (the content has no JPEG picture of
// its own). Both hold damaged pictures too, of the kinds that cost a decoder most.
// Usage: image_seed_corpus <game folder> <corpus folder>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <png.h>

#include "platform/engine/packet_scramble.h"
#include "tests/engine/test_pictures.h"

namespace {

constexpr size_t kMaxInput = 65536;  // the fuzzer's -max_len
constexpr int kMaxSide = 1024;        // the fuzz target's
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

int WritePngWays(const std::filesystem::path& folder) {
  int written = 0;
  for (const PngWay& way : PngWays()) {
    for (const bool interlaced : {false, true}) {
      const std::vector<uint8_t> bytes = WritePng(way, interlaced, kWidth, kHeight);
      const std::string name = "type" + std::to_string(way.colorType) + "-depth" + std::to_string(way.bitDepth) +
                               (interlaced ? "-interlaced" : "") + ".png";
      if (bytes.empty() || !WriteFile(folder / name, bytes.data(), bytes.size())) return -1;
      ++written;
    }
  }
  return written;
}

int WriteJpegWays(const std::filesystem::path& folder) {
  int written = 0;
  for (const JpegWay& way : JpegWays()) {
    const std::vector<uint8_t> bytes = WriteJpeg(way, kWidth, kHeight);
    if (!WriteFile(folder / (std::string(way.name) + ".jpg"), bytes.data(), bytes.size())) return -1;
    ++written;
  }
  return written;
}

struct DamagedSeed {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Damage of the kinds that cost a decoder most, each declaring at most the fuzzer's side: data cut short
// under a frame header that claims more, data cut to a tenth, a corrupt scan, noise as image data.
std::vector<DamagedSeed> DamagedSeeds() {
  const JpegWay baseline = JpegWays().front();
  const std::vector<uint8_t> jpeg = WriteJpeg(baseline, 256, 256);
  std::vector<uint8_t> progressive;
  for (const JpegWay& way : JpegWays())
    if (std::string(way.name) == "progressive") progressive = WriteJpeg(way, 256, 256);
  const PngWay rgba{PNG_COLOR_TYPE_RGB_ALPHA, 8};
  const std::vector<uint8_t> plain = WritePng(rgba, false, 256, 256);
  const std::vector<uint8_t> interlaced = WritePng(rgba, true, 256, 256);
  return {
      {"jpeg/cut-declaring-1024.jpg", JpegCutDeclaring(jpeg, 700, kMaxSide)},
      {"jpeg/cut-to-a-tenth.jpg", FirstPart(jpeg, jpeg.size() / 10)},
      {"jpeg/corrupt-scan.jpg", JpegWithCorruptScan(jpeg)},
      {"jpeg/progressive-cut-declaring-1024.jpg", JpegCutDeclaring(progressive, progressive.size() / 3, kMaxSide)},
      {"png/noise-one-bit-declaring-1024.png", NoisyOneBitPng(kMaxSide, 2048, false)},
      {"png/image-data-cut.png", PngWithImageDataCut(plain, plain.size() / 3)},
      {"png/interlaced-image-data-cut.png", PngWithImageDataCut(interlaced, interlaced.size() / 3)},
  };
}

int WriteDamagedSeeds(const std::filesystem::path& corpus) {
  int written = 0;
  for (const DamagedSeed& seed : DamagedSeeds()) {
    if (seed.bytes.empty() || seed.bytes.size() > kMaxInput) return -1;
    if (!WriteFile(corpus / seed.name, seed.bytes.data(), seed.bytes.size())) return -1;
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
  const int jpeg = WriteJpegWays(corpus / "jpeg");
  const int damaged = WriteDamagedSeeds(corpus);
  if (png <= 0 || jpeg <= 0 || damaged <= 0) {
    std::fprintf(stderr, "no seeds written (PNG: %d, JPEG: %d, damaged: %d)\n", png, jpeg, damaged);
    return 1;
  }
  std::printf("%d PNG and %d JPEG seeds and %d damaged ones in %s\n", png, jpeg, damaged, argv[2]);
  return 0;
}
