// What the engine tells from a file's headers alone, before it decides to decode the file later: a
// whole PNG image and its size, and a WAV file of plain PCM samples.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/png_check.h"
#include "platform/engine/png_writer.h"
#include "platform/engine/wav_check.h"
#include "tests/support/case_name.h"
#include "tests/support/wav_bytes.h"

namespace {

// Reads the whole file one byte at a time; a file that cannot be opened gives the same empty
// vector as an empty file.
std::vector<uint8_t> ReadBytes(const char* path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path, "rb")) {
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

// A real PNG file of 300 x 200 noise, large enough for several image data chunks.
const std::vector<uint8_t>& WholePng() {
  // Built once per process, on the first call, from a fixed seed, so every case and every process
  // sees the same bytes; a case that edits them works on a copy made by Edited.
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint32_t> pixels(300 * 200);
    uint32_t state = 12345;
    // Each pixel takes the next value of a 32-bit linear congruential step, wrapping through
    // unsigned overflow, so the picture is noise that compresses poorly.
    for (uint32_t& p : pixels) p = state = state * 1664525u + 1013904223u;
    // CTest runs the cases as processes of their own side by side: each writes a file of its own.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("file-check-" + std::to_string(getpid()) + ".png")).string();
    // The file is written, read back whole and removed at once, so only its bytes outlive this
    // lambda.
    WritePngFile(path.c_str(), pixels.data(), 300, 200);
    std::vector<uint8_t> out = ReadBytes(path.c_str());
    std::remove(path.c_str());
    return out;
  }();
  return bytes;
}

// Takes the bytes by value, so the edit changes a copy and the shared picture from WholePng stays
// as it was for later cases.
std::vector<uint8_t> Edited(std::vector<uint8_t> bytes, const std::function<void(std::vector<uint8_t>&)>& edit) {
  edit(bytes);
  return bytes;
}

// The bytes are a function so that the picture is only written when a case runs; whole is the
// result PngIsWhole must give.
struct PngCase {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
  bool whole;
};

class PngCheck : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngCheck, TellsAWholeFileAndItsSize) {
  const std::vector<uint8_t> bytes = GetParam().bytes();
  size_t reads = 0;
  // Serves reads out of the buffer as the engine would from a file, counting each one.
  const FileBytes read = [&](size_t offset, size_t count, uint8_t* out) {
    ++reads;
    // The offset is checked before the subtraction so size - offset cannot wrap: with 100 bytes,
    // offset 90 and count 20 fails as 20 > 10, and offset 101 fails before any subtraction.
    if (offset > bytes.size() || count > bytes.size() - offset) return false;
    std::copy_n(bytes.begin() + static_cast<long>(offset), count, out);
    return true;
  };
  int width = 0, height = 0;
  // Width and height are only compared for a whole file, since nothing is required of them after a
  // refusal.
  EXPECT_EQ(PngIsWhole(read, bytes.size(), &width, &height), GetParam().whole);
  if (GetParam().whole) {
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
  }
  // A walk from chunk header to chunk header needs few reads for this picture, while reading its
  // image data in small pieces would break this bound.
  EXPECT_LT(reads, 64u) << "chunk headers only";
}

// The edits follow the PNG layout: an 8-byte signature, then IHDR with its length and type, so the
// width sits in bytes 16 to 19 and byte 33 ends IHDR; the last 12 bytes are the empty IEND chunk,
// and bytes after it still leave the file whole.
INSTANTIATE_TEST_SUITE_P(
    Files, PngCheck,
    ::testing::Values(
        PngCase{"Whole", [] { return WholePng(); }, true},
        PngCase{"CutBeforeTheEnd", [] { return Edited(WholePng(), [](auto& b) { b.resize(b.size() - 12); }); }, false},
        PngCase{"CutInTheImageData", [] { return Edited(WholePng(), [](auto& b) { b.resize(b.size() / 2); }); },
                false},
        PngCase{"HeaderOnly", [] { return Edited(WholePng(), [](auto& b) { b.resize(33); }); }, false},
        PngCase{"Empty", [] { return std::vector<uint8_t>(); }, false},
        PngCase{"WrongSignature", [] { return Edited(WholePng(), [](auto& b) { b[1] = 'Q'; }); }, false},
        PngCase{"ZeroWidth", [] { return Edited(WholePng(), [](auto& b) { b[16] = b[17] = b[18] = b[19] = 0; }); },
                false},
        PngCase{"ImageDataRenamed",
                [] {
                  // Every run of IDAT from byte 8 on is altered, matches inside the compressed
                  // data included; a lowercase second letter makes the chunk type a private one in
                  // PNG, so no image data chunk is left.
                  return Edited(WholePng(), [](auto& b) {
                    // i + 4 <= size keeps the four bytes read in range; starting at 8 skips the
                    // signature.
                    for (size_t i = 8; i + 4 <= b.size(); ++i)
                      if (b[i] == 'I' && b[i + 1] == 'D' && b[i + 2] == 'A' && b[i + 3] == 'T') b[i + 1] = 'x';
                  });
                },
                false},
        // 16384 x 16384 pixels claimed by image data that deflate cannot expand to them.
        PngCase{"ImageDataTooShortForTheSize",
                [] { return Edited(WholePng(), [](auto& b) { b[17] = b[21] = 0x40, b[18] = b[19] = b[22] = b[23] = 0; }); },
                false},
        PngCase{"TrailingBytes", [] { return Edited(WholePng(), [](auto& b) { b.push_back(0); }); }, true}),
    RowName());

// Declares dataBytes in the data chunk's header but supplies dataPresent bytes of 0x11, so a case
// can declare more than is there, as DataCut declares 400 and holds 399; listChunkFirst goes to
// WavFile, which the cases use to put another chunk ahead.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes,
                         size_t dataPresent, bool listChunkFirst = false) {
  return WavFile({format, channels, rate, bits}, dataBytes, std::vector<uint8_t>(dataPresent, 0x11), listChunkFirst);
}

// Holds the bytes themselves, as these small files are cheap to build when the suite is
// instantiated.
struct WavCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool plain;
};

class WavCheck : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavCheck, TellsPlainPcm) {
  PlainPcm pcm;
  // Only the verdict is checked here; the fields written to pcm are checked by the test below.
  EXPECT_EQ(IsPlainPcmWav(GetParam().bytes.data(), GetParam().bytes.size(), &pcm), GetParam().plain);
}

TEST(WavSamples, AreFoundWithTheirFormatPastOtherChunks) {
  // 8-bit stereo with another chunk first, so the fields must come from the format chunk wherever
  // it lies.
  const std::vector<uint8_t> bytes = Wav(1, 2, 44100, 8, 400, 400, true);
  PlainPcm pcm;
  ASSERT_TRUE(IsPlainPcmWav(bytes.data(), bytes.size(), &pcm));
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.bits, 8);
  EXPECT_EQ(pcm.rate, 44100u);
  EXPECT_EQ(pcm.bytes, 400u);
  // The samples point into the given buffer at its last 400 bytes, so the data chunk ends this
  // file and pcm refers to the input itself.
  EXPECT_EQ(pcm.samples, bytes.data() + bytes.size() - 400);
}

// Format codes follow WAVE: 1 is PCM, 2 ADPCM, 3 IEEE float. HalfAFrame's 401 bytes are not whole
// 2-byte frames; SixChannels is refused though its 1200 bytes are whole frames; NoData declares
// and holds nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, WavCheck,
    ::testing::Values(WavCase{"Mono16", Wav(1, 1, 22050, 16, 400, 400), true},
                      WavCase{"Stereo8", Wav(1, 2, 44100, 8, 400, 400), true},
                      WavCase{"OtherChunkBeforeTheFormat", Wav(1, 1, 22050, 16, 400, 400, true), true},
                      WavCase{"DataCut", Wav(1, 1, 22050, 16, 400, 399), false},
                      WavCase{"HalfAFrame", Wav(1, 1, 22050, 16, 401, 401), false},
                      WavCase{"NoData", Wav(1, 1, 22050, 16, 0, 0), false},
                      WavCase{"FloatSamples", Wav(3, 1, 22050, 32, 400, 400), false},
                      WavCase{"Adpcm", Wav(2, 1, 22050, 4, 400, 400), false},
                      WavCase{"SixChannels", Wav(1, 6, 22050, 16, 1200, 1200), false},
                      WavCase{"RateZero", Wav(1, 1, 0, 16, 400, 400), false},
                      WavCase{"NotRiff", std::vector<uint8_t>(100, 0x5A), false},
                      WavCase{"Empty", std::vector<uint8_t>(), false}),
    RowName());

}  // namespace
