#pragma once
// Runs the real engine headless in a private folder, draws frames and reads their pixels back.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/reefcore.h"
#include "platform/engine/reefcore_capture.h"

// A private folder that is the current folder while it lives.
class ScopedWorkFolder {
 public:
  ScopedWorkFolder();
  ~ScopedWorkFolder();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// Frame, render and exit functions of the engine are plain function pointers: these trampolines call
// the std::functions that a test installs.
struct LoopScript {
  static std::function<bool()> frame;
  static std::function<bool()> render;
  static std::function<bool()> exit;
  static bool Frame() { return frame ? frame() : true; }
  static bool Render() { return render ? render() : false; }
  static bool Exit() { return exit ? exit() : true; }
  static void Reset();
};

class EngineTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override;
  void TearDown() override;

  // Sets the states of a small headless window; initiates unless told not to.
  void StartEngine(bool initiate = true);
  // One screen frame: begin, clear to background, draw, end; then the frame is read back.
  void DrawFrame(uint32_t background, const std::function<void()>& draw);
  uint32_t Pixel(int x, int y) const;
  std::string LogText() const;
  int LogLinesContaining(const std::string& text) const;

  // An axis-aligned quad over (x1, y1)-(x2, y2) showing the whole texture.
  static hgeQuad Quad(float x1, float y1, float x2, float y2, HTEXTURE tex, int blend,
                      uint32_t color = 0xFFFFFFFF, float z = 0.5f);
  // A texture of one colour.
  HTEXTURE SolidTexture(int width, int height, uint32_t argb);

  ScopedWorkFolder* folder_ = nullptr;
  HGE* hge_ = nullptr;
  std::vector<uint32_t> frame_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
};

// Each channel of two ARGB colours differs by at most tolerance.
::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance = 3);
