// The engine demo program, started as a person would start it, headless: it draws its sprites and ends
// after the frames it was told.

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "tests/engine/engine_test_support.h"
#include "tests/support/program_folder.h"

namespace {

// Runs the demo in the current folder with the given extra environment; its exit status, or -1.
int RunDemo(const std::string& frames, const std::string& capture) {
  const std::string demo = FromProgramFolder(ENGINEDEMO_PATH);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ENGINEDEMO_FRAMES", frames.c_str(), 1);
    setenv("REEFCORE_CAPTURE", capture.c_str(), 1);
    setenv("REEFCORE_CAPTURE_FRAME", "20", 1);
    execl(demo.c_str(), "enginedemo", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(EngineDemoTest, DrawsAnimatedSpritesHeadlessAndEndsAfterItsFrames) {
  ScopedWorkFolder folder;
  ASSERT_EQ(RunDemo("30", "demo.png"), 0);
  SDL_Surface* shot = IMG_Load("demo.png");
  ASSERT_NE(shot, nullptr);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
  ASSERT_NE(argb, nullptr);
  EXPECT_EQ(argb->w, 800);
  EXPECT_EQ(argb->h, 600);
  std::set<uint32_t> colours;
  const auto* pixels = static_cast<const uint32_t*>(argb->pixels);
  for (int i = 0; i < argb->w * argb->h; i += 7) colours.insert(pixels[i]);
  EXPECT_GT(colours.size(), 200u) << "a picture, not an empty screen";
  SDL_FreeSurface(argb);
  SDL_FreeSurface(shot);
}

}  // namespace
