#include "game/app/window_size.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  int screenWidth;
  int available;  // the work area's height less frame and caption
  int width, height;
};

TEST(WindowSize, WidthOfTheScreenAtTheAspectOrSmallerToFitTheHeight) {
  constexpr int kFrame = 3, kCaption = 22;
  const Case cases[] = {
      {1366, 768, 1366, 768},   // fits exactly
      {1366, 900, 1366, 768},
      {1920, 1079, 1920, 1079},  // 1920 x 768 / 1366 truncates to 1079
      {1920, 1200, 1920, 1079},
      {1920, 1011, 1798, 1011},  // too low: the width follows the available height
      {1366, 700, 1245, 700},
  };
  for (const Case& c : cases) {
    const WindowSize size = ComputeWindowSize(c.screenWidth, c.available + 2 * kFrame + kCaption, kFrame, kCaption);
    EXPECT_EQ(c.width, size.width) << c.screenWidth << " " << c.available;
    EXPECT_EQ(c.height, size.height) << c.screenWidth << " " << c.available;
    EXPECT_EQ(c.available, size.availableHeight);
  }
}

}  // namespace
