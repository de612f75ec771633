#pragma once
// A room on the real engine with the generated content, headless at 1366 x 768 or a size of the test's:
// tests draw pictures of the play field into frames, read the pixels back and write each frame to a PNG
// in the temporary folder for a look by eye.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "kit/resources/resource_manager.h"
#include "tests/game_room/room_fixture.h"
#include "tests/kit_gui/headless_screen.h"

class RoomPictureTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kBackground = 0xFF000000;
  static constexpr int kW = 1366, kH = 768;

  explicit RoomPictureTest(const char* title, int width = kW, int height = kH) : screen(width, height, title) {}

  // Starts the screen, opens the content script and makes the room over `hall`.
  void StartRoom(std::unique_ptr<RecordingHall> hall) {
    std::string error;
    ASSERT_TRUE(screen.Start(&error)) << error;
    resources = std::make_unique<ResourceManager>();
    ASSERT_TRUE(resources->ChangeScript("Raviv\\content.packet"));
    room = std::make_unique<TestRoom>(std::move(hall));
  }
  void TearDown() override {
    room.reset();
    resources.reset();
  }

  // Draws one frame and writes it to `file` in the temporary folder; gives the file's path.
  std::string Capture(const std::string& file, const std::function<void()>& draw) {
    const std::string png = (std::filesystem::temp_directory_path() / file).string();
    EXPECT_TRUE(screen.Frame(draw, png.c_str())) << file;
    std::printf("frame written to %s\n", png.c_str());
    return png;
  }

  // Pixels other than the background in [x0, x1) x [y0, y1), clipped to the screen.
  int InkIn(int x0, int y0, int x1, int y1) const {
    int ink = 0;
    for (int y = std::max(0, y0); y < std::min(screen.Height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(screen.Width(), x1); ++x) ink += screen.Pixel(x, y) != kBackground;
    return ink;
  }

  HeadlessScreen screen;
  std::unique_ptr<ResourceManager> resources;
  std::unique_ptr<TestRoom> room;
};
