#pragma once
// The free space of one square atlas page, packed in shelves: rows of a fixed height that take rectangles
// left to right. A rectangle goes to a shelf whose height suits it, or to a new shelf on top of the
// others; freed rectangles go back to their shelf and are taken again, and empty shelves at the top give
// their rows back to the page.

#include <vector>

class AtlasSpace {
 public:
  explicit AtlasSpace(int side) : side_(side) {}

  // The top-left corner of a free width x height rectangle, now taken; false when the page has none.
  bool Allocate(int width, int height, int* x, int* y);
  // Gives back a rectangle that Allocate gave with these sizes.
  void Free(int x, int y, int width, int height);
  bool Empty() const { return taken_ == 0; }
  int Side() const { return side_; }

 private:
  struct Span {
    int x;
    int width;
  };
  struct Shelf {
    int y;
    int height;
    std::vector<Span> free;  // sorted by x, never touching
  };

  static int ShelfHeightFor(int height);
  bool TakeFrom(Shelf& shelf, int width, int* x);
  bool ShelfIsEmpty(const Shelf& shelf) const;

  int side_;
  int top_ = 0;  // rows below are shelves
  int taken_ = 0;
  std::vector<Shelf> shelves_;  // by y
};
