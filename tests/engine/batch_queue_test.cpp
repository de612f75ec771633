// The engine's batch queue on its own: where a primitive goes, given the batches queued before it.

#include "platform/engine/batch_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

using Key = BatchQueue::Key;
const Key kA{BatchQueue::Primitive::kQuads, 1, BLEND_DEFAULT};
const Key kB{BatchQueue::Primitive::kQuads, 2, BLEND_DEFAULT};
const Key kAddA{BatchQueue::Primitive::kQuads, 1, BLEND_COLORADD};
const Key kLines{BatchQueue::Primitive::kLines, 1, BLEND_DEFAULT};

// A square of side 4 at (x, y).
BatchQueue::Box Square(float x, float y) {
  const hgeVertex corners[4] = {{x, y, 0, 0, 0, 0}, {x + 4, y, 0, 0, 0, 0}, {x + 4, y + 4, 0, 0, 0, 0},
                                {x, y + 4, 0, 0, 0, 0}};
  return BatchQueue::BoxOf(corners, 4);
}

// Which batch (by position) each vertex block went to.
size_t BatchHolding(const BatchQueue& queue, const hgeVertex* vertices) {
  for (size_t i = 0; i < queue.Size(); ++i) {
    const BatchQueue::Batch& batch = queue[i];
    if (vertices >= batch.Vertices() && vertices < batch.Vertices() + batch.vertexCount) return i;
  }
  return queue.Size();
}

TEST(BatchQueueTest, APrimitiveJoinsItsStatePastBatchesItDoesNotMeet) {
  struct Case {
    const char* name;
    Key last;             // after a batch of kA at (0, 0), a batch of this state at (20, 0)
    BatchQueue::Box box;  // then a primitive of kA here
    bool mayMove;
    size_t expectedBatches;
  };
  const Case cases[] = {
      {"apart: joins the first batch", kB, Square(40, 0), true, 2},
      {"over the later quad: a batch of its own", kB, Square(21, 1), true, 3},
      {"margins touching count as meeting", kB, Square(28, 0), true, 3},
      {"not allowed to move", kB, Square(40, 0), false, 3},
      {"another blend mode is another state", kAddA, Square(40, 0), true, 2},
      {"lines are another state", kLines, Square(40, 0), true, 2},
  };
  for (const Case& c : cases) {
    BatchQueue queue;
    ASSERT_NE(queue.Add(kA, Square(0, 0), 4, true), nullptr);
    const size_t vertices = c.last.primitive == BatchQueue::Primitive::kLines ? 2 : 4;
    ASSERT_NE(queue.Add(c.last, Square(20, 0), vertices, true), nullptr);
    const hgeVertex* at = queue.Add(kA, c.box, 4, c.mayMove);
    ASSERT_NE(at, nullptr) << c.name;
    EXPECT_EQ(queue.Size(), c.expectedBatches) << c.name;
    EXPECT_EQ(BatchHolding(queue, at), c.expectedBatches == 2 ? 0u : 2u) << c.name;
  }
}

// Turned quads (diamonds of half-diagonal 10 around (c, c)), added with their outlines and filled as
// the renderer fills them.
const hgeVertex* AddDiamond(BatchQueue& queue, const Key& key, float c) {
  const hgeVertex corners[4] = {{c, c - 10, 0, 0, 0, 0}, {c + 10, c, 0, 0, 0, 0}, {c, c + 10, 0, 0, 0, 0},
                                {c - 10, c, 0, 0, 0, 0}};
  hgeVertex* at = queue.Add(key, BatchQueue::BoxOf(corners, 4), 4, true, corners);
  if (at) std::copy_n(corners, 4, at);
  return at;
}

TEST(BatchQueueTest, TurnedQuadsWhoseBoxesMeetPassEachOtherWhenTheirOutlinesLieApart) {
  struct Case {
    float last;  // after a diamond of kA at 0, one of kB here; then one of kA at 28 (boxes meet)
    size_t expectedBatches;
  };
  // Along the diagonal the last diamond starts 46 / sqrt(2) px out; kB at 14 ends 38 / sqrt(2) px out,
  // farther apart than both margins; kB at 17 ends 44 / sqrt(2) px out, closer.
  const Case cases[] = {{14, 2}, {17, 3}, {28, 3}};
  for (const Case& c : cases) {
    BatchQueue queue;
    AddDiamond(queue, kA, 0);
    AddDiamond(queue, kB, c.last);
    const hgeVertex* at = AddDiamond(queue, kA, 28);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(queue.Size(), c.expectedBatches) << c.last;
  }
}

TEST(BatchQueueTest, APrimitiveWithoutNumbersNeitherMovesNorLetsOthersPast) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const hgeVertex broken[4] = {{nan, 0, 0, 0, 0, 0}, {nan, 0, 0, 0, 0, 0}, {nan, 4, 0, 0, 0, 0},
                               {nan, 4, 0, 0, 0, 0}};
  BatchQueue queue;
  queue.Add(kA, Square(0, 0), 4, true);
  queue.Add(kB, BatchQueue::BoxOf(broken, 4), 4, true);
  EXPECT_EQ(queue.Size(), 2u);
  const hgeVertex* far = queue.Add(kA, Square(500, 500), 4, true);
  EXPECT_EQ(BatchHolding(queue, far), 2u) << "it may touch any pixel";
}

TEST(BatchQueueTest, AFullQueueAsksToBeDrawnAndStartsAgainEmpty) {
  BatchQueue queue;
  for (size_t i = 0; i < BatchQueue::kMaxBatches; ++i) {
    const Key key{BatchQueue::Primitive::kQuads, i + 1, BLEND_DEFAULT};
    ASSERT_NE(queue.Add(key, Square(0, 0), 4, true), nullptr) << i;
  }
  EXPECT_EQ(queue.Add(kA, Square(0, 0), 4, true), nullptr);
  EXPECT_NE(queue.Add(kA, Square(100, 100), 4, true), nullptr) << "joins the batch of its state far apart";
  EXPECT_EQ(queue.VertexCount(), 4 * BatchQueue::kMaxBatches + 4);
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.VertexCount(), 0u);
}

}  // namespace
