// A running program with a text input line, typed into through SDL's text input and keys: Chinese text
// reaches the line as the engine window's double-byte characters, editing keys move the caret, and the
// line shows what it holds.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"

namespace {

constexpr int kFieldX = 20, kFieldY = 30, kSize = 14;

const char kScript[] = u8R"(move 60 36
press
release
text 你好
text 世界
down Left
up Left
down Left
up Left
text ，
down End
up End
text abc
down Backspace
up Backspace
)";

class TextInputProcessTest : public ::testing::Test {
 protected:
  TempFolder temp{"text-input"};
  const std::string folder = temp.Path();
};

// Dark pixels (text ink on the light field) in a rectangle of the frame.
int Ink(SDL_Surface* frame, int x, int y, int w, int h) {
  int count = 0;
  for (int row = y; row < y + h; ++row) {
    const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) +
                                                         row * frame->pitch);
    for (int col = x; col < x + w; ++col) {
      const uint32_t p = line[col];
      count += std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) < 128;
    }
  }
  return count;
}

TEST_F(TextInputProcessTest, ChineseTypedThroughTextInputLandsInTheLine) {
  std::ofstream(folder + "/typing.script") << kScript;
  const std::string text = folder + "/text.txt", shot = folder + "/line.png";
  const int code = RunProgram({FromProgramFolder(HOST_PATH), folder + "/typing.script", text, shot},
                              {{"WINPORT_DIR=" + folder + "/winport", "SDL_VIDEODRIVER=offscreen",
                                "SDL_AUDIODRIVER=dummy"},
                               "",
                               folder + "/host.log"},
                              60000);
  ASSERT_EQ(code, 0) << ReadWholeFile(folder + "/host.log");
  EXPECT_EQ(ReadWholeFile(text), u8"你好，世界ab");

  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(frame, nullptr);
  // Five ideographs (the comma among them) on the full grid, then two letters on the half grid.
  for (int i = 0; i < 5; ++i) {
    EXPECT_GT(Ink(frame, kFieldX + i * kSize, kFieldY, kSize, kSize), 4) << "ideograph " << i;
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_GT(Ink(frame, kFieldX + 5 * kSize + i * kSize / 2, kFieldY, kSize / 2, kSize), 4) << "letter " << i;
  }
  const int end = kFieldX + 6 * kSize + 2;  // past the letters and the caret
  EXPECT_EQ(Ink(frame, end, kFieldY - 1, kFieldX + 220 - end, kSize + 2), 0) << "nothing after the text";
  EXPECT_EQ(Ink(frame, 0, 0, frame->w, kFieldY - 2), 0) << "nothing above the line";
  SDL_FreeSurface(frame);
}

}  // namespace
