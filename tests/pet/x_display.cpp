/*
 * Starts a private Xvfb server and drives it as a client would: the server runs as a child process
 * that reports its display number through a pipe, and XClient connects over one Display connection
 * that every method shares. Windows are found as direct children of the root, either by their
 * _NET_WM_PID or by their title. Pixels are read back from the root window, and SplitOver reads
 * them twice, with the window below painted in each of two colours, to sort each pixel into above,
 * below or mixed. Pointer and key input goes through XTest, and most calls end with XSync so the
 * server has handled them before the caller looks again.
 */
#include "tests/pet/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/child_process.h"

// pid_ stays -1 when Start never forked; otherwise the child is sent SIGTERM and reaped, even when
// Start returned false.
XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

// Xvfb writes the display number it chose to the pipe once it accepts clients.
bool XvfbServer::Start(int width, int height) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const pid_t parent = ::getpid();
  // Xvfb is given the pipe's write end through -displayfd and prints the display number it picked,
  // followed by a newline, once it accepts clients.
  pid_ = ::fork();
  if (pid_ == 0) {
    DieWithParent(parent);
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    // Stdout and stderr go to /dev/null, which keeps Xvfb's output out of the test log.
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, 1);
    ::dup2(devNull, 2);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The number is read one byte at a time until the newline, and each byte waits at most 30 s. If
  // Xvfb dies or never writes, the pipe closes or poll times out and number stays empty. For
  // example, "3\n" gives the name ":3".
  std::string number;
  pollfd in{fds[0], POLLIN, 0};
  char c = 0;
  while (::poll(&in, 1, 30000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) return false;
  name_ = ":" + number;
  return true;
}

namespace {

// Windows of the programs under test come and go between a look-up and a question about them.
int IgnoreErrors(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

}  // namespace

// The error handler is process-wide and ignores every X error, so a window that vanishes between
// calls only makes later calls return failure, which the methods check.
XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  XSetErrorHandler(IgnoreErrors);
}

XClient::~XClient() {
  if (display_) XCloseDisplay(display_);
}

// Returns the first matching child of the root that is also viewable, or 0; XQueryTree's list is
// freed only after the loop.
Window XClient::FindWindowOf(pid_t pid) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // A format-32 property comes back from Xlib as an array of long, hence the long read; one item
    // is requested and exactly one must arrive.
    if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && items == 1 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable) {
        found = children[i];
      }
    }
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

// _NET_WM_NAME is asked for as UTF8_STRING, up to 1024 longs (4096 bytes); at format 8 the item
// count is the byte count. WM_NAME of any type is tried only when that gives nothing.
std::string XClient::TitleOf(Window window) {
  std::string title;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  if (XGetWindowProperty(display_, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
          Success &&
      data && format == 8) {
    title.assign(reinterpret_cast<const char*>(data), items);
  }
  if (data) XFree(data);
  data = nullptr;
  if (title.empty() && XGetWindowProperty(display_, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type,
                                          &format, &items, &after, &data) == Success &&
      data && format == 8) {
    title.assign(reinterpret_cast<const char*>(data), items);
  }
  if (data) XFree(data);
  return title;
}

// XQueryTree lists children bottom to top and the loop does not stop at a match, so the topmost
// viewable window with that title wins.
WindowGeometry XClient::FindWindowNamed(const std::string& utf8) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  WindowGeometry found;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    if (TitleOf(children[i]) == utf8) found = WindowGeometry{attributes.x, attributes.y, attributes.width, attributes.height};
  }
  if (children) XFree(children);
  return found;
}

WindowGeometry XClient::Geometry(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return WindowGeometry{};
  return WindowGeometry{attributes.x, attributes.y, attributes.width, attributes.height};
}

// XGetImage returns null, and the result is empty, when the area reaches past the root. Each pixel
// keeps its low 24 bits with alpha forced to 0xFF, so a 3x2 area gives 6 values, row y=0 first.
std::vector<uint32_t> XClient::CaptureScreen(const WindowGeometry& area) {
  std::vector<uint32_t> pixels;
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      pixels.push_back(0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    }
  }
  XDestroyImage(image);
  return pixels;
}

namespace {

// A higher index in XQueryTree's bottom-to-top list means higher in the stack. It is false when
// lower is missing, and also when upper is missing, since -1 is never greater.
bool StackedAbove(Display* display, Window upper, Window lower) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  int upperAt = -1, lowerAt = -1;
  for (unsigned int i = 0; i < count; ++i) {
    if (children[i] == upper) upperAt = static_cast<int>(i);
    if (children[i] == lower) lowerAt = static_cast<int>(i);
  }
  if (children) XFree(children);
  return upperAt > lowerAt && lowerAt >= 0;
}

void Paint(Display* display, Window window, uint32_t rgb) {
  XSetWindowBackground(display, window, rgb);
  XClearWindow(display, window);
}

}  // namespace

// The grab keeps other clients from drawing between the two readings; requests run in order, so
// each capture sees the paint before it. For example, 0x00C000 then 0x3040FF is kBelow, equal
// values are kAbove, and anything else, such as a blend, is kMixed. A size mismatch, as when one
// capture fails, gives an empty split.
ScreenSplit XClient::SplitOver(const WindowGeometry& area, Window below) {
  XGrabServer(display_);
  Paint(display_, below, ScreenSplit::kFirstColour);
  ScreenSplit split;
  split.first = CaptureScreen(area);
  Paint(display_, below, ScreenSplit::kSecondColour);
  const std::vector<uint32_t> second = CaptureScreen(area);
  XUngrabServer(display_);
  XSync(display_, False);
  if (second.size() != split.first.size()) return ScreenSplit{};
  for (size_t i = 0; i < second.size(); ++i) {
    const uint32_t a = split.first[i] & 0xFFFFFF;
    const uint32_t b = second[i] & 0xFFFFFF;
    const ScreenSplit::Kind kind = a == b                                                           ? ScreenSplit::kAbove
                                   : a == ScreenSplit::kFirstColour && b == ScreenSplit::kSecondColour ? ScreenSplit::kBelow
                                                                                                    : ScreenSplit::kMixed;
    split.kinds.push_back(kind);
    (kind == ScreenSplit::kAbove ? split.above : kind == ScreenSplit::kBelow ? split.below : split.mixed) += 1;
  }
  return split;
}

Window XClient::Root() { return DefaultRootWindow(display_); }

int XClient::Depth(Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, window, &attributes) ? attributes.depth : 0;
}

Window XClient::MapWindow(const WindowGeometry& area, uint32_t rgb) {
  const Window window = XCreateSimpleWindow(display_, Root(), area.x, area.y, static_cast<unsigned>(area.width),
                                            static_cast<unsigned>(area.height), 0, 0, rgb);
  XMapRaised(display_, window);
  XSync(display_, False);
  return window;
}

void XClient::RaiseWindow(Window window) {
  XRaiseWindow(display_, window);
  XSync(display_, False);
}

// SubstructureNotify on the root reports restacking and mapping of top-level windows. Any event
// drained counts as movement; stillness is a poll that sees nothing for quietMs. For example, a
// rival that raises itself twice and then stops gives 2.
int XClient::KeepAboveAgainst(Window mine, Window rival, int quietMs, int limitMs) {
  XSelectInput(display_, Root(), SubstructureNotifyMask);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  int rivalCameAbove = 0;
  int still = -1;
  while (still < 0 && std::chrono::steady_clock::now() < until) {
    if (StackedAbove(display_, rival, mine)) {
      ++rivalCameAbove;
      XRaiseWindow(display_, mine);
    }
    XSync(display_, False);
    bool restacked = false;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      restacked = true;
    }
    pollfd in{ConnectionNumber(display_), POLLIN, 0};
    if (!restacked && ::poll(&in, 1, quietMs) == 0) still = rivalCameAbove;
  }
  XSelectInput(display_, Root(), NoEventMask);
  return still;
}

void XClient::DestroyWindow(Window window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

// The owner is a hidden 1x1 unmapped window, and the selection's time is CurrentTime.
Window XClient::OwnSelection(const char* name) {
  const Window owner = XCreateSimpleWindow(display_, Root(), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display_, XInternAtom(display_, name, False), owner, CurrentTime);
  XSync(display_, False);
  return owner;
}

void XClient::MovePointer(int x, int y) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XSync(display_, False);
}

// Button 1 is the left button.
void XClient::Press() {
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XSync(display_, False);
}

void XClient::Release() {
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

void XClient::ClickAt(int x, int y) {
  MovePointer(x, y);
  Press();
  Release();
}

// Keysyms map to keycodes through the server's current keymap, and Alt_L is held around the key's
// press and release.
void XClient::PressKey(KeySym keysym, bool alt) {
  const KeyCode key = XKeysymToKeycode(display_, keysym);
  const KeyCode altKey = XKeysymToKeycode(display_, XK_Alt_L);
  if (alt) XTestFakeKeyEvent(display_, altKey, True, CurrentTime);
  XTestFakeKeyEvent(display_, key, True, CurrentTime);
  XTestFakeKeyEvent(display_, key, False, CurrentTime);
  if (alt) XTestFakeKeyEvent(display_, altKey, False, CurrentTime);
  XSync(display_, False);
}

void XClient::FocusUnderPointer() {
  // With PointerRoot focus, the server sends key events to whatever window is under the pointer.
  XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
}
