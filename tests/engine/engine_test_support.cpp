/*
 * Gives each test a fresh temporary folder as its current directory and an engine from hgeCreate,
 * with static frame, render and exit trampolines that forward to callbacks a test installs.
 * StartEngine sets a small windowed state with engine.log as the log file and, by default,
 * initiates the engine and keeps frames. DrawFrame then reads each finished frame into frame_ for
 * Pixel. TearDown releases the engine, then deletes the folder, which restores the previous
 * directory.
 */
#include "tests/engine/engine_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::function<bool()> LoopScript::frame;
std::function<bool()> LoopScript::render;
std::function<bool()> LoopScript::exit;

void LoopScript::Reset() {
  frame = nullptr;
  render = nullptr;
  exit = nullptr;
}

ScopedWorkFolder::ScopedWorkFolder() {
  previous_ = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "reefcore-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; if it fails, path_ stays empty and SetUp's assertion
  // stops the test.
  if (mkdtemp(&pattern[0])) path_ = pattern;
  if (!path_.empty()) std::filesystem::current_path(path_);
}

ScopedWorkFolder::~ScopedWorkFolder() {
  std::error_code ec;
  // The error-code overloads keep the destructor from throwing when the old folder cannot be
  // entered or the temporary tree cannot be removed.
  std::filesystem::current_path(previous_, ec);
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void EngineTest::SetUp() {
  // Headless unless the caller chose drivers.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // An overwrite flag of 0 keeps any driver the environment already names.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  folder_ = new ScopedWorkFolder();
  ASSERT_FALSE(folder_->path().empty());
  LoopScript::Reset();
  hge_ = hgeCreate(HGE_VERSION);
  ASSERT_NE(hge_, nullptr);
}

void EngineTest::TearDown() {
  // The engine is released while its folder, holding engine.log, still exists.
  if (hge_) hge_->Release();
  hge_ = nullptr;
  LoopScript::Reset();
  delete folder_;
  folder_ = nullptr;
}

void EngineTest::StartEngine(bool initiate) {
  hge_->System_SetState(HGE_LOGFILE, "engine.log");
  hge_->System_SetState(HGE_WINDOWED, true);
  hge_->System_SetState(HGE_SCREENWIDTH, kWidth);
  hge_->System_SetState(HGE_SCREENHEIGHT, kHeight);
  hge_->System_SetState(HGE_TITLE, "reefcore test");
  hge_->System_SetState(HGE_FRAMEFUNC, &LoopScript::Frame);
  hge_->System_SetState(HGE_RENDERFUNC, &LoopScript::Render);
  hge_->System_SetState(HGE_EXITFUNC, &LoopScript::Exit);
  if (!initiate) return;
  ASSERT_TRUE(hge_->System_Initiate()) << hge_->System_GetErrorMessage();
  Engine_KeepFrames(true);
}

void EngineTest::DrawFrame(uint32_t background, const std::function<void()>& draw) {
  ASSERT_TRUE(hge_->Gfx_BeginScene());
  hge_->Gfx_Clear(background);
  draw();
  hge_->Gfx_EndScene();
  ASSERT_TRUE(Engine_GetLastFrame(&frame_, &frameWidth_, &frameHeight_));
  ASSERT_EQ(frameWidth_, kWidth);
  ASSERT_EQ(frameHeight_, kHeight);
}

uint32_t EngineTest::Pixel(int x, int y) const {
  // Coordinates outside the frame read as 0 rather than indexing past frame_.
  if (x < 0 || y < 0 || x >= frameWidth_ || y >= frameHeight_) return 0;
  // Row-major: (3, 2) in a 64-wide frame is index 2 * 64 + 3 = 131.
  return frame_[static_cast<size_t>(y) * static_cast<size_t>(frameWidth_) + static_cast<size_t>(x)];
}

std::string EngineTest::LogText() const {
  std::ifstream in("engine.log", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int EngineTest::LogLinesContaining(const std::string& text) const {
  std::istringstream lines(LogText());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

hgeQuad EngineTest::Quad(float x1, float y1, float x2, float y2, HTEXTURE tex, int blend, uint32_t color,
                         float z) {
  hgeQuad q{};
  // Corners go clockwise from (x1, y1), with texture coordinates from (0, 0) at top left to (1, 1)
  // at bottom right.
  q.v[0] = {x1, y1, z, color, 0, 0};
  q.v[1] = {x2, y1, z, color, 1, 0};
  q.v[2] = {x2, y2, z, color, 1, 1};
  q.v[3] = {x1, y2, z, color, 0, 1};
  q.tex = tex;
  q.blend = blend;
  return q;
}

HTEXTURE EngineTest::SolidTexture(int width, int height, uint32_t argb) {
  HTEXTURE tex = hge_->Texture_Create(width, height);
  if (!tex) return 0;
  uint32_t* pixels = hge_->Texture_Lock(tex, false);
  if (!pixels) return 0;
  // Rows are stepped by the texture's reported width, which can exceed the width asked for.
  const int pitch = hge_->Texture_GetWidth(tex);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[y * pitch + x] = argb;
  }
  hge_->Texture_Unlock(tex);
  return tex;
}

::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance) {
  // Each 8-bit channel is compared separately, e.g. 0xFF102030 against 0xFF102034 differs by 4 in
  // the lowest byte and fails at tolerance 3.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof(text), "0x%08X, expected 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}
