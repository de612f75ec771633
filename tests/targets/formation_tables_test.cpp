#include "game/targets/formation_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A fixed stand-in for rand(): the same values on every run.
std::function<int()> FixedRandom(uint32_t seed) {
  return [state = seed]() mutable {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  };
}

uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// FNV-1a over every float's bits of a table, with each path's length.
uint64_t TableHash(const std::vector<FormationPath>& table) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  for (const FormationPath& path : table) {
    mix(static_cast<uint32_t>(path.size()));
    for (const PathPoint3& p : path) {
      mix(Bits(p.x));
      mix(Bits(p.y));
      mix(Bits(p.angle));
    }
  }
  return h;
}

class FormationTablesTest : public ::testing::Test {
 protected:
  static FormationTables Built(float w, float h, bool topRow, int32_t fps = 30, uint32_t seed = 7) {
    FormationTables tables;
    tables.Build({w, h, topRow}, fps, FixedRandom(seed));
    return tables;
  }
  // The tables of the design window for either row, built once for the whole suite.
  static const FormationTables& Design(bool topRow) {
    static const FormationTables bottom = Built(1366, 768, false);
    static const FormationTables top = Built(1366, 768, true);
    return topRow ? top : bottom;
  }
};

// The tables are built from the path geometry, whose roundings are fixed: every client computes the same
// bits. These hashes pin them for two windows and both rows (table 1 with a fixed random sequence).
TEST_F(FormationTablesTest, TablesAreBitExact) {
  struct Case {
    float w, h;
    bool top;
    uint64_t hashes[6];
  } cases[] = {
      {1366, 768, false, {0xb1cc52dfe82c478dull, 0x741e785c5573333full, 0x5c7e8690090be852ull, 0xfbb13b1027b383f2ull,
                          0x692b2d88f7a788a6ull, 0xaf4c082a8193291eull}},
      {1366, 768, true, {0xb6d56cd309f43ac6ull, 0xe84a25d5b6fd9f79ull, 0x5eb7d2e94969cd71ull, 0xeea56263837ceec6ull,
                         0xf7ecbf3fa4f2354aull, 0xf6579ce9f2969af4ull}},
      {1000, 562, false, {0xdb91fb7fe3efd6d7ull, 0x16b21e1a63fd950dull, 0xd6b455e52c862403ull, 0xa31ae40e1523644eull,
                          0xbde67622e791e211ull, 0x2e8b98f6989ea859ull}},
      {1000, 562, true, {0xd10f4c69e0c12929ull, 0xec018d0e90e0cdcfull, 0x995e0cb8e91811daull, 0x3f7e1f2562baf3f2ull,
                         0xe1ab39343bc6d5e1ull, 0xe752cb8fa0ee8c7aull}},
  };
  for (const Case& c : cases) {
    const FormationTables& t = c.w == 1366 ? Design(c.top) : Built(c.w, c.h, c.top);
    for (int type = 0; type < FormationTables::kTypes; ++type) {
      EXPECT_EQ(t.Table(type).size(), static_cast<size_t>(FormationTables::kSizes[type])) << type;
      EXPECT_EQ(TableHash(t.Table(type)), c.hashes[type]) << c.w << "x" << c.h << " top " << c.top << " type " << type;
    }
  }
}

TEST_F(FormationTablesTest, TablesAreEmptyUntilBuiltAndAfterFreeing) {
  FormationTables t;
  for (int type = -1; type <= 6; ++type) EXPECT_TRUE(t.Table(type).empty());
  t = Design(false);
  EXPECT_FALSE(t.Table(0).empty());
  EXPECT_TRUE(t.Table(6).empty());
  t.FreeAll();
  for (int type = 0; type < 6; ++type) EXPECT_TRUE(t.Table(type).empty());
}

TEST_F(FormationTablesTest, WaveTableOuterRingAndCentreLine) {
  const FormationTables& t = Design(false);
  const std::vector<FormationPath>& wave = t.Table(0);
  // R = 264, centre (1630, 384): the ring's first point is its rightmost.
  EXPECT_EQ(wave[0][0].x, 1894.0f);
  EXPECT_EQ(wave[0][0].y, 384.0f);
  const FormationPath& centre = wave[209];
  EXPECT_EQ(centre.front().x, 1630.0f);
  EXPECT_EQ(centre.front().y, 384.0f);
  EXPECT_EQ(centre.back().x, -528.0f);
  for (const PathPoint3& p : centre) ASSERT_EQ(p.angle, 0.0f);
  // Step 1.5 x sx: (1630 + 528) / 1.5 steps and the end.
  EXPECT_EQ(centre.size(), 1440u);
}

TEST_F(FormationTablesTest, FirstCrosserRunsAlongItsLine) {
  const FormationTables& t = Design(false);
  const FormationPath& crosser = t.Table(1)[100];
  EXPECT_EQ(crosser.front().x, -270.0f);
  EXPECT_EQ(crosser.back().x, 1636.0f);
  for (const PathPoint3& p : crosser) ASSERT_EQ(p.y, 259.0f);
}

TEST_F(FormationTablesTest, ColumnsStopPastTheirLineAndTheCrossersWaitForThem) {
  for (bool top : {false, true}) {
    const FormationTables& t = Design(top);
    const std::vector<FormationPath>& columns = t.Table(1);
    int32_t latest = 0;
    for (int i = 0; i < FormationTables::kColumns; ++i) {
      const int32_t at = t.ColumnPause()[i];
      ASSERT_GE(at, 0);
      ASSERT_LT(static_cast<size_t>(at), columns[i].size());
      // The line lies 180 pixels in from the edge the column enters at, moved by q to 2q (16.25 to 32.5) pixels either way.
      const float y = columns[i][at].y;
      const bool down = (i < 50) != top;
      if (down)
        EXPECT_NEAR(y, 180, 35.5) << i;
      else
        EXPECT_NEAR(y, 768 - 180, 35.5) << i;
      latest = std::max(latest, at);
    }
    EXPECT_EQ(t.CrosserWait(), latest + 1);
    // The slowest crosser: from -2885 to 1966 at 3 pixels a step.
    EXPECT_EQ(t.ColumnPauseUpdates(), 1618);
  }
}

TEST_F(FormationTablesTest, WheelsTurnForTheirRotationPointsThenLeave) {
  const FormationTables& t = Design(false);
  const std::vector<FormationPath>& wheels = t.Table(4);
  const float r0 = (768 - 200) / 2.0f;
  struct Ring {
    int element;
    float cx, cut;
    size_t points;
  } rings[] = {{0, 341.5f, 0, 480},     {40, 1024.5f, 0, 540},     {80, 1024.5f, 34.5f, 600},
               {120, 341.5f, 36, 630},  {160, 341.5f, 92, 660},    {184, 1024.5f, 93, 680},
               {208, 1024.5f, 158, 700}, {221, 341.5f, 160, 720}};
  for (const Ring& ring : rings) {
    const FormationPath& path = wheels[ring.element];
    size_t onRing = 0;
    while (onRing < path.size() &&
           std::fabs(std::hypot(path[onRing].x - ring.cx, path[onRing].y - 384.0f) - (r0 - ring.cut)) < 0.01f)
      ++onRing;
    // The exit line starts at the last ring point, so one more point lies on the ring.
    EXPECT_EQ(onRing, ring.points + 1) << ring.element;
    EXPECT_TRUE(path.back().x <= -300.0f || path.back().x >= 1366 + 300.0f) << ring.element;
  }
  size_t spinning = 0;
  while (spinning < wheels[234].size() && wheels[234][spinning].x == 341.5f) ++spinning;
  EXPECT_EQ(spinning, 741u);
  spinning = 0;
  while (spinning < wheels[235].size() && wheels[235][spinning].x == 1024.5f) ++spinning;
  EXPECT_EQ(spinning, 761u);
}

TEST_F(FormationTablesTest, StadiumMembersHoldFacingOutwardThenLeave) {
  for (int32_t fps : {0, 100}) {
    FormationTables t;
    t.BuildStadiumTable({1366, 768, false}, fps);
    const int32_t hold = fps == 0 ? 1200 : 1650;
    for (const FormationPath& path : t.Table(5)) {
      ASSERT_GT(path.size(), static_cast<size_t>(hold));
      const PathPoint3 first = path.front();
      EXPECT_EQ(path[hold - 1].x, first.x);
      EXPECT_EQ(path[hold - 1].y, first.y);
      EXPECT_EQ(first.angle, path.back().angle);
    }
  }
  FormationTables slow;
  slow.BuildStadiumTable({1366, 768, false}, 20);
  EXPECT_EQ(slow.Table(5)[128][1099].x, 683.0f);
  EXPECT_NE(slow.Table(5)[128][1100].y, slow.Table(5)[128][1101].y);
}

// A top-row player sees the layout turned by half a turn: every member starts where the bottom view's
// member starts, mirrored through the centre.
TEST_F(FormationTablesTest, TopRowViewMirrorsEveryStartAndEnd) {
  const FormationTables& bottom = Design(false);
  const FormationTables& top = Design(true);
  for (int type : {0, 2, 3, 4, 5}) {
    for (size_t i = 0; i < bottom.Table(type).size(); ++i) {
      const FormationPath& b = bottom.Table(type)[i];
      const FormationPath& m = top.Table(type)[i];
      ASSERT_FALSE(m.empty());
      EXPECT_NEAR(m.front().x, 1366 - b.front().x, 0.01f) << type << " " << i;
      EXPECT_NEAR(m.front().y, 768 - b.front().y, 0.01f) << type << " " << i;
    }
  }
  const FormationPath& row2 = top.Table(3)[5];
  EXPECT_LT(row2.front().y, 10.0f);
  EXPECT_GT(row2.back().y, 768.0f);
}

TEST_F(FormationTablesTest, RebuildKeepsEveryLengthAndOnlyTheColumnsChange) {
  FormationTables t = Design(false);
  t.Build({1366, 768, false}, 30, FixedRandom(2));
  for (int type = 0; type < 6; ++type) {
    EXPECT_EQ(t.Table(type).size(), static_cast<size_t>(FormationTables::kSizes[type]));
    if (type == 1)
      EXPECT_NE(TableHash(t.Table(type)), TableHash(Design(false).Table(type)));
    else
      EXPECT_EQ(TableHash(t.Table(type)), TableHash(Design(false).Table(type))) << type;
  }
}

// A window too narrow for the column jitter and too low for the pause spread divides by nothing; a window
// of no size builds every table with its element count (and empty paths: every step is 0).
TEST_F(FormationTablesTest, TinyWindowsBuildWithoutDividingByZero) {
  FormationTables t;
  t.BuildColumnsTable({100, 40, false}, FixedRandom(3));
  ASSERT_EQ(t.Table(1).size(), 114u);
  for (int i = 0; i < FormationTables::kColumns; ++i) EXPECT_LT(static_cast<size_t>(t.ColumnPause()[i]), t.Table(1)[i].size());
  t = Built(0, 0, false);
  for (int type = 0; type < 6; ++type)
    EXPECT_EQ(t.Table(type).size(), static_cast<size_t>(FormationTables::kSizes[type])) << type;
}

TEST(FormationAngles, NormalizeAndExit) {
  EXPECT_NEAR(NormalizeAngle(-6.2831855f * 3), 0.0f, 1e-5f);
  EXPECT_GE(NormalizeAngle(-6.2831855f * 3), 0.0f);
  EXPECT_FLOAT_EQ(NormalizeAngle(-1.0f), 6.2831855f - 1.0f);
  EXPECT_FLOAT_EQ(NormalizeAngle(7.0f), 7.0f - 6.2831855f);
  const PathPoint2 left = ExitPoint(1366, 768, 100, 200, 3.1415927f);
  EXPECT_EQ(left.x, -300.0f);
  EXPECT_NEAR(left.y, 200.0f, 0.001f);
  const PathPoint2 right = ExitPoint(1366, 768, 100, 200, 0.7853982f);
  EXPECT_EQ(right.x, 1666.0f);
  EXPECT_NEAR(right.y, 200.0f + 1566.0f, 0.01f);
}

}  // namespace
