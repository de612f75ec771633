#pragma once
// What the texels of a texture show, in tiles of 8 x 8 texels: for each tile the rectangle that holds its
// texels whose alpha is above 0, and whether all its texels are opaque. Two bytes per 64 texels, so that
// large textures, which keep no pixels, keep this; the rectangle of a region that holds every texel that
// shows is found from it, never smaller than the exact one and at most a tile's width larger on a side.

#include <cstdint>
#include <vector>

// Texel columns [left, right) and rows [top, bottom).
struct TexelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const TexelRect& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
};

class AlphaTiles {
 public:
  // ARGB pixels, width * height of them, top row first; null for a texture of zeros.
  AlphaTiles(const uint32_t* pixels, int width, int height) : AlphaTiles(pixels, width, height, width) {}
  // The same, with rows stride pixels apart (a texture inside a larger picture).
  AlphaTiles(const uint32_t* pixels, int width, int height, int stride);

  // Takes in new pixels (all of the texture's, as above) inside part.
  void Update(const uint32_t* pixels, const TexelRect& part);
  // A rectangle inside region (clamped to the texture) that holds every texel of the region whose alpha
  // is above 0; empty when there is none.
  TexelRect Bounds(const TexelRect& region) const;
  // Whether every texel has alpha 255.
  bool Opaque() const { return translucentTiles_ == 0; }

 private:
  void Summarise(const uint32_t* pixels, int stride, int column, int row);

  int width_;
  int height_;
  int columns_;
  int rows_;
  std::vector<uint16_t> tiles_;
  int translucentTiles_;
};
