#pragma once
// The game window: as wide as the screen with the aspect 1366:768, made smaller when it would not fit
// the height of the work area below the window frame and caption.

struct WindowSize {
  int width;
  int height;
  int availableHeight;  // the work area's height less the frame and caption: the GUI root's height
};

WindowSize ComputeWindowSize(int screenWidth, int workAreaHeight, int fixedFrameHeight, int captionHeight);

// The same, from the screen and work area the windowing layer reports.
WindowSize QueryWindowSize();
