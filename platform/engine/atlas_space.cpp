/*
 * Shelf packing of one page. Allocate rounds the height, picks a suitable shelf and carves the
 * leftmost wide-enough free span with TakeFrom; when none serves it opens a shelf at top_. Free
 * puts the span back, merges it with its neighbours and drops empty shelves off the top, lowering
 * top_. ShelfIsEmpty relies on those merges: a fully free shelf is one span as wide as the page.
 */
#include "platform/engine/atlas_space.h"

#include <algorithm>

// Heights are rounded up to steps of 8 rows, so that rectangles of similar heights share shelves.
int AtlasSpace::ShelfHeightFor(int height) { return (height + 7) & ~7; }

bool AtlasSpace::ShelfIsEmpty(const Shelf& shelf) const {
  return shelf.free.size() == 1 && shelf.free[0].x == 0 && shelf.free[0].width == side_;
}

bool AtlasSpace::TakeFrom(Shelf& shelf, int width, int* x) {
  for (auto span = shelf.free.begin(); span != shelf.free.end(); ++span) {
    if (span->width < width) continue;
    *x = span->x;
    span->x += width;
    span->width -= width;
    if (span->width == 0) shelf.free.erase(span);
    return true;
  }
  return false;
}

bool AtlasSpace::Allocate(int width, int height, int* x, int* y) {
  if (width <= 0 || height <= 0 || width > side_ || height > side_) return false;
  const int shelfHeight = ShelfHeightFor(height);
  Shelf* chosen = nullptr;
  for (Shelf& shelf : shelves_) {
    // An exact match, or an empty shelf shorter than twice the rounded height: a 10-row request
    // (shelf height 16) may take an empty 24-row shelf but not a 32-row one.
    const bool fits = shelf.height == shelfHeight ||
                      (shelf.height > shelfHeight && shelf.height < 2 * shelfHeight && ShelfIsEmpty(shelf));
    if (fits && TakeFrom(shelf, width, x)) {
      chosen = &shelf;
      break;
    }
  }
  if (!chosen) {
    // The last shelf of a page may be shorter than the rounded height, as long as it still holds
    // height rows.
    const int rows = std::min(shelfHeight, side_ - top_);
    if (rows < height) return false;
    shelves_.push_back(Shelf{top_, rows, {{0, side_}}});
    top_ += rows;
    chosen = &shelves_.back();
    // Cannot fail: the new shelf is one span of width side_, and width is at most side_.
    TakeFrom(*chosen, width, x);
  }
  *y = chosen->y;
  ++taken_;
  return true;
}

void AtlasSpace::Free(int x, int y, int width, int /*height*/) {
  // The shelf is found by y alone; the height argument is not used.
  auto shelf = std::find_if(shelves_.begin(), shelves_.end(), [y](const Shelf& s) { return s.y == y; });
  if (shelf == shelves_.end()) return;
  std::vector<Span>& free = shelf->free;
  // Keeps spans sorted by x; freeing x 10 width 20 between spans ending at 10 and starting at 30
  // merges all three into one.
  auto next = std::lower_bound(free.begin(), free.end(), x, [](const Span& s, int at) { return s.x < at; });
  next = free.insert(next, Span{x, width});
  if (next + 1 != free.end() && next->x + next->width == (next + 1)->x) {
    next->width += (next + 1)->width;
    free.erase(next + 1);
  }
  if (next != free.begin() && (next - 1)->x + (next - 1)->width == next->x) {
    (next - 1)->width += next->width;
    free.erase(next);
  }
  --taken_;
  // Only shelves at the top are removed, so the y of every remaining shelf stays valid for Free.
  while (!shelves_.empty() && ShelfIsEmpty(shelves_.back())) {
    top_ = shelves_.back().y;
    shelves_.pop_back();
  }
}
