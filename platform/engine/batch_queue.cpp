#include "platform/engine/batch_queue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// More than a line's half width and the rasteriser's snapping of vertices to its grid.
constexpr float kMargin = 2.0f;
// Box tests one primitive may cost before it is simply queued last.
constexpr size_t kMaxTests = 256;

// The extent of the corners along the direction (nx, ny).
void Project(const hgeVertex* corners, size_t count, float nx, float ny, float* low, float* high) {
  *low = *high = corners[0].x * nx + corners[0].y * ny;
  for (size_t i = 1; i < count; ++i) {
    const float at = corners[i].x * nx + corners[i].y * ny;
    *low = std::min(*low, at);
    *high = std::max(*high, at);
  }
}

// Whether the normal of one of the edges of `edges` parts a and b by more than both margins; the
// outlines then share no pixel, whatever their shapes (their projections hold their hulls').
bool PartedAlongEdgesOf(const hgeVertex* edges, size_t edgeCount, const hgeVertex* a, size_t aCount,
                        const hgeVertex* b, size_t bCount) {
  for (size_t i = 0; i < edgeCount; ++i) {
    const hgeVertex& from = edges[i];
    const hgeVertex& to = edges[(i + 1) % edgeCount];
    const float nx = from.y - to.y, ny = to.x - from.x;
    const float lengthSquared = nx * nx + ny * ny;
    if (!(lengthSquared > 0)) continue;
    float aLow, aHigh, bLow, bHigh;
    Project(a, aCount, nx, ny, &aLow, &aHigh);
    Project(b, bCount, nx, ny, &bLow, &bHigh);
    const float gap = std::max(bLow - aHigh, aLow - bHigh);
    if (gap > 0 && gap * gap > 4 * kMargin * kMargin * lengthSquared) return true;
  }
  return false;
}

bool OutlinesMeet(const hgeVertex* a, size_t aCount, const hgeVertex* b, size_t bCount) {
  return !PartedAlongEdgesOf(a, aCount, a, aCount, b, bCount) && !PartedAlongEdgesOf(b, bCount, a, aCount, b, bCount);
}

// Outlines are compared only where every coordinate is a finite number.
bool Finite(const BatchQueue::Box& box) {
  return std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right) && std::isfinite(box.bottom);
}

}  // namespace

BatchQueue::Box BatchQueue::BoxOf(const hgeVertex* vertices, size_t count) {
  Box box{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
  for (size_t i = 1; i < count; ++i) {
    box.left = std::min(box.left, vertices[i].x);
    box.top = std::min(box.top, vertices[i].y);
    box.right = std::max(box.right, vertices[i].x);
    box.bottom = std::max(box.bottom, vertices[i].y);
  }
  box.left -= kMargin;
  box.top -= kMargin;
  box.right += kMargin;
  box.bottom += kMargin;
  return box;
}

bool BatchQueue::WithinClip(const Box& box, const Clip& clip, Primitive primitive) {
  // A quad touches the pixels whose centres it holds, give or take the rasteriser's sub-pixel grid; a
  // line those whose centres lie within half a pixel of it.
  const float slack = primitive == Primitive::kLines ? -0.75f : 0.25f;
  return box.left + kMargin + slack >= static_cast<float>(clip.x) &&
         box.top + kMargin + slack >= static_cast<float>(clip.y) &&
         box.right - kMargin - slack <= static_cast<float>(clip.x + clip.w) &&
         box.bottom - kMargin - slack <= static_cast<float>(clip.y + clip.h);
}

bool BatchQueue::Overlaps(const Batch& batch, const Box& box, const hgeVertex* shape, size_t count,
                          size_t* testsLeft) {
  if (!batch.bounds.Meets(box)) return false;
  if (batch.boxes.size() > *testsLeft) return true;
  *testsLeft -= batch.boxes.size();
  const size_t stride = batch.vertexCount / batch.boxes.size();
  for (size_t i = 0; i < batch.boxes.size(); ++i) {
    if (!batch.boxes[i].Meets(box)) continue;
    if (!shape || !Finite(batch.boxes[i]) || OutlinesMeet(batch.Vertices() + i * stride, stride, shape, count)) {
      return true;
    }
  }
  return false;
}

hgeVertex* BatchQueue::Add(const Key& key, const Box& box, size_t count, bool mayMove, const hgeVertex* shape) {
  // Coordinates that are not numbers compare false everywhere: such a primitive is never moved and
  // counts as touching every pixel.
  const bool valid = box.left <= box.right && box.top <= box.bottom;
  const bool movable = mayMove && valid;
  if (!Finite(box)) shape = nullptr;
  Batch* into = nullptr;
  size_t testsLeft = kMaxTests;
  for (size_t i = count_; i-- > 0;) {
    if (batches_[i].key == key) {
      into = &batches_[i];
      break;
    }
    if (!movable || Overlaps(batches_[i], box, shape, count, &testsLeft)) break;
  }
  if (!into) {
    if (count_ == kMaxBatches) return nullptr;
    if (count_ == batches_.size()) batches_.emplace_back();
    into = &batches_[count_++];
    into->key = key;
    into->vertexCount = 0;
    into->boxes.clear();
  }
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const Box stored = valid ? box : Box{-kInfinity, -kInfinity, kInfinity, kInfinity};
  if (into->boxes.empty()) into->bounds = stored;
  into->boxes.push_back(stored);
  into->bounds = {std::min(into->bounds.left, stored.left), std::min(into->bounds.top, stored.top),
                  std::max(into->bounds.right, stored.right), std::max(into->bounds.bottom, stored.bottom)};
  const size_t first = into->vertexCount;
  // Grown by doubling and never shrunk: queuing a primitive costs no allocation once the scenes are warm.
  if (first + count > into->storage.size()) {
    into->storage.resize(std::max(2 * into->storage.size(), first + count));
  }
  into->vertexCount = first + count;
  return into->storage.data() + first;
}

size_t BatchQueue::VertexCount() const {
  size_t total = 0;
  for (size_t i = 0; i < count_; ++i) total += batches_[i].vertexCount;
  return total;
}

void BatchQueue::Clear() { count_ = 0; }
