/*
 * Keeps a grid of rows x columns vertices stored row after row, together with a quad holding its
 * texture and blend mode. SetTextureRect spreads the grid evenly over a texture rectangle and sets
 * each vertex's u, v. Clear puts the positions back on that even grid and sets colour and z. A
 * refused size leaves rows and columns at 0, so both loops do nothing. The constructor takes a
 * reference on the shared engine interface, and the destructor releases it.
 */
#include "kit/engine/distortion_mesh.h"

std::atomic<HGE*> DistortionMesh::engine_{nullptr};

namespace {

// A mesh is a grid of a few cells; a script asking for more than this is refused, not allocated.
constexpr int kMaxMeshSide = 1024;

}  // namespace

DistortionMesh::DistortionMesh(int columns, int rows) : quad_() {
  engine_.store(hgeCreate(HGE_VERSION), std::memory_order_relaxed);
  quad_.tex = 0;
  quad_.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE;
  // The limits are checked before anything is allocated; 1024 x 1024 is about a million vertices.
  if (columns < 2 || rows < 2 || columns > kMaxMeshSide || rows > kMaxMeshSide) return;
  rows_ = rows;
  columns_ = columns;
  hgeVertex blank{};
  blank.z = 0.5f;
  blank.col = 0xFFFFFFFF;
  // The product is formed in size_t, so it cannot overflow int.
  vertices_.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), blank);
}

DistortionMesh::~DistortionMesh() { Engine()->Release(); }

const hgeVertex* DistortionMesh::GetVertex(int column, int row) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return nullptr;
  return &vertices_[static_cast<size_t>(row) * columns_ + column];
}

void DistortionMesh::SetTextureRect(float x, float y, float w, float h) {
  texX_ = x;
  texY_ = y;
  texWidth_ = w;
  texHeight_ = h;
  // The rectangle is stored even for a refused mesh.
  if (rows_ == 0) return;
  // With no texture, u, v are divided by the rectangle's own size instead of the texture size.
  float referenceWidth = w;
  float referenceHeight = h;
  if (quad_.tex) {
    referenceWidth = static_cast<float>(Engine()->Texture_GetWidth(quad_.tex));
    referenceHeight = static_cast<float>(Engine()->Texture_GetHeight(quad_.tex));
  }
  // Example: 3 columns over w = 100 give 2 cells of 50, so vertices sit at x 0, 50 and 100. With a
  // 256-wide texture and x = 20, their u values are 20/256, 70/256 and 120/256.
  cellWidth_ = w / static_cast<float>(columns_ - 1);
  cellHeight_ = h / static_cast<float>(rows_ - 1);
  for (int j = 0; j < rows_; ++j) {
    for (int i = 0; i < columns_; ++i) {
      hgeVertex& v = vertices_[static_cast<size_t>(j) * columns_ + i];
      v.x = static_cast<float>(i) * cellWidth_;
      v.y = static_cast<float>(j) * cellHeight_;
      v.tx = (static_cast<float>(i) * cellWidth_ + x) / referenceWidth;
      v.ty = (static_cast<float>(j) * cellHeight_ + y) / referenceHeight;
    }
  }
}

void DistortionMesh::Clear(uint32_t color, float z) {
  for (int j = 0; j < rows_; ++j) {
    for (int i = 0; i < columns_; ++i) {
      hgeVertex& v = vertices_[static_cast<size_t>(j) * columns_ + i];
      // Uses the cell sizes from the last SetTextureRect; before one is made, every position is 0.
      v.x = static_cast<float>(i) * cellWidth_;
      v.y = static_cast<float>(j) * cellHeight_;
      v.col = color;
      v.z = z;
    }
  }
}
