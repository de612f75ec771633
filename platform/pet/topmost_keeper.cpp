/*
 * Backs TopmostKeeper. The constructor makes the root report stacking changes of its children, and
 * MayHaveCovered picks out those events. KeepOnTop asks Covered whether a shown window of another
 * program lies above and overlaps a kept window, and raises the kept windows only then. MayRaise
 * limits the raises with a sliding one-second window of their times, kept in raises_. While
 * Covered walks the tree, errors from windows that have vanished are ignored.
 */
#include "platform/pet/topmost_keeper.h"

#include <algorithm>

namespace {

// At most 4 raises in any 1000 ms. With raises at 0, 100, 200 and 300, a raise at 500 is refused;
// at 1000 the raise at 0 has aged out, so one more is allowed.
constexpr size_t kRaisesPerSpell = 4;
constexpr uint64_t kSpellMs = 1000;

struct Area {
  int left, top, right, bottom;
  // The right and bottom edges are exclusive, so areas that only touch (right == o.left) do not
  // meet.
  bool Meets(const Area& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

int IgnoreErrors(::Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// The windows of other programs may be gone by the time they are looked at: the errors of the requests
// made meanwhile are ignored.
class ErrorsIgnored {
 public:
  explicit ErrorsIgnored(::Display* display) {
    // Syncing first means errors of earlier requests still reach the previous handler and are not
    // swallowed here.
    XSync(display, False);
    previous_ = XSetErrorHandler(IgnoreErrors);
  }
  ~ErrorsIgnored() { XSetErrorHandler(previous_); }
  ErrorsIgnored(const ErrorsIgnored&) = delete;
  ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

 private:
  XErrorHandler previous_ = nullptr;
};

bool ShownArea(::Display* display, ::Window window, Area* area) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
      attributes.c_class == InputOnly) {
    return false;
  }
  // The border lies on both sides, and x and y are the outer corner: with width 100 and border 2,
  // right is x + 104.
  const int border = attributes.border_width * 2;
  *area = Area{attributes.x, attributes.y, attributes.x + attributes.width + border,
               attributes.y + attributes.height + border};
  return true;
}

}  // namespace

TopmostKeeper::TopmostKeeper(::Display* display) : display_(display), root_(DefaultRootWindow(display)) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, root_, &attributes);
  // The new mask is ORed with the existing one so that the events this client already selects on
  // the root are kept.
  XSelectInput(display_, root_, attributes.your_event_mask | SubstructureNotifyMask);
}

bool TopmostKeeper::MayHaveCovered(const XEvent& event) const {
  switch (event.type) {
    case MapNotify: return event.xmap.event == root_;
    case ConfigureNotify: return event.xconfigure.event == root_;
    case CirculateNotify: return event.xcirculate.event == root_;
    // A window moved under the root becomes a top-level window that may cover; one moved away from
    // the root cannot.
    case ReparentNotify: return event.xreparent.event == root_ && event.xreparent.parent == root_;
    default: return false;
  }
}

void TopmostKeeper::KeepOnTop(const std::vector<::Window>& kept, uint64_t nowMs) {
  // Covered runs before MayRaise, so only raises that are needed use up the share.
  if (kept.empty() || !Covered(kept) || !MayRaise(nowMs)) return;
  for (::Window window : kept) XRaiseWindow(display_, window);
  XFlush(display_);
}

// The root's children come bottom first: a kept window is covered by a shown window of another that
// follows it and meets it. Windows below the lowest kept one are not looked at.
bool TopmostKeeper::Covered(const std::vector<::Window>& kept) const {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  const ErrorsIgnored ignored(display_);
  if (!XQueryTree(display_, root_, &root, &parent, &children, &count)) return false;
  const auto isKept = [&](::Window window) { return std::find(kept.begin(), kept.end(), window) != kept.end(); };
  std::vector<Area> keptAreas;
  bool covered = false;
  // The scan starts at the lowest kept window and stops at the first window that covers.
  for (unsigned int i = std::find_if(children, children + count, isKept) - children; i < count && !covered; ++i) {
    Area area{};
    if (!ShownArea(display_, children[i], &area)) continue;
    if (isKept(children[i])) {
      keptAreas.push_back(area);
    } else {
      covered = std::any_of(keptAreas.begin(), keptAreas.end(), [&](const Area& k) { return k.Meets(area); });
    }
  }
  if (children) XFree(children);
  return covered;
}

bool TopmostKeeper::MayRaise(uint64_t nowMs) {
  while (!raises_.empty() && nowMs - raises_.front() >= kSpellMs) raises_.pop_front();
  if (raises_.size() >= kRaisesPerSpell) return false;
  raises_.push_back(nowMs);
  return true;
}
