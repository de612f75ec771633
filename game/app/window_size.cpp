/*
 * Fits a 1366:768 window to the screen width, or to the work area's free height when that is too
 * tall; QueryWindowSize supplies the live metrics.
 */
#include "game/app/window_size.h"

#include "platform/win/winapi.h"

WindowSize ComputeWindowSize(int screenWidth, int workAreaHeight, int fixedFrameHeight, int captionHeight) {
  WindowSize size{};
  size.availableHeight = workAreaHeight - 2 * fixedFrameHeight - captionHeight;
  size.width = screenWidth;
  size.height = size.width * 768 / 1366;
  // Example: width 1920 gives height 1079; with 1011 available, the width becomes 1798 and the
  // height 1011.
  if (size.height > size.availableHeight) {
    size.width = size.availableHeight * 1366 / 768;
    size.height = size.availableHeight;
  }
  return size;
}

WindowSize QueryWindowSize() {
  RECT workArea{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
  return ComputeWindowSize(GetSystemMetrics(SM_CXSCREEN), workArea.bottom - workArea.top,
                           GetSystemMetrics(SM_CYFIXEDFRAME), GetSystemMetrics(SM_CYCAPTION));
}
