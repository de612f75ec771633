#pragma once
// A grid of rows x columns vertices over a texture rectangle. A mesh needs at least 2 rows and 2
// columns; one built with fewer is refused: it holds no vertices and reports 0 rows and columns.

#include <atomic>
#include <vector>

#include "platform/engine/reefcore.h"

class DistortionMesh {
 public:
  DistortionMesh(int columns, int rows);
  ~DistortionMesh();
  DistortionMesh(const DistortionMesh&) = delete;
  DistortionMesh& operator=(const DistortionMesh&) = delete;

  void SetTexture(HTEXTURE texture) { quad_.tex = texture; }
  void SetBlendMode(int blend) { quad_.blend = blend; }
  void SetTextureRect(float x, float y, float w, float h);
  void Clear(uint32_t color = 0xFFFFFFFF, float z = 0.5f);

  int GetRows() const { return rows_; }
  int GetColumns() const { return columns_; }
  HTEXTURE GetTexture() const { return quad_.tex; }
  int GetBlendMode() const { return quad_.blend; }
  // The vertex of that column and row, or null outside the grid.
  const hgeVertex* GetVertex(int column, int row) const;

 private:
  static HGE* Engine() { return engine_.load(std::memory_order_relaxed); }

  std::vector<hgeVertex> vertices_;  // row after row
  int rows_ = 0;
  int columns_ = 0;
  float cellWidth_ = 0, cellHeight_ = 0;
  float texX_ = 0, texY_ = 0, texWidth_ = 0, texHeight_ = 0;
  hgeQuad quad_;

  static std::atomic<HGE*> engine_;
};
