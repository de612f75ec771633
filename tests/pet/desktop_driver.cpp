/*
 * Drives a test X server through one Xlib connection, opened by the constructor and closed by the
 * destructor. Window lookups walk the root window's direct children and read their title
 * properties, captures read the root window's image, and keys, clicks and pointer moves are faked
 * through XTest. Each input method ends with XSync, so the server has handled the fake events
 * before the call returns. The error handler swallows X errors, so a failing request shows only as
 * a failed return, an empty title, a zero geometry or an empty capture.
 */
#include "tests/pet/desktop_driver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// A window may go between listing it and asking about it: such errors are no failure of the test.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// XOpenDisplay gives null when the server cannot be reached; Connected reports that, and the
// destructor skips the close. The error handler is set for the whole process and stays after this
// object goes.
DesktopDriver::DesktopDriver(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  XSetErrorHandler(IgnoreError);
}

DesktopDriver::~DesktopDriver() {
  if (display_) XCloseDisplay(display_);
}

std::string DesktopDriver::TitleOf(Window window) {
  std::string title;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  // Asks for at most 1024 four-byte units, so a title longer than 4096 bytes comes back cut there;
  // items counts 8-bit items, so it is the byte length.
  if (XGetWindowProperty(display_, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
          Success &&
      data && format == 8) {
    title.assign(reinterpret_cast<const char*>(data), items);
  }
  if (data) XFree(data);
  // Reset so that the free after the fallback cannot free this block a second time when the
  // fallback is skipped.
  data = nullptr;
  // Only tried when _NET_WM_NAME gave nothing; AnyPropertyType takes WM_NAME in whatever 8-bit
  // encoding it was set, and its bytes are compared as they are.
  if (title.empty() && XGetWindowProperty(display_, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type,
                                          &format, &items, &after, &data) == Success &&
      data && format == 8) {
    title.assign(reinterpret_cast<const char*>(data), items);
  }
  if (data) XFree(data);
  return title;
}

WindowGeometry DesktopDriver::FindWindowNamed(const std::string& utf8) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  WindowGeometry found;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    // XQueryTree lists children bottom to top, so when several viewable windows share the title
    // the topmost one wins; x and y are relative to the root and so are screen positions.
    if (TitleOf(children[i]) == utf8) found = WindowGeometry{attributes.x, attributes.y, attributes.width, attributes.height};
  }
  if (children) XFree(children);
  return found;
}

std::vector<uint32_t> DesktopDriver::CaptureScreen(const WindowGeometry& area) {
  std::vector<uint32_t> pixels;
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int y = 0; y < area.height; ++y) {
    // Pixels go row by row, so (x, y) lands at index y * width + x: in a 10-wide area, (3, 2) is
    // index 23. The mask drops every bit above the 24 of red, green and blue.
    for (int x = 0; x < area.width; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return pixels;
}

void DesktopDriver::PressKey(KeySym keysym, bool alt) {
  const KeyCode key = XKeysymToKeycode(display_, keysym);
  const KeyCode altKey = XKeysymToKeycode(display_, XK_Alt_L);
  if (alt) XTestFakeKeyEvent(display_, altKey, True, CurrentTime);
  XTestFakeKeyEvent(display_, key, True, CurrentTime);
  XTestFakeKeyEvent(display_, key, False, CurrentTime);
  if (alt) XTestFakeKeyEvent(display_, altKey, False, CurrentTime);
  XSync(display_, False);
}

void DesktopDriver::ClickAt(int x, int y) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

void DesktopDriver::MovePointer(int x, int y) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XSync(display_, False);
}

void DesktopDriver::FocusUnderPointer() {
  XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
}
