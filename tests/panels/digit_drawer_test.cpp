// The panels' digit drawer as one table: every number and clock format with the frames it draws and
// where, the 32-bit limits, clocks past 99 hours and negative values.

#include "panels/digit_drawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/engine/engine_animation.h"
#include "tests/support/case_name.h"
#include "tests/support/fake_engine.h"

namespace {

// Eleven frames of 12.5 x 20 pixels in one row: the clocks' whole-pixel steps are 12, the numbers' 12.5.
constexpr float kDigitWidth = 12.5f;
// The texture is 140 pixels wide, and the eleven 12.5-pixel frames take up 137.5 of them, so Drawn
// can turn a quad's tx back into a frame number. For frame 3, tx = 37.5 / 140, and 37.5 / 140 ×
// 140 / 12.5 = 3.
constexpr int kImageWidth = 140;

// One drawn frame and the x of its quad's first vertex. Equality allows 1e-3 in x, so offsets such
// as 106.25 still match after float arithmetic.
struct Placed {
  int frame;
  float x;
  bool operator==(const Placed& o) const { return frame == o.frame && std::fabs(x - o.x) < 1e-3f; }
};

// Lets gtest print both vectors readably when a row fails.
void PrintTo(const Placed& p, std::ostream* os) { *os << "{" << p.frame << " at " << p.x << "}"; }

using Drawer = std::function<void(EngineAnimation*, int64_t value, float x, float sx)>;

// One case of the table. Because draw wraps one of the three entry points, the same test body
// covers DrawDigitRow, DrawNumber and DrawClock.
struct Row {
  const char* what;
  Drawer draw;
  int64_t value;
  float x, sx;
  std::vector<Placed> expected;  // from the units (or seconds units) leftwards
};

Drawer Format(const DigitFormat& format) {
  // y is always 50, which Drawn checks on every quad.
  return [format](EngineAnimation* d, int64_t v, float x, float sx) { DrawDigitRow(d, v, x, 50, 0, sx, 1, format); };
}

// The value is cast to int32_t, so the u32 row at 4294967295 goes through Format(kNumberFromUnits)
// instead.
Drawer Number(bool alignRight) {
  return [alignRight](EngineAnimation* d, int64_t v, float x, float sx) {
    DrawNumber(d, static_cast<int32_t>(v), x, 50, 0, sx, 1, alignRight);
  };
}

Drawer Clock() {
  return [](EngineAnimation* d, int64_t v, float x, float sx) {
    DrawClock(d, static_cast<int32_t>(v), x, 50, 0, sx, 1);
  };
}

// Frames placed one step apart from x leftwards.
std::vector<Placed> Run(std::vector<int> frames, float x, float step) {
  std::vector<Placed> placed;
  // For example, Run({4, 3, 2, 1}, 150, 12.5) gives 4 at 150, 3 at 137.5, 2 at 125 and 1 at 112.5.
  for (int f : frames) placed.push_back({f, x}), x -= step;
  return placed;
}

// In the left-edge rows the units land one digit per digit right of x: 1234 from 100 puts the
// units at 100 + 4 × 12.5 = 150. Clocks step a whole 12 with frame 10 between the pairs. 3725 s is
// 1:02:05, so the minute clock shows 02:05. 2147483647 s leaves 847 s past the hour, so it shows
// 14:07. The narrow clock steps 0.8 × 12.5 = 10.
const Row kRows[] = {
    {"number from the left edge", Number(false), 1234, 100, 1, Run({4, 3, 2, 1}, 150, 12.5f)},
    {"number from the left edge, twice as wide", Number(false), 1234, 100, 2, Run({4, 3, 2, 1}, 200, 25)},
    {"number from the left edge: 0 is one digit", Number(false), 0, 100, 1, Run({0}, 112.5f, 12.5f)},
    {"number from the units", Number(true), 1234, 100, 1, Run({4, 3, 2, 1}, 100, 12.5f)},
    {"number from the units: largest 32-bit", Number(true), 2147483647, 300, 1,
     Run({7, 4, 6, 3, 8, 4, 7, 4, 1, 2}, 300, 12.5f)},
    {"number from the units: negative", Number(true), -1, 100, 1, {}},
    {"number from the units: smallest 32-bit", Number(true), INT32_MIN, 100, 1, {}},
    {"number from the units: largest u32", Format(kNumberFromUnits), 4294967295LL, 300, 1,
     Run({5, 9, 2, 7, 6, 9, 4, 9, 2, 4}, 300, 12.5f)},
    {"centred: one digit at x", Format(kNumberCentred), 7, 100, 1, Run({7}, 100, 12.5f)},
    {"centred: two digits keep the units at x", Format(kNumberCentred), 25, 100, 1, Run({5, 2}, 100, 12.5f)},
    {"centred: three digits half a digit right", Format(kNumberCentred), 123, 100, 1, Run({3, 2, 1}, 106.25f, 12.5f)},
    {"centred: the offset is unscaled, the step is not", Format(kNumberCentred), 123, 100, 2,
     Run({3, 2, 1}, 106.25f, 25)},
    {"minute clock drops the hours", Clock(), 3725, 200, 1, Run({5, 0, 10, 2, 0}, 200, 12)},
    {"minute clock of the largest 32-bit", Clock(), 2147483647, 200, 1, Run({7, 0, 10, 4, 1}, 200, 12)},
    {"minute clock of 0", Clock(), 0, 200, 1, Run({0, 0, 10, 0, 0}, 200, 12)},
    {"minute clock: negative", Clock(), -1, 200, 1, {}},
    {"hour clock", Format(kHourClock), 3725, 200, 1, Run({5, 0, 10, 2, 0, 10, 1, 0}, 200, 12)},
    {"hour clock at 99:59:59", Format(kHourClock), 359999, 200, 1, Run({9, 5, 10, 9, 5, 10, 9, 9}, 200, 12)},
    {"hour clock of 100 hours stays at 99:59:59", Format(kHourClock), 360000, 200, 1,
     Run({9, 5, 10, 9, 5, 10, 9, 9}, 200, 12)},
    {"hour clock of the largest 32-bit", Format(kHourClock), 2147483647, 200, 1,
     Run({9, 5, 10, 9, 5, 10, 9, 9}, 200, 12)},
    {"hour clock, twice as wide", Format(kHourClock), 3725, 200, 2, Run({5, 0, 10, 2, 0, 10, 1, 0}, 200, 24)},
    {"narrow hour clock: 0.8 of the unrounded width", Format(kNarrowHourClock), 3725, 200, 1,
     Run({5, 0, 10, 2, 0, 10, 1, 0}, 200, 10)},
    {"narrow hour clock of 100 hours", Format(kNarrowHourClock), 360000, 200, 1,
     Run({9, 5, 10, 9, 5, 10, 9, 9}, 200, 10)},
};

// FakeEngine is one shared instance, so SetUp resets it before each row and builds an 11-frame
// animation over a fresh texture.
class DigitDrawerTest : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    fake.Reset();
    texture = fake.Texture_Create(kImageWidth, 20);
    digits = std::make_unique<EngineAnimation>(texture, 11, 30, 0, 0, kDigitWidth, 20);
  }

  // Reads back every quad the fake recorded, in draw order. Each quad must use this texture and
  // sit at y 50.
  std::vector<Placed> Drawn() {
    std::vector<Placed> placed;
    for (const hgeQuad& q : fake.Quads()) {
      EXPECT_EQ(q.tex, texture);
      EXPECT_FLOAT_EQ(q.v[0].y, 50);
      // The frame comes from the first vertex's texture x, and the place from its screen x.
      placed.push_back({static_cast<int>(std::lround(q.v[0].tx * kImageWidth / kDigitWidth)), q.v[0].x});
    }
    return placed;
  }

  FakeEngine& fake = FakeEngine::Get();
  HTEXTURE texture = 0;
  std::unique_ptr<EngineAnimation> digits;
};

TEST_P(DigitDrawerTest, DrawsTheFramesFromTheUnitsLeftwards) {
  const Row& row = GetParam();
  row.draw(digits.get(), row.value, row.x, row.sx);
  EXPECT_EQ(Drawn(), row.expected) << row.what;
}

// CaseName turns each row's description into the test's name.
INSTANTIATE_TEST_SUITE_P(Formats, DigitDrawerTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) { return CaseName(row.param.what); });

// A null animation must be accepted by both calls and must draw no quad.
TEST(DigitDrawer, NoAnimationDrawsNothing) {
  FakeEngine& fake = FakeEngine::Get();
  fake.Reset();
  DrawNumber(nullptr, 12, 0, 0, 0, 1, 1, false);
  DrawClock(nullptr, 12, 0, 0, 0, 1, 1);
  EXPECT_TRUE(fake.Quads().empty());
}

}  // namespace
