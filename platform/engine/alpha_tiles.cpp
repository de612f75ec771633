/*
 * Builds and queries a per-tile summary of texel alpha. The constructor and Update run Summarise
 * over 8 x 8 tiles, each tile packed into a uint16_t by Tile, and Bounds unions those rectangles
 * after clipping them to a region. translucentTiles_ starts at the tile count and Summarise
 * adjusts it whenever a tile's opaque bit changes, so Opaque is a single compare. Update reads
 * with the texture width as stride, so it needs the whole texture's pixels.
 */
#include "platform/engine/alpha_tiles.h"

#include <algorithm>

namespace {

constexpr int kSide = 8;
// A tile: the columns and rows (0-7, last included) of the rectangle of its texels that show, whether
// any does, whether all are opaque.
constexpr uint16_t kShows = 1u << 12;
constexpr uint16_t kOpaque = 1u << 13;

// Bits 0-2 left, 3-5 right, 6-8 top, 9-11 bottom, then kShows and kOpaque: Tile(2, 5, 0, 7, false)
// = 2 + 40 + 0 + 3584 + 4096 = 7722.
uint16_t Tile(int left, int right, int top, int bottom, bool opaque) {
  return static_cast<uint16_t>(left | right << 3 | top << 6 | bottom << 9 | kShows | (opaque ? kOpaque : 0));
}

}  // namespace

// Partial edge tiles round up: width 20 gives 3 columns, the last covering texels 16 to 19.
AlphaTiles::AlphaTiles(const uint32_t* pixels, int width, int height, int stride)
    : width_(width),
      height_(height),
      columns_((width + kSide - 1) / kSide),
      rows_((height + kSide - 1) / kSide),
      tiles_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0),
      translucentTiles_(columns_ * rows_) {
  // With no pixels every tile stays 0, so each counts as translucent and nothing shows.
  if (!pixels) return;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) Summarise(pixels, stride, column, row);
  }
}

void AlphaTiles::Update(const uint32_t* pixels, const TexelRect& part) {
  // Visits each tile the part touches: top 5, bottom 17 covers rows 0, 1 and 2.
  for (int row = part.top / kSide; row * kSide < part.bottom; ++row) {
    for (int column = part.left / kSide; column * kSide < part.right; ++column)
      Summarise(pixels, width_, column, row);
  }
}

void AlphaTiles::Summarise(const uint32_t* pixels, int stride, int column, int row) {
  const int x0 = column * kSide, y0 = row * kSide;
  const int x1 = std::min(x0 + kSide, width_), y1 = std::min(y0 + kSide, height_);
  // Starts inverted; right stays -1 only when no texel has alpha above 0, and the tile is then
  // stored as 0.
  int left = kSide, right = -1, top = kSide, bottom = -1;
  bool opaque = true;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* line = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int x = x0; x < x1; ++x) {
      const uint32_t alpha = line[x] >> 24;
      opaque = opaque && alpha == 255;
      if (!alpha) continue;
      left = std::min(left, x - x0);
      right = std::max(right, x - x0);
      top = std::min(top, y - y0);
      bottom = std::max(bottom, y - y0);
    }
  }
  uint16_t& tile = tiles_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
  // Adds 1 if the old tile was opaque and takes 1 if the new one is; a fresh tile is 0, not
  // opaque, which matches the starting count.
  translucentTiles_ += ((tile & kOpaque) ? 1 : 0) - (opaque ? 1 : 0);
  tile = right < 0 ? 0 : Tile(left, right, top, bottom, opaque);
}

TexelRect AlphaTiles::Bounds(const TexelRect& region) const {
  const int left = std::max(region.left, 0), right = std::min(region.right, width_);
  const int top = std::max(region.top, 0), bottom = std::min(region.bottom, height_);
  // Inverted (left holds the right limit), so the first showing tile replaces it through min and
  // max, and it stays Empty if none shows.
  TexelRect bounds{right, bottom, left, top};
  for (int row = top / kSide; row * kSide < bottom; ++row) {
    const uint16_t* line = tiles_.data() + static_cast<size_t>(row) * static_cast<size_t>(columns_);
    for (int column = left / kSide; column * kSide < right; ++column) {
      const uint16_t tile = line[column];
      if (!(tile & kShows)) continue;
      const int x0 = column * kSide, y0 = row * kSide;
      // The tile's rectangle, clipped to the region: it may hold texels of the tile outside the region
      // that show, never fewer than the region's.
      const int tileLeft = std::max(left, x0 + (tile & 7)), tileRight = std::min(right, x0 + (tile >> 3 & 7) + 1);
      const int tileTop = std::max(top, y0 + (tile >> 6 & 7)), tileBottom = std::min(bottom, y0 + (tile >> 9 & 7) + 1);
      if (tileLeft >= tileRight || tileTop >= tileBottom) continue;
      bounds = {std::min(bounds.left, tileLeft), std::min(bounds.top, tileTop), std::max(bounds.right, tileRight),
                std::max(bounds.bottom, tileBottom)};
    }
  }
  return bounds.Empty() ? TexelRect{} : bounds;
}
