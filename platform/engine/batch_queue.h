#pragma once
// The quads and lines of a scene waiting to be drawn, in batches of one state each (primitive, texture
// source, blend mode, clipping). A new quad joins the latest batch of its state even when batches of
// other states were queued after that one, as long as it overlaps none of their quads: drawing it
// earlier then changes no pixel, since only overlapping primitives depend on their order. Quads of
// textures that alternate but lie apart (targets of different kinds across the field) thus share draw
// calls, and so do quads drawn before and after a clipped run of text.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/reefcore.h"

class BatchQueue {
 public:
  enum class Primitive { kQuads, kLines };
  // The scissor rectangle in the surface's coordinates (those of the vertices); none while off.
  struct Clip {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Clip& other) const {
      return on == other.on && x == other.x && y == other.y && w == other.w && h == other.h;
    }
    bool operator!=(const Clip& other) const { return !(*this == other); }
  };
  struct Key {
    Primitive primitive;
    uintptr_t source;
    int blend;
    Clip clip{};
    bool operator==(const Key& other) const {
      return primitive == other.primitive && source == other.source && blend == other.blend && clip == other.clip;
    }
  };
  // A rectangle that holds every pixel a primitive may touch.
  struct Box {
    float left, top, right, bottom;
    bool Meets(const Box& other) const {
      return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
    }
  };
  struct Batch {
    Key key;
    std::vector<hgeVertex> storage;  // the first vertexCount are queued; it keeps its size between scenes
    size_t vertexCount = 0;
    std::vector<Box> boxes;  // one per primitive
    Box bounds;
    const hgeVertex* Vertices() const { return storage.data(); }
  };
  static constexpr size_t kMaxBatches = 32;

  // The box of vertices, widened by a margin that covers the rasteriser's rounding and a line's width.
  static Box BoxOf(const hgeVertex* vertices, size_t count);
  // Whether every pixel that a primitive with this box may touch lies inside the clipping rectangle.
  static bool WithinClip(const Box& box, const Clip& clip, Primitive primitive);

  // Room for count vertices of one primitive in a batch of this state, where drawing them gives what
  // drawing them after everything queued would give; with mayMove false only the last batch is taken.
  // Given the primitive's corners (shape), a primitive whose box meets the box of a queued one but
  // whose outline lies apart from it may pass it too. The caller fills the room before the next Add.
  // Null when a new batch is needed and the queue is full: draw the queue first.
  hgeVertex* Add(const Key& key, const Box& box, size_t count, bool mayMove, const hgeVertex* shape = nullptr);
  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }
  const Batch& operator[](size_t index) const { return batches_[index]; }
  size_t VertexCount() const;
  void Clear();

 private:
  // Whether a primitive in this box may touch a pixel that one of the batch's primitives touches; true
  // also when finding out would take more than the tests left.
  static bool Overlaps(const Batch& batch, const Box& box, const hgeVertex* shape, size_t count,
                       size_t* testsLeft);

  std::vector<Batch> batches_;  // the first count_ are queued; the others keep their storage
  size_t count_ = 0;
};
