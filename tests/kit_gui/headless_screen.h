#pragma once
// The real engine in a small headless window of the test's own, for tests that draw a frame and read
// its pixels back. The engine loads from the current folder (the game folder), ".packet" files
// included.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/reefcore.h"

class HeadlessScreen {
 public:
  HeadlessScreen(int width, int height, const char* title);
  ~HeadlessScreen();
  HeadlessScreen(const HeadlessScreen&) = delete;
  HeadlessScreen& operator=(const HeadlessScreen&) = delete;

  // False with the engine's message when the engine cannot start.
  bool Start(std::string* error);
  // One frame cleared to black with what draw draws; false when it could not be drawn or read back.
  // With capturePath, the frame is also written there as a PNG.
  bool Frame(const std::function<void()>& draw, const char* capturePath = nullptr);

  HGE* Engine() const { return hge_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  HGE* hge_;
  int width_, height_;
  bool started_ = false;
  std::vector<uint32_t> pixels_;
};
