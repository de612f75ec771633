#include "platform/engine/batch_queue.h"

#include <algorithm>
#include <limits>

namespace {

// More than a line's half width and the rasteriser's snapping of vertices to its grid.
constexpr float kMargin = 2.0f;
// Box tests one primitive may cost before it is simply queued last.
constexpr size_t kMaxTests = 256;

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

bool BatchQueue::Overlaps(const Batch& batch, const Box& box, size_t* testsLeft) {
  if (!batch.bounds.Meets(box)) return false;
  if (batch.boxes.size() > *testsLeft) return true;
  *testsLeft -= batch.boxes.size();
  return std::any_of(batch.boxes.begin(), batch.boxes.end(), [&](const Box& b) { return b.Meets(box); });
}

hgeVertex* BatchQueue::Add(const Key& key, const Box& box, size_t count, bool mayMove) {
  // Coordinates that are not numbers compare false everywhere: such a primitive is never moved and
  // counts as touching every pixel.
  const bool valid = box.left <= box.right && box.top <= box.bottom;
  const bool movable = mayMove && valid;
  Batch* into = nullptr;
  size_t testsLeft = kMaxTests;
  for (size_t i = count_; i-- > 0;) {
    if (batches_[i].key == key) {
      into = &batches_[i];
      break;
    }
    if (!movable || Overlaps(batches_[i], box, &testsLeft)) break;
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
