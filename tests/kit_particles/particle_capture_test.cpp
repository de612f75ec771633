// The real engine draws the game's particle effects from the generated content: each effect the game
// plays by name loads, plays at its point and shows there; the frame is written to
// particle_effects.png in the build folder's captures folder for a look. Also: an atlas copy scales its
// image by nearest neighbour and stays inside the atlas.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/particles/particle_device.h"
#include "kit/particles/particle_manager.h"
#include "platform/engine/png_writer.h"
#include "platform/engine/reefcore_capture.h"
#include "tests/kit_gui/headless_screen.h"
#include "tests/kit_particles/test_particle_platform.h"
#include "tests/support/program_folder.h"

namespace {

constexpr int kWidth = 683, kHeight = 384;  // half the design screen

// The effects the game plays, each with the point it is shown at in the capture.
struct Shown {
  const char* name;
  float x, y;
  int frames;  // 30-per-second frames played before the capture
};
const std::array<Shown, 4> kShown = {{
    {"一网打尽爆炸", 170, 96, 9},
    {"海啸来袭爆炸", 512, 96, 10},
    {"定海", 170, 288, 6},
    {"鱼雷爆炸", 512, 288, 7},
}};

std::vector<std::u16string> ParticleFilesIn(const std::string& folder) {
  std::vector<std::u16string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".ptc") files.push_back(entry.path().filename().u16string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Sum of the colour channels over a square around (x, y).
double Light(const HeadlessScreen& screen, int x, int y, int half) {
  double sum = 0;
  for (int j = y - half; j <= y + half; ++j) {
    for (int i = x - half; i <= x + half; ++i) {
      const uint32_t p = screen.Pixel(i, j);
      sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    }
  }
  return sum / ((2 * half + 1) * (2 * half + 1));
}

class ParticleCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(screen_.Start(&error)) << error;
    char pattern[] = "/tmp/particle-capture-XXXXXX";
    temp_ = mkdtemp(pattern);
    device_ = std::make_unique<EngineParticleDevice>(kWidth, kHeight, screen_.Engine());
  }
  void TearDown() override {
    ParticleManager::Instance()->Destroy();
    device_.reset();
    std::filesystem::remove_all(temp_);
  }
  ParticleManager* StartGameEffects() {
    const std::string game = std::filesystem::current_path().string() + "/Raviv";
    auto* platform = new TestParticlePlatform(game, temp_);
    platform->files = ParticleFilesIn(game + "/particle");
    ParticleManager* manager = ParticleManager::Instance();
    manager->Initialization(platform, 1, 0, 2, 1366, 768, 1, kWidth / 1366.0f, 0.1f, true);
    manager->LoadAllEmitters();
    manager->RefreshAtlas();
    manager->CloseFiles();
    manager->StopAll();
    return manager;
  }
  static int RenderAll(ParticleManager* manager) {
    int drawn = 0;
    for (MagicEmitter h = manager->GetFirstEmitter(); h; h = manager->GetNextEmitter(h))
      drawn += manager->GetEmitter(h)->Render();
    return drawn;
  }

  HeadlessScreen screen_{kWidth, kHeight, "particles"};
  std::string temp_;
  std::unique_ptr<EngineParticleDevice> device_;
};

TEST_F(ParticleCaptureTest, EveryEffectTheGamePlaysShowsAtItsPoint) {
  ParticleManager* manager = StartGameEffects();
  ASSERT_GT(manager->GetAtlasCount(), 0);
  for (int i = 0; i < manager->GetAtlasCount(); ++i) EXPECT_NE(manager->GetAtlas(i), nullptr) << i;

  // As a kill plays an effect: place it without a restart, then stop and play it.
  int longest = 0;
  for (const Shown& shown : kShown) {
    ParticleEmitter* emitter = manager->GetEmitterByName(shown.name);
    ASSERT_NE(emitter, nullptr) << shown.name;
    ParticlePosition position{};
    emitter->GetPosition(&position);
    position.x = shown.x;
    position.y = shown.y;
    emitter->Move(position, false);
    emitter->SetState(ParticleEmitter::kStopped);
    emitter->SetState(ParticleEmitter::kPlaying);
    longest = std::max(longest, shown.frames);
  }
  // Each effect stops being updated after its own number of frames, so each shows a moment of its own.
  for (int frame = 0; frame < longest; ++frame) {
    for (const Shown& shown : kShown) {
      if (frame < shown.frames) manager->GetEmitterByName(shown.name)->Update(1000.0 / 30);
    }
  }
  const std::string captures = FromProgramFolder(CAPTURE_DIR);
  std::filesystem::create_directories(captures);
  int drawn = 0;
  ASSERT_TRUE(screen_.Frame([&] { drawn = RenderAll(manager); }, (captures + "/particle_effects.png").c_str()));
  EXPECT_GT(drawn, 200);
  const EngineFrameStats stats = Engine_GetFrameStats();
  EXPECT_EQ(stats.quads, drawn);
  EXPECT_LT(stats.drawCalls, 30) << "particles of one atlas and mode batch together";

  for (const Shown& shown : kShown) {
    EXPECT_GT(Light(screen_, static_cast<int>(shown.x), static_cast<int>(shown.y), 6), 150) << shown.name;
  }
  EXPECT_LT(Light(screen_, 341, 192, 3), 60) << "the screen between the effects stays dark";
  const uint32_t blast = screen_.Pixel(static_cast<int>(kShown[0].x) + 40, static_cast<int>(kShown[0].y));
  EXPECT_GT((blast >> 16) & 0xFF, blast & 0xFF) << "the catch-all blast is warm";
  const uint32_t wave = screen_.Pixel(static_cast<int>(kShown[1].x) + 40, static_cast<int>(kShown[1].y));
  EXPECT_GT(wave & 0xFF, (wave >> 16) & 0xFF) << "the tsunami is blue";
}

// A PNG file's bytes whose pixel (x, y) is red x, green y, blue 0x55.
std::string PatternPng(int size) {
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) pixels[static_cast<size_t>(y * size + x)] = 0xFF000055u | x << 16 | y << 8;
  }
  const std::string folder = FromProgramFolder(CAPTURE_DIR);
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/atlas-pattern.png";
  if (!WritePngFile(path.c_str(), pixels.data(), size, size)) return std::string();
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ParticleCaptureTest, AnAtlasCopyTakesTheNearestPixelAndStaysInsideTheAtlas) {
  HGE* hge = screen_.Engine();
  EngineParticleAtlas atlas(hge, 256, 256, nullptr);
  ASSERT_TRUE(atlas.IsValid());
  const std::string image = PatternPng(128);
  ASSERT_FALSE(image.empty());
  MagicAtlasChange change{MAGIC_CHANGE_LOAD, 0, 10, 20, 64, 64, nullptr, static_cast<int>(image.size()), image.data()};
  atlas.LoadTexture(change);
  MagicAtlasChange edge = change;
  edge.x = 220, edge.y = 230;
  atlas.LoadTexture(edge);  // runs past the right and bottom edges: clipped

  const uint32_t* pixels = hge->Texture_Lock(atlas.Texture(), true, 0, 0, 0, 0);
  ASSERT_NE(pixels, nullptr);
  const int pitch = hge->Texture_GetWidth(atlas.Texture());
  auto at = [&](int x, int y) { return pixels[y * pitch + x] & 0xFFFFFFu; };
  for (int j = 0; j < 64; j += 7) {
    for (int i = 0; i < 64; i += 5) {
      ASSERT_EQ(at(10 + i, 20 + j), static_cast<uint32_t>((2 * i) << 16 | (2 * j) << 8 | 0x55)) << i << "," << j;
    }
  }
  EXPECT_EQ(at(9, 20), 0u) << "nothing left of the rectangle";
  EXPECT_EQ(at(255, 255), static_cast<uint32_t>(70 << 16 | 50 << 8 | 0x55)) << "the clipped copy keeps its scale";
  hge->Texture_Unlock(atlas.Texture());

  MagicAtlasChange clean{MAGIC_CHANGE_CLEAN, 0, 10, 20, 8, 8, nullptr, 0, nullptr};
  atlas.CleanRectangle(clean);
  pixels = hge->Texture_Lock(atlas.Texture(), true, 0, 0, 0, 0);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[20 * pitch + 10], 0u);
  EXPECT_NE(pixels[28 * pitch + 18] & 0xFFFFFFu, 0u);
  hge->Texture_Unlock(atlas.Texture());
  atlas.Destroy();
  EXPECT_FALSE(atlas.IsValid());
}

}  // namespace
