// The real engine, headless: files and ".packet" files, images, the log, frame capture and the instance.

#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "platform/engine/packet_scramble.h"
#include "platform/engine/png_writer.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/program_folder.h"
#include "tests/support/scoped_env.h"

namespace {

// Each byte is seed + 7i + i/8, wrapped to eight bits, so neighbouring bytes differ and no short
// period repeats. With seed 11: i=0 gives 11, i=1 gives 18, i=8 gives 11 + 56 + 1 = 68.
std::vector<uint8_t> Bytes(size_t count, uint8_t seed) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 3));
  return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // A bare file name has an empty parent path, so "." is created instead; create_directories is
  // never given an empty path.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                          ? std::filesystem::path(".")
                                          : std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The vector is taken by value and scrambled in place, so the caller's bytes stay plain and the
// copy returned is the form stored in ".packet" files.
std::vector<uint8_t> Scrambled(std::vector<uint8_t> bytes) {
  PacketScramble(bytes.data(), bytes.size());
  return bytes;
}

// A missing or unreadable file yields an empty vector rather than an error.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 3 x 2 PNG: red, green, blue / white, black, half-transparent grey.
const uint32_t kImage[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0x80808080};

// The PNG is written by the engine's own writer to a file in the working directory, read back and
// deleted, so tests get its encoded bytes with no file left behind.
std::vector<uint8_t> PngBytes() {
  WritePngFile("image-source.png", kImage, 3, 2);
  std::vector<uint8_t> bytes = ReadFile("image-source.png");
  std::filesystem::remove("image-source.png");
  return bytes;
}

// A picture too large for the atlas: 200 x 200 of noise.
std::vector<uint8_t> LargePngBytes() {
  // 40000 pixels of spread-out values, each with its alpha byte forced to 0xFF.
  std::vector<uint32_t> pixels(200 * 200);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u) | 0xFF000000u;
  WritePngFile("large-source.png", pixels.data(), 200, 200);
  std::vector<uint8_t> bytes = ReadFile("large-source.png");
  std::filesystem::remove("large-source.png");
  return bytes;
}

// Every test here starts with a running engine, so each can call hge_ at once.
class EngineResourceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartEngine();
  }

  ::testing::AssertionResult LoadsAs(const char* name, const std::vector<uint8_t>& expected) {
    // Preset to a value no test file has, so a load that leaves size untouched cannot pass.
    uint32_t size = 12345;
    void* data = hge_->Resource_Load(name, &size);
    if (!data) return ::testing::AssertionFailure() << name << " did not load";
    // The bytes are copied out before Resource_Free, because the block is not used after it is
    // freed.
    const std::vector<uint8_t> got(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    hge_->Resource_Free(data);
    if (got != expected) return ::testing::AssertionFailure() << name << " loaded other bytes";
    return ::testing::AssertionSuccess();
  }

  // Checks a 3 x 2 texture whose locked pixels, read row by row, equal kImage exactly; the lock is
  // always released before returning unless an assertion stops the check first.
  void ExpectImage(HTEXTURE tex, const char* what) {
    ASSERT_NE(tex, 0u) << what;
    EXPECT_EQ(hge_->Texture_GetWidth(tex), 3) << what;
    EXPECT_EQ(hge_->Texture_GetHeight(tex), 2) << what;
    const uint32_t* pixels = hge_->Texture_Lock(tex, true);
    ASSERT_NE(pixels, nullptr) << what;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pixels[i], kImage[i]) << what << " pixel " << i;
    hge_->Texture_Unlock(tex);
  }
};

TEST_F(EngineResourceTest, PacketFilesAreDecodedOnlyWhileStateEightIsOn) {
  // 1003 bytes leave a tail of 3 bytes after the whole 4-byte words, so the tail's handling is
  // tested too.
  const std::vector<uint8_t> plain = Bytes(1003, 11);  // not a whole number of words
  const std::vector<uint8_t> stored = Scrambled(plain);
  // Guards against a scramble that changes nothing, which would let every case pass no matter what
  // was decoded.
  ASSERT_NE(stored, plain);
  WriteFile("Raviv/sounds/bgm1.packet", stored);
  WriteFile("Raviv/plain.bin", stored);
  struct Case {
    const char* name;
    bool packetFiles;
    bool decoded;
  };
  // Names use backslashes and mixed case while the files on disk use slashes, so lookup must map
  // both. Decoding needs both the state switched on and a ".packet" name.
  const Case cases[] = {
      {"Raviv\\sounds\\bgm1.packet", true, true},
      {"raviv\\SOUNDS\\BGM1.PACKET", true, true},
      {"Raviv\\sounds\\bgm1.packet", false, false},
      {"Raviv\\plain.bin", true, false},
  };
  for (const Case& c : cases) {
    hge_->System_SetState(HGE_PACKETFILES, c.packetFiles);
    EXPECT_TRUE(LoadsAs(c.name, c.decoded ? plain : stored)) << "state 8 " << c.packetFiles;
  }
}

TEST_F(EngineResourceTest, LargeFilesLoadWholeAndTerminatedAndCanBeWritten) {
  hge_->System_SetState(HGE_PACKETFILES, true);
  // 1 MiB, 1 MiB plus 4097 bytes, which is not a whole number of 4 KiB blocks, and 3 MiB.
  for (size_t size : {size_t{1} << 20, (size_t{1} << 20) + 4097, size_t{3} << 20}) {
    const std::vector<uint8_t> plain = Bytes(size, 5);
    WriteFile("big.dat", plain);
    WriteFile("big.packet", Scrambled(plain));
    for (const char* name : {"big.dat", "big.packet"}) {
      EXPECT_TRUE(LoadsAs(name, plain)) << name << " of " << size << " bytes";
      uint32_t got = 0;
      auto* data = static_cast<uint8_t*>(hge_->Resource_Load(name, &got));
      ASSERT_NE(data, nullptr);
      // Reading data[got] is within the block only if the engine allocates one byte past the
      // file's size.
      EXPECT_EQ(data[got], 0) << "a zero byte follows the file";
      data[0] ^= 0xFF;  // the block is the caller's, not the file
      hge_->Resource_Free(data);
    }
    // The byte changed above must not reach the file on disk.
    EXPECT_EQ(ReadFile("big.dat"), plain);
  }
}

TEST_F(EngineResourceTest, MissingFilesGiveNullAndALogLine) {
  uint32_t size = 77;
  // A failed load sets size to 0, overwriting the 77 set above.
  EXPECT_EQ(hge_->Resource_Load("Raviv\\nothing.packet", &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(hge_->Resource_Load(nullptr, &size), nullptr);
  EXPECT_EQ(hge_->Resource_Load("", nullptr), nullptr);
  hge_->Resource_Free(nullptr);
  // Only the named missing file is counted; the null name and the empty name make no line
  // containing that name.
  EXPECT_EQ(LogLinesContaining("Raviv\\nothing.packet"), 1);

  WriteFile("empty.txt", {});
  void* empty = hge_->Resource_Load("empty.txt", &size);
  // A zero-length file still gives a non-null block, with size 0.
  ASSERT_NE(empty, nullptr) << "an empty file is a file";
  EXPECT_EQ(size, 0u);
  hge_->Resource_Free(empty);
}

TEST_F(EngineResourceTest, TexturesLoadFromFilesMemoryAndPacketFiles) {
  const std::vector<uint8_t> png = PngBytes();
  WriteFile("Images/Pic.png", png);
  WriteFile("Images/pic.packet", Scrambled(png));
  hge_->System_SetState(HGE_PACKETFILES, true);
  // The file on disk is "Images/Pic.png", so both the folder and the name match without regard to
  // case.
  ExpectImage(hge_->Texture_Load("images\\PIC.PNG"), "Windows-style name");
  ExpectImage(hge_->Texture_Load("Images\\pic.packet"), "stored form");
  ExpectImage(
      hge_->Texture_Load(reinterpret_cast<const char*>(png.data()), static_cast<uint32_t>(png.size())),
      "memory block");

  uint32_t size = 0;
  void* loaded = hge_->Resource_Load("Images\\pic.packet", &size);
  ASSERT_NE(loaded, nullptr);
  // The decoded block from Resource_Load works as input to the memory form of Texture_Load.
  ExpectImage(hge_->Texture_Load(static_cast<const char*>(loaded), size), "block from Resource_Load");
  hge_->Resource_Free(loaded);
}

TEST_F(EngineResourceTest, BadImagesGiveZeroAndALogLine) {
  const std::vector<uint8_t> png = PngBytes();
  // Half the PNG: it has a valid signature and header but its data is cut off.
  std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  WriteFile("broken.png", truncated);
  WriteFile("noise.png", Bytes(300, 3));
  WriteFile("pic.packet", Scrambled(png));
  // With the state off, "pic.packet" is read in its scrambled form, which is not an image.
  hge_->System_SetState(HGE_PACKETFILES, false);
  const char* names[] = {"missing.png", "broken.png", "noise.png", "pic.packet"};
  for (const char* name : names) EXPECT_EQ(hge_->Texture_Load(name), 0u) << name;
  EXPECT_EQ(hge_->Texture_Load(reinterpret_cast<const char*>(truncated.data()), 10), 0u);
  EXPECT_EQ(hge_->Texture_Load(nullptr), 0u);
  // Six failures, each making one line: four names, the truncated memory block and the null name.
  EXPECT_EQ(LogLinesContaining("Texture_Load"), 6);
}

// The first bytes of an image file that declares its size in its header, followed by filler that no
// decoder can make sense of: the engine must refuse it by the header alone.
std::vector<uint8_t> Be(uint32_t value, int bytes) {
  std::vector<uint8_t> out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return out;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  // 4096 bytes of 0x5A follow every header, so the file is long enough to look real while holding
  // no pixel data a decoder could use.
  out.resize(out.size() + 4096, 0x5A);
  return out;
}

std::vector<uint8_t> PngDeclaring(uint32_t width, uint32_t height) {
  // The PNG signature, then an IHDR chunk of length 13: width, height, bit depth 8, colour type 6,
  // three zero bytes for compression, filter and interlace, and a CRC of zero.
  return Join({{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, Be(13, 4), {'I', 'H', 'D', 'R'}, Be(width, 4),
               Be(height, 4), {8, 6, 0, 0, 0}, Be(0, 4)});
}

std::vector<uint8_t> JpegDeclaring(uint32_t width, uint32_t height) {
  // The JPEG start marker, a 16-byte JFIF APP0 segment, then a baseline frame header of length 17
  // with precision 8, height before width, and 3 components.
  return Join({{0xFF, 0xD8, 0xFF, 0xE0}, Be(16, 2), {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0},
               {0xFF, 0xC0}, Be(17, 2), {8}, Be(height, 2), Be(width, 2), {3}});
}

// A small file from the test data that a decoder would have made a huge picture of, or crashed on.
std::vector<uint8_t> ImageData(const char* name) {
  // The file is read from the test data folder found relative to the program.
  return ReadFile(FromProgramFolder(IMAGE_DATA_DIR) + "/" + name);
}

TEST_F(EngineResourceTest, HugeBrokenAndForeignImagesGiveZeroAndOneLogLineEach) {
  const std::vector<uint8_t> png = PngBytes();
  const std::vector<uint8_t> large = LargePngBytes();
  hge_->System_SetState(HGE_PACKETFILES, true);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;  // in the log line
  };
  const Case cases[] = {
      {"huge.png", PngDeclaring(30000, 30000), "30000 x 30000"},
      {"wide.png", PngDeclaring(16385, 1), "16385 x 1"},
      {"tall.jpg", JpegDeclaring(8, 40000), "8 x 40000"},
      {"wild-write.gif", ImageData("wild-write.gif"), "not a PNG or JPEG"},
      {"renamed-gif.png", ImageData("wild-write.gif"), "not a PNG or JPEG"},
      {"one-pixel.bmp", ImageData("one-pixel.bmp"), "not a PNG or JPEG"},
      {"layers.xcf", ImageData("layers.xcf"), "not a PNG or JPEG"},
      {"truncated.png", std::vector<uint8_t>(png.begin(), png.end() - 20), "PNG"},
      {"header-only.png", std::vector<uint8_t>(png.begin(), png.begin() + 33), "PNG"},
      {"cut-large.png", std::vector<uint8_t>(large.begin(), large.end() - 20), "PNG"},
      {"cut-large.packet", Scrambled(std::vector<uint8_t>(large.begin(), large.begin() + large.size() / 2)), "PNG"},
      {"text.png", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}, "not an image"},
  };
  for (const Case& c : cases) WriteFile(c.name, c.bytes);
  // Each file is asked for three times, so a log line written at every attempt would show up in
  // the counts below.
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (const Case& c : cases) EXPECT_EQ(hge_->Texture_Load(c.name), 0u) << c.name;
  }
  const std::string log = LogText();
  for (const Case& c : cases) {
    EXPECT_EQ(LogLinesContaining(c.name), 1) << c.name << " is logged once, not at every attempt";
    // Each line must start with the file name and the fixed phrase; the reason follows in
    // parentheses.
    const size_t at = log.find(std::string(c.name) + " is not an image that can be read (");
    ASSERT_NE(at, std::string::npos) << c.name;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
  }
  const std::vector<uint8_t> huge = PngDeclaring(30000, 30000);
  const char* hugeBlock = reinterpret_cast<const char*>(huge.data());
  EXPECT_EQ(hge_->Texture_Load(hugeBlock, static_cast<uint32_t>(huge.size())), 0u);
  const std::vector<uint8_t> gif = ImageData("wild-write.gif");
  EXPECT_EQ(hge_->Texture_Load(reinterpret_cast<const char*>(gif.data()), static_cast<uint32_t>(gif.size())), 0u);
  // One line names the GIF reason; together with the huge PNG block that makes two "memory block"
  // lines.
  EXPECT_EQ(LogLinesContaining("memory block is not an image that can be read (not a PNG or JPEG"), 1);
  EXPECT_EQ(LogLinesContaining("memory block"), 2);
  const char* good = reinterpret_cast<const char*>(png.data());
  // Earlier failures must leave nothing behind that breaks the next good load.
  ExpectImage(hge_->Texture_Load(good, static_cast<uint32_t>(png.size())), "a good image after the bad ones");
}

TEST_F(EngineResourceTest, AMissingFileIsLoggedOnceHoweverOftenItIsAskedFor) {
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(hge_->Texture_Load("gone.png"), 0u);
    // Texture and resource loads of missing files are each logged once, under their own names.
    EXPECT_EQ(hge_->Resource_Load("gone.dat"), nullptr);
  }
  EXPECT_EQ(LogLinesContaining("gone.png"), 1);
  EXPECT_EQ(LogLinesContaining("gone.dat"), 1);
}

TEST_F(EngineResourceTest, ALargeTextureFromAFileDrawsAndLocksAsBeforeItsPixelsWentUp) {
  constexpr int kSide = 200;  // too large for the atlas
  std::vector<uint32_t> image(kSide * kSide);
  for (int i = 0; i < kSide * kSide; ++i)
    image[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  ASSERT_TRUE(WritePngFile("big-source.png", image.data(), kSide, kSide));
  WriteFile("Images/big.packet", Scrambled(ReadFile("big-source.png")));
  hge_->System_SetState(HGE_PACKETFILES, true);
  const HTEXTURE tex = hge_->Texture_Load("Images\\big.packet");
  ASSERT_NE(tex, 0u);
  // Later locks and drawings must still get the right pixels, so the texture has to keep the way
  // it was first read instead of following the current state.
  hge_->System_SetState(HGE_PACKETFILES, false);  // the file is read again as it was loaded

  auto expectPixels = [&](const char* when) {
    uint32_t* pixels = nullptr;
    // The lock runs on another thread and is joined before its pointer is used.
    std::thread([&] { pixels = hge_->Texture_Lock(tex, true); }).join();
    ASSERT_NE(pixels, nullptr) << when;
    int wrong = 0;
    for (int i = 0; i < kSide * kSide; ++i) wrong += pixels[i] != image[i];
    hge_->Texture_Unlock(tex);
    EXPECT_EQ(wrong, 0) << when;
  };
  auto expectDrawn = [&](const char* when) {
    // u and v cover kWidth x kHeight texels of the 200 x 200 texture, so screen pixel (x, y) shows
    // texel (x, y) and can be compared with image[y * kSide + x].
    const float u = static_cast<float>(kWidth) / kSide, v = static_cast<float>(kHeight) / kSide;
    hgeQuad q = Quad(0, 0, kWidth, kHeight, tex, BLEND_DEFAULT);
    q.v[1].tx = q.v[2].tx = u;
    q.v[2].ty = q.v[3].ty = v;
    DrawFrame(0xFF000000, [&] { hge_->Gfx_RenderQuad(&q); });
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) wrong += !ColorNear(Pixel(x, y), image[y * kSide + x], 1);
    EXPECT_EQ(wrong, 0) << when;
  };
  expectDrawn("first drawing");
  expectPixels("locked on another thread after its first drawing");
  expectDrawn("second drawing");

  uint32_t* pixels = hge_->Texture_Lock(tex, false);
  ASSERT_NE(pixels, nullptr);
  // Every pixel is inverted with its alpha kept at 0xFF, and image is updated to match, so later
  // checks expect the written colours.
  for (int i = 0; i < kSide * kSide; ++i) pixels[i] = image[i] = ~image[i] | 0xFF000000u;
  hge_->Texture_Unlock(tex);
  // With the file gone, the written pixels can come only from what the engine holds.
  std::filesystem::remove("Images/big.packet");
  expectDrawn("written");
  expectPixels("written, with its file gone");
  hge_->Texture_Free(tex);
}

TEST_F(EngineResourceTest, ALargeTextureFromAFileNotDrawnForAWhileGoesAndDrawsTheSameWhenDrawnAgain) {
  constexpr int kSide = 200;  // too large for the atlas
  std::vector<uint32_t> image(kSide * kSide);
  // Alpha varies from pixel to pixel but the 0x40 bit is always set, so no pixel is fully
  // transparent.
  for (int i = 0; i < kSide * kSide; ++i) image[i] = static_cast<uint32_t>(i * 2654435761u) | 0x40000000u;
  ASSERT_TRUE(WritePngFile("idle.png", image.data(), kSide, kSide));
  // After 4 frames in which it is not drawn, a large texture from a file may be released.
  Engine_SetIdleTextureFrames(4);
  const HTEXTURE tex = hge_->Texture_Load("idle.png");
  ASSERT_NE(tex, 0u);
  hgeQuad q = Quad(-10, -8, kWidth + 12, kHeight + 5, tex, BLEND_DEFAULT);
  // Moving one corner makes the quad irregular, so output depends on filtering as well as on the
  // pixels.
  q.v[1].x += 7;  // not a rectangle: texels filtered, not copied
  auto drawn = [&] {
    DrawFrame(0xFF102030, [&] { hge_->Gfx_RenderQuad(&q); });
    // frame_ holds the captured frame, returned by value for comparison.
    return frame_;
  };
  auto releasedOver = [&](int frames, bool drawing) {
    int released = 0;
    for (int i = 0; i < frames; ++i) {
      if (drawing) {
        drawn();
      } else {
        DrawFrame(0xFF102030, [] {});
      }
      // The count is summed frame by frame, so a texture released and reloaded more than once
      // would show more than 1.
      released += Engine_GetFrameStats().idleTexturesReleased;
    }
    return released;
  };
  const std::vector<uint32_t> first = drawn();
  EXPECT_EQ(releasedOver(12, true), 0) << "drawn every frame";
  // Twelve idle frames with a limit of 4 must release the texture exactly once, not once per frame
  // past the limit.
  EXPECT_EQ(releasedOver(12, false), 1);
  // The texture is read again from its file and must draw exactly as before.
  EXPECT_EQ(drawn(), first) << "read from its file again";

  // Writing even one pixel makes the file no longer match the texture, so it must not be released.
  uint32_t* pixels = hge_->Texture_Lock(tex, false, 0, 0, 1, 1);
  ASSERT_NE(pixels, nullptr);
  pixels[0] = 0xFFFFFFFF;
  hge_->Texture_Unlock(tex);
  EXPECT_EQ(releasedOver(12, false), 0) << "written: its file no longer gives its pixels";
  hge_->Texture_Free(tex);
}

TEST_F(EngineResourceTest, TheLogTakesWholeLinesFromManyThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      // Four threads each log 200 lines ending in a fixed 16-character tail.
      for (int i = 0; i < 200; ++i) hge_->System_Log("thread %d line %d %s", t, i, "0123456789abcdef");
    });
  }
  for (std::thread& t : threads) t.join();
  std::istringstream lines(LogText());
  std::string line;
  std::set<std::string> seen;
  while (std::getline(lines, line)) {
    if (line.rfind("thread ", 0) == 0) {
      // A line torn by another thread would not end in the full tail.
      EXPECT_EQ(line.substr(line.size() - 16), "0123456789abcdef") << line;
      seen.insert(line);
    }
  }
  // 4 threads times 200 lines gives 800 distinct lines, so none was lost or merged.
  EXPECT_EQ(seen.size(), 800u);
  EXPECT_STREQ(hge_->System_GetState(HGE_LOGFILE), "engine.log");
}

TEST_F(EngineResourceTest, SettingTheLogFileStartsItAfresh) {
  hge_->System_Log("before");
  // Setting the log file, even to the name already in use, empties it, so "before" is gone.
  hge_->System_SetState(HGE_LOGFILE, "engine.log");
  hge_->System_Log("after");
  EXPECT_EQ(LogText(), "after\n");
}

TEST_F(EngineResourceTest, AnEnvironmentVariableCapturesAFrameToPng) {
  hge_->System_Shutdown();
  setenv("REEFCORE_CAPTURE", "shot.png", 1);
  setenv("REEFCORE_CAPTURE_FRAME", "3", 1);
  // The capture variables are read while the engine starts, so they can be removed right after.
  const bool initiated = hge_->System_Initiate();
  unsetenv("REEFCORE_CAPTURE");
  unsetenv("REEFCORE_CAPTURE_FRAME");
  ASSERT_TRUE(initiated);
  int frames = 0;
  // The frame callback returns true on its fourth call, which ends System_Start.
  LoopScript::frame = [&] { return ++frames == 4; };
  LoopScript::render = [&] {
    hge_->Gfx_BeginScene();
    hge_->Gfx_Clear(frames == 3 ? 0xFF2040C0 : 0xFFFFFFFF);
    hge_->Gfx_EndScene();
    return false;
  };
  ASSERT_TRUE(hge_->System_Start());
  SDL_Surface* shot = IMG_Load("shot.png");
  ASSERT_NE(shot, nullptr);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
  ASSERT_NE(argb, nullptr);
  EXPECT_EQ(argb->w, kWidth);
  EXPECT_EQ(argb->h, kHeight);
  // Pixel 5 lies in the top row; it has the colour cleared in frame 3, not the white of the other
  // frames.
  EXPECT_EQ(static_cast<const uint32_t*>(argb->pixels)[5], 0xFF2040C0u) << "the third frame";
  SDL_FreeSurface(argb);
  SDL_FreeSurface(shot);

  // One frame drawn after asking for a capture is enough to write the file.
  EXPECT_TRUE(Engine_CaptureFrame("next.png", 1));
  DrawFrame(0xFF00FF00, [] {});
  EXPECT_TRUE(std::filesystem::exists("next.png"));
}

TEST_F(EngineResourceTest, AListOfFramesCapturesEachIntoAFileNamedByItsNumber) {
  hge_->System_Shutdown();
  setenv("REEFCORE_CAPTURE", "frame%d.png", 1);
  // Frame 2, frame 4 and a second request for frame 4.
  setenv("REEFCORE_CAPTURE_FRAME", "2,4,4", 1);
  const bool initiated = hge_->System_Initiate();
  unsetenv("REEFCORE_CAPTURE");
  unsetenv("REEFCORE_CAPTURE_FRAME");
  ASSERT_TRUE(initiated);
  static const uint32_t kColours[] = {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040, 0xFF000050, 0xFF000060};
  int frames = 0;
  // Frame n clears to kColours[n - 1]; the loop stops at the sixth frame.
  LoopScript::frame = [&] { return ++frames == 6; };
  LoopScript::render = [&] {
    hge_->Gfx_BeginScene();
    hge_->Gfx_Clear(kColours[frames - 1]);
    hge_->Gfx_EndScene();
    return false;
  };
  ASSERT_TRUE(hge_->System_Start());
  // The second capture of frame 4 waits for frame 5 and writes over the first file of that name.
  const std::pair<const char*, uint32_t> expected[] = {{"frame2.png", 0xFF000020u}, {"frame4.png", 0xFF000050u}};
  for (const auto& [file, colour] : expected) {
    SDL_Surface* shot = IMG_Load(file);
    ASSERT_NE(shot, nullptr) << file;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(static_cast<const uint32_t*>(argb->pixels)[5], colour) << file;
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
  }
  // The "%d" is replaced by the frame number, so no file takes the pattern's own name.
  EXPECT_FALSE(std::filesystem::exists("frame%d.png"));
}

TEST_F(EngineResourceTest, OneReferenceCountedInstance) {
  HGE* second = hgeCreate(HGE_VERSION);
  // Creating again returns the same instance and adds a reference.
  EXPECT_EQ(second, hge_);
  second->Release();
  // The fixture's reference keeps the instance alive after this release.
  EXPECT_TRUE(hge_->System_GetState(HGE_WINDOWED)) << "still alive after one of two releases";
  EXPECT_EQ(hgeCreate(0x170), nullptr) << "another interface version";
}

TEST_F(EngineResourceTest, AFailedInitiateSaysWhy) {
  hge_->System_Shutdown();
  bool initiated;
  {
    // The variable is restored when the scope ends, so the later System_Initiate uses the usual
    // driver.
    const ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    initiated = hge_->System_Initiate();
  }
  EXPECT_FALSE(initiated);
  EXPECT_STRNE(hge_->System_GetErrorMessage(), "");
  EXPECT_GE(LogLinesContaining("System_Initiate"), 1);
  // A failed System_Initiate leaves the engine in a state where a later call can succeed.
  ASSERT_TRUE(hge_->System_Initiate()) << "and a later one can succeed";
}

}  // namespace
