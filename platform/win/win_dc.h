#pragma once
// Device contexts. An HDC points to an HDC__ object. The window layer makes the DCs of windows and of
// the screen (GetDC, ReleaseDC); the graphics layer derives its own kinds (memory DCs) from HDC__ and
// tells them apart by `kind`. A DC is used by one thread at a time.

#include "platform/win/wintypes.h"

struct HDC__ {
  enum Kind : uint32_t {
    kScreen = 1,  // GetDC(nullptr)
    kWindow = 2,  // GetDC(window)
    kMemory = 3,  // made by the graphics layer
  };

  explicit HDC__(Kind k) : kind(k) {}
  virtual ~HDC__() = default;
  HDC__(const HDC__&) = delete;
  HDC__& operator=(const HDC__&) = delete;

  const Kind kind;
  HWND window = nullptr;    // the window of a window DC
  int width = 0;            // the client area (window DC) or the screen (screen DC) in pixels
  int height = 0;
  int bitsPerPixel = 32;
};

// A DC for the window's client area, or for the screen with a null window; null for an unknown window.
HDC GetDC(HWND hwnd);
// Frees a DC that GetDC returned; 1 when it did, 0 otherwise (a memory DC is not freed here).
int ReleaseDC(HWND hwnd, HDC dc);
