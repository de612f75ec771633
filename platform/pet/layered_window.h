#pragma once
// Layered top-level windows on an X display: a window of the window layer shows a 32-bit bitmap with
// per-pixel alpha. Where a compositing manager runs, the X window has a 32-bit ARGB visual; without one it
// has the default visual and a bounding shape that cuts away the pixels less than half opaque (the server
// would draw the transparent pixels of a 32-bit window black), and the windows are made again when a
// compositing manager starts or stops. Clicks on transparent pixels pass through to the windows below (the
// input shape follows the alpha). A window with WS_EX_TOPMOST keeps itself above the others. Pointer
// events become the window's mouse messages, and the system's window move runs while the left button is
// held.

#include "platform/gdi/gdi.h"
#include "platform/win/win_window.h"

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
constexpr DWORD ULW_COLORKEY = 0x01;
constexpr DWORD ULW_ALPHA = 0x02;
constexpr DWORD ULW_OPAQUE = 0x04;

// Connects the calling thread to the display ($DISPLAY): its message loop then receives the pointer
// events of its layered windows, the window move is installed, and "User32.DLL" with
// "UpdateLayeredWindow" can be loaded. False when there is no display (the library then stays missing).
bool InstallLayeredWindows();
// Closes the display connection and destroys the X windows.
void RemoveLayeredWindows();

// Shows size pixels of the source DC's 32-bit bitmap (premultiplied B, G, R, A with AC_SRC_ALPHA) from
// srcPoint in the window, its top left corner at dstPoint (null: where it is). Only ULW_ALPHA and
// ULW_OPAQUE are supported; the destination DC and the colour key are not used.
BOOL UpdateLayeredWindow(HWND hwnd, HDC dstDc, POINT* dstPoint, SIZE* size, HDC srcDc, POINT* srcPoint,
                         COLORREF key, BLENDFUNCTION* blend, DWORD flags);

// The pointer position of the pointer event being handled (the last one taken from the display).
BOOL GetCursorPos(POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Pointer capture is not kept by this layer; always succeeds.
BOOL ReleaseCapture();
