#include "platform/pet/layered_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/pet/layered_keys.h"
#include "platform/pet/layered_pixels.h"
#include "platform/pet/topmost_keeper.h"
#include "platform/win/runtime.h"
#include "platform/win/win_module.h"

namespace {

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr int kMoveLoopPollMs = 20;

struct ShownWindow {
  ::Window xwindow = 0;
  Pixmap pixmap = 0;
  bool mapped = false;
  int width = 0;
  int height = 0;
  POINT position{};
  std::vector<uint8_t> pixels;  // premultiplied B, G, R, A as last given
  std::vector<uint8_t> mask;    // 1 where the window shows its pixel and takes the pointer
};

// The visual the windows are made with. A 32-bit window shows its per-pixel alpha only where a compositing
// manager draws it; without one the server draws it itself and its transparent pixels come out black, so
// the windows then take the screen's default visual and a bounding shape cut from the alpha.
struct WindowVisual {
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;  // made for the ARGB visual; the screen's own for the default one
  bool perPixelAlpha = false;
};

// The display connection of the thread that installed the layer; that thread alone uses it.
struct LayeredDisplay {
  ::Display* display = nullptr;
  Visual* argbVisual = nullptr;  // null where the screen has none
  bool plainFits = false;        // the default visual takes 8-bit channels in 32-bit pixels
  ChannelShifts shifts;
  WindowVisual current;
  GC gc = nullptr;  // for drawables of the current depth, made with the first pixmap
  Atom compositorSelection = None;
  int fixesEventBase = -1;  // -1: a compositor that starts or stops later is not followed
  std::unique_ptr<TopmostKeeper> keeper;
  bool restackDue = false;
  POINT pointer{};
  bool pointerKnown = false;
  HWND pressedWindow = nullptr;  // its left press is posted and not yet taken by its message loop
  std::map<HWND, ShownWindow> windows;
};

LayeredDisplay*& State() {
  static LayeredDisplay* state = nullptr;
  return state;
}

LPARAM PointParam(int x, int y) {
  return static_cast<LPARAM>(static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

HWND WindowOf(const LayeredDisplay& state, ::Window xwindow) {
  for (const auto& [hwnd, shown] : state.windows) {
    if (shown.xwindow == xwindow) return hwnd;
  }
  return nullptr;
}

bool IsComposited(const LayeredDisplay& state) {
  return XGetSelectionOwner(state.display, state.compositorSelection) != None;
}

// Frees what was made for the current visual.
void ReleaseVisual(LayeredDisplay& state) {
  if (state.gc) XFreeGC(state.display, state.gc);
  state.gc = nullptr;
  if (state.current.perPixelAlpha) XFreeColormap(state.display, state.current.colormap);
  state.current = WindowVisual{};
}

void UseVisual(LayeredDisplay& state, bool perPixelAlpha) {
  ::Display* display = state.display;
  ReleaseVisual(state);
  const int screen = DefaultScreen(display);
  if (perPixelAlpha) {
    state.current = WindowVisual{state.argbVisual, 32,
                                 XCreateColormap(display, RootWindow(display, screen), state.argbVisual, AllocNone),
                                 true};
  } else {
    state.current = WindowVisual{DefaultVisual(display, screen), DefaultDepth(display, screen),
                                 DefaultColormap(display, screen), false};
  }
}

bool WantsPerPixelAlpha(const LayeredDisplay& state) {
  return state.argbVisual && (!state.plainFits || IsComposited(state));
}

bool CreateShownWindow(LayeredDisplay& state, ShownWindow& shown, POINT at, int width, int height) {
  XSetWindowAttributes attributes{};
  attributes.colormap = state.current.colormap;
  attributes.border_pixel = 0;
  attributes.background_pixel = 0;
  attributes.override_redirect = True;
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask;
  shown.xwindow = XCreateWindow(state.display, DefaultRootWindow(state.display), at.x, at.y,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0, state.current.depth,
                                InputOutput, state.current.visual,
                                CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect | CWEventMask,
                                &attributes);
  if (!shown.xwindow) return false;
  const long pid = static_cast<long>(::getpid());
  XChangeProperty(state.display, shown.xwindow, XInternAtom(state.display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XStoreName(state.display, shown.xwindow, "Layered");
  shown.position = at;
  shown.width = width;
  shown.height = height;
  shown.mapped = false;
  shown.mask.clear();
  return true;
}

void DestroyShownWindow(LayeredDisplay& state, ShownWindow& shown) {
  if (shown.pixmap) XFreePixmap(state.display, shown.pixmap);
  if (shown.xwindow) XDestroyWindow(state.display, shown.xwindow);
  shown.pixmap = 0;
  shown.xwindow = 0;
}

void ApplyShape(LayeredDisplay& state, const ShownWindow& shown) {
  std::vector<XRectangle> runs;
  for (int y = 0; y < shown.height; ++y) {
    const uint8_t* row = shown.mask.data() + static_cast<size_t>(y) * shown.width;
    for (int x = 0; x < shown.width;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      const int begin = x;
      while (x < shown.width && row[x]) ++x;
      runs.push_back(XRectangle{static_cast<short>(begin), static_cast<short>(y),
                                static_cast<unsigned short>(x - begin), 1});
    }
  }
  const int count = static_cast<int>(runs.size());
  XShapeCombineRectangles(state.display, shown.xwindow, ShapeInput, 0, 0, runs.data(), count, ShapeSet, YXBanded);
  if (!state.current.perPixelAlpha) {
    XShapeCombineRectangles(state.display, shown.xwindow, ShapeBounding, 0, 0, runs.data(), count, ShapeSet,
                            YXBanded);
  }
}

void ShowPixels(LayeredDisplay& state, ShownWindow& shown) {
  if (!shown.pixmap) {
    shown.pixmap = XCreatePixmap(state.display, shown.xwindow, static_cast<unsigned>(shown.width),
                                 static_cast<unsigned>(shown.height), static_cast<unsigned>(state.current.depth));
    if (!state.gc) state.gc = XCreateGC(state.display, shown.pixmap, 0, nullptr);
  }
  std::vector<uint8_t> opaque;
  if (!state.current.perPixelAlpha) opaque = OpaquePixels(shown.pixels, state.shifts);
  uint8_t* data = state.current.perPixelAlpha ? shown.pixels.data() : opaque.data();
  XImage* image = XCreateImage(state.display, state.current.visual, static_cast<unsigned>(state.current.depth),
                               ZPixmap, 0, reinterpret_cast<char*>(data), static_cast<unsigned>(shown.width),
                               static_cast<unsigned>(shown.height), 32, shown.width * 4);
  if (!image) return;
  image->byte_order = LSBFirst;
  XPutImage(state.display, shown.pixmap, state.gc, image, 0, 0, 0, 0, static_cast<unsigned>(shown.width),
            static_cast<unsigned>(shown.height));
  image->data = nullptr;  // the pixels are not the image's
  XDestroyImage(image);
  // Set again after each drawing: the server may have kept a copy of the background pixmap, and what is
  // drawn into it afterwards need not reach the window.
  XSetWindowBackgroundPixmap(state.display, shown.xwindow, shown.pixmap);
  XClearWindow(state.display, shown.xwindow);
}

// Shapes and fills the window with its pixels, and maps it the first time: mapped before, it would show
// its bare background for a moment.
void Present(LayeredDisplay& state, ShownWindow& shown) {
  std::vector<uint8_t> mask = ShownMask(shown.pixels, state.current.perPixelAlpha);
  if (mask != shown.mask) {
    shown.mask = std::move(mask);
    ApplyShape(state, shown);
  }
  ShowPixels(state, shown);
  if (shown.mapped) return;
  XMapRaised(state.display, shown.xwindow);
  shown.mapped = true;
  state.restackDue = true;
}

// A compositing manager that starts or stops changes how the windows are best shown: they are made again
// with the visual that suits.
void FollowCompositor(LayeredDisplay& state) {
  const bool perPixelAlpha = WantsPerPixelAlpha(state);
  if (perPixelAlpha == state.current.perPixelAlpha) return;
  for (auto& [hwnd, shown] : state.windows) DestroyShownWindow(state, shown);
  UseVisual(state, perPixelAlpha);
  for (auto& [hwnd, shown] : state.windows) {
    if (CreateShownWindow(state, shown, shown.position, shown.width, shown.height)) Present(state, shown);
  }
  XFlush(state.display);
}

void KeepOnTop(LayeredDisplay& state) {
  if (!state.restackDue) return;
  state.restackDue = false;
  std::vector<::Window> kept;
  for (const auto& [hwnd, shown] : state.windows) {
    if (shown.mapped && (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST)) kept.push_back(shown.xwindow);
  }
  state.keeper->KeepOnTop(kept, winport::CurrentMilliseconds());
}

// The events about the display rather than the pointer; false for the others.
bool HandleDisplayEvent(LayeredDisplay& state, const XEvent& event) {
  if (state.keeper->MayHaveCovered(event)) {
    state.restackDue = true;
    return true;
  }
  if (state.fixesEventBase >= 0 && event.type == state.fixesEventBase + XFixesSelectionNotify) {
    FollowCompositor(state);
    return true;
  }
  return false;
}

// A left press ends the pump, and the pump takes no further event until the press has been taken from the
// message queue: the events that follow it on the display belong to the window move that the press may
// start. Taken earlier, the release would reach the window as a second button-up of its own, and the
// pointer position read at the press would be the release's.
bool HandleEvent(LayeredDisplay& state, XEvent& event) {
  if (HandleDisplayEvent(state, event)) return true;
  if (event.type == KeyPress || event.type == KeyRelease) {
    if (const HWND hwnd = WindowOf(state, event.xany.window)) PostKeyMessages(hwnd, &event.xkey);
    return true;
  }
  if (event.type != ButtonPress && event.type != ButtonRelease && event.type != MotionNotify) return true;
  const HWND hwnd = WindowOf(state, event.xany.window);
  if (!hwnd) return true;
  if (event.type == MotionNotify) {
    state.pointer = POINT{event.xmotion.x_root, event.xmotion.y_root};
    state.pointerKnown = true;
    PostMessageA(hwnd, WM_MOUSEMOVE, 0, PointParam(event.xmotion.x, event.xmotion.y));
    return true;
  }
  const XButtonEvent& button = event.xbutton;
  state.pointer = POINT{button.x_root, button.y_root};
  state.pointerKnown = true;
  const LPARAM where = PointParam(button.x, button.y);
  if (event.type == ButtonPress) {
    if (SendMessageA(hwnd, WM_NCHITTEST, 0, PointParam(button.x_root, button.y_root)) == HTTRANSPARENT) return true;
    if (button.button == Button1) {
      XSetInputFocus(state.display, button.window, RevertToPointerRoot, button.time);  // a click activates
      PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
      state.pressedWindow = hwnd;
      return false;
    }
    if (button.button == Button3) PostMessageA(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, where);
    return true;
  }
  if (button.button == Button1) PostMessageA(hwnd, WM_LBUTTONUP, 0, where);
  if (button.button == Button3) PostMessageA(hwnd, WM_RBUTTONUP, 0, where);
  return true;
}

void PumpEvents(void* /*context*/) {
  LayeredDisplay* state = State();
  if (!state) return;
  if (state->pressedWindow && winport::PostedMessageWaiting(state->pressedWindow, WM_LBUTTONDOWN)) return;
  state->pressedWindow = nullptr;
  for (;;) {
    while (XPending(state->display) > 0) {
      XEvent event;
      XNextEvent(state->display, &event);
      if (!HandleEvent(*state, event)) return;
    }
    KeepOnTop(*state);
    // Looking at the stacking reads the events that came meanwhile: left in the queue, they would wait
    // for the next event on the connection.
    if (XQLength(state->display) == 0) return;
  }
}

void MoveTo(LayeredDisplay& state, HWND hwnd, ShownWindow& shown, int x, int y) {
  if (x == shown.position.x && y == shown.position.y) return;
  shown.position = POINT{x, y};
  XMoveWindow(state.display, shown.xwindow, x, y);
  XFlush(state.display);
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool LeftButtonHeld(LayeredDisplay& state) {
  ::Window root = 0;
  ::Window child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int buttons = 0;
  XQueryPointer(state.display, DefaultRootWindow(state.display), &root, &child, &rootX, &rootY, &x, &y, &buttons);
  return (buttons & Button1Mask) != 0;
}

// Follows the pointer from the press until the left button is released; the release is taken here.
void MoveLoop(HWND hwnd) {
  LayeredDisplay* state = State();
  if (!state || !state->windows.count(hwnd)) return;
  ShownWindow& shown = state->windows[hwnd];
  const POINT press = state->pointer;
  const POINT start = shown.position;
  bool checkedAfterSync = false;
  for (;;) {
    while (XPending(state->display) > 0) {
      XEvent event;
      XNextEvent(state->display, &event);
      if (event.type == MotionNotify) {
        state->pointer = POINT{event.xmotion.x_root, event.xmotion.y_root};
      } else if (event.type == ButtonRelease && event.xbutton.button == Button1) {
        state->pointer = POINT{event.xbutton.x_root, event.xbutton.y_root};
        MoveTo(*state, hwnd, shown, start.x + state->pointer.x - press.x, start.y + state->pointer.y - press.y);
        return;
      } else {
        HandleDisplayEvent(*state, event);
        continue;
      }
      MoveTo(*state, hwnd, shown, start.x + state->pointer.x - press.x, start.y + state->pointer.y - press.y);
    }
    if (!LeftButtonHeld(*state)) {
      // The release may still be on its way: take what the display holds once more, then stop.
      if (checkedAfterSync) return;
      XSync(state->display, False);
      checkedAfterSync = true;
      continue;
    }
    pollfd fd{ConnectionNumber(state->display), POLLIN, 0};
    ::poll(&fd, 1, kMoveLoopPollMs);
  }
}

void Resize(LayeredDisplay& state, ShownWindow& shown, int width, int height) {
  if (width == shown.width && height == shown.height) return;
  if (shown.pixmap) XFreePixmap(state.display, shown.pixmap);
  shown.pixmap = 0;
  shown.width = width;
  shown.height = height;
  shown.mask.clear();
  XResizeWindow(state.display, shown.xwindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

// Follows the owner of the compositing manager's selection when the display can tell of its changes.
void WatchCompositor(LayeredDisplay& state) {
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(state.display));
  state.compositorSelection = XInternAtom(state.display, name, False);
  int fixesError = 0;
  if (!XFixesQueryExtension(state.display, &state.fixesEventBase, &fixesError)) {
    state.fixesEventBase = -1;
    return;
  }
  XFixesSelectSelectionInput(state.display, DefaultRootWindow(state.display), state.compositorSelection,
                             XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
}

}  // namespace

bool InstallLayeredWindows() {
  if (State()) return true;
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  auto state = std::make_unique<LayeredDisplay>();
  state->display = display;
  XVisualInfo info{};
  if (XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info)) state->argbVisual = info.visual;
  state->plainFits = DefaultVisualShifts(display, &state->shifts);
  int shapeEvent = 0, shapeError = 0;
  if ((!state->argbVisual && !state->plainFits) || !XShapeQueryExtension(display, &shapeEvent, &shapeError)) {
    XCloseDisplay(display);
    return false;
  }
  WatchCompositor(*state);
  UseVisual(*state, WantsPerPixelAlpha(*state));
  state->keeper = std::make_unique<TopmostKeeper>(display);
  State() = state.release();
  static const ModuleExport kExports[] = {
      {"UpdateLayeredWindow", reinterpret_cast<FARPROC>(&UpdateLayeredWindow)}};
  InstallModule("User32.DLL", kExports, 1);
  winport::SetThreadEventSource(ConnectionNumber(display), PumpEvents, nullptr);
  winport::SetWindowMoveLoop(MoveLoop);
  return true;
}

void RemoveLayeredWindows() {
  LayeredDisplay* state = State();
  if (!state) return;
  winport::SetWindowMoveLoop(nullptr);
  winport::SetThreadEventSource(-1, nullptr, nullptr);
  UninstallModule("User32.DLL");
  for (auto& [hwnd, shown] : state->windows) DestroyShownWindow(*state, shown);
  ReleaseVisual(*state);
  state->keeper.reset();
  XCloseDisplay(state->display);
  delete state;
  State() = nullptr;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC /*dstDc*/, POINT* dstPoint, SIZE* size, HDC srcDc, POINT* srcPoint,
                         COLORREF /*key*/, BLENDFUNCTION* blend, DWORD flags) {
  LayeredDisplay* state = State();
  RECT rect{};
  BITMAP bitmap{};
  HGDIOBJ object = srcDc ? GetCurrentObject(srcDc, OBJ_BITMAP) : nullptr;
  if (!state || !size || size->cx <= 0 || size->cy <= 0 || !GetWindowRect(hwnd, &rect) || !object ||
      GetObjectA(object, sizeof bitmap, &bitmap) == 0 || bitmap.bmBitsPixel != 32 || !bitmap.bmBits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const POINT from = srcPoint ? *srcPoint : POINT{0, 0};
  const LONG rows = bitmap.bmHeight < 0 ? -bitmap.bmHeight : bitmap.bmHeight;
  if (from.x < 0 || from.y < 0 || from.x + size->cx > bitmap.bmWidth || from.y + size->cy > rows) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const POINT to = dstPoint ? *dstPoint : POINT{rect.left, rect.top};
  ShownWindow& shown = state->windows[hwnd];
  if (!shown.xwindow && !CreateShownWindow(*state, shown, to, size->cx, size->cy)) {
    state->windows.erase(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Resize(*state, shown, size->cx, size->cy);
  shown.pixels = PremultipliedPixels(bitmap, from, *size, blend, flags);
  Present(*state, shown);
  MoveTo(*state, hwnd, shown, to.x, to.y);
  KeepOnTop(*state);
  XFlush(state->display);
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  LayeredDisplay* state = State();
  if (!point || !state) return FALSE;
  if (!state->pointerKnown) {
    ::Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned int buttons = 0;
    XQueryPointer(state->display, DefaultRootWindow(state->display), &root, &child, &state->pointer.x,
                  &state->pointer.y, &x, &y, &buttons);
  }
  *point = state->pointer;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  RECT rect{};
  if (!point || !GetWindowRect(hwnd, &rect)) return FALSE;
  point->x -= rect.left;
  point->y -= rect.top;
  return TRUE;
}

BOOL ReleaseCapture() { return TRUE; }
