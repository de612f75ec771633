#include "game/geometry/path_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

#define EXPECT_BITS(expected, actual) EXPECT_EQ(expected, Bits(actual)) << "value " << (actual)

// FNV-1a over the bits of every coordinate (and angle), in order: pins a long path bit for bit.
uint64_t Digest(const float* values, size_t count) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t b = Bits(values[i]);
    for (int k = 0; k < 4; ++k) {
      h ^= (b >> (8 * k)) & 0xFF;
      h *= 0x100000001b3ULL;
    }
  }
  return h;
}

template <typename Point>
uint64_t Digest(const std::vector<Point>& path) {
  return Digest(reinterpret_cast<const float*>(path.data()), path.size() * sizeof(Point) / sizeof(float));
}

TEST(Binomial, SmallValuesAndWrappingFactorials) {
  EXPECT_EQ(1, Binomial(4, 0));
  EXPECT_EQ(1, Binomial(4, 4));
  EXPECT_EQ(6, Binomial(4, 2));
  EXPECT_EQ(1, Binomial(1, 0));
  EXPECT_EQ(3, Binomial(3, 1));
  // 20! x 20! wraps to 0 in 32 bits; the divisor then counts as 1 instead of dividing by zero.
  EXPECT_EQ(1, Binomial(40, 20));
  EXPECT_EQ(532, Binomial(13, 6));  // 13! wraps to 1932053504, divided by 720 x 5040
  EXPECT_EQ(-4, Binomial(15, 2));   // 15! wraps to 2004310016, 2! x 13! to -430860288
  EXPECT_EQ(0, Binomial(2, 3));     // (-1)! is 1: 2 / 6
}

struct HeadingCase {
  float x1, y1, x2, y2;
  uint32_t expected;
};

TEST(HeadingAngle, QuadrantBoundaries) {
  const HeadingCase cases[] = {
      {1, 0, 0, 0, 0x3FC90FDB},    // right: pi/2
      {0, 1, 0, 0, 0x40490FDB},    // below: pi
      {-1, 0, 0, 0, 0x4096CBE4},   // left: 3pi/2
      {0, -1, 0, 0, 0x40C90FDB},   // straight above: 2pi, not 0
      {5, 5, 5, 5, 0x00000000},    // same point
      {3, 4, 0, 0, 0x401FE0BC},
      {-3, -4, 0, 0, 0x40B4784B},
      {457, 1291, 1284, 1193, 0x409305A3},  // the length is rounded to a float before the ratio
  };
  for (const auto& c : cases) EXPECT_BITS(c.expected, HeadingAngle(c.x1, c.y1, c.x2, c.y2));
}

TEST(CirclePoints, EightPointsCarryTheirSinglePrecisionArtefacts) {
  const uint32_t expected[8][2] = {
      {0x4443C000, 0x43C00000}, {0x443C6D7C, 0x43E35AF8}, {0x442AC000, 0x43F20000},
      {0x44191284, 0x43E35AF7}, {0x4411C000, 0x43C00000}, {0x44191284, 0x439CA508},
      {0x442AC000, 0x438E0000}, {0x443C6D7C, 0x439CA509},
  };
  PathPoint2 out[8];
  ASSERT_EQ(8u, CirclePoints(683, 384, 100, out, 8, 8));
  for (int i = 0; i < 8; ++i) {
    EXPECT_BITS(expected[i][0], out[i].x) << i;
    EXPECT_BITS(expected[i][1], out[i].y) << i;
  }
}

// With seven points i x step needs more than a float's 24 bits: the angle stays in double up to cos and sin.
TEST(CirclePoints, AnglesAreNotRoundedBeforeCosAndSin) {
  const uint32_t expected[7][2] = {
      {0x4475C000, 0x43C00000}, {0x44598301, 0x441AA32A}, {0x441A0F99, 0x44291E9E},
      {0x43CE5ACC, 0x44008A91}, {0x43CE5ACC, 0x437DD5BA}, {0x441A0F99, 0x42B70B12},
      {0x44598301, 0x43157358},
  };
  PathPoint2 out[7];
  ASSERT_EQ(7u, CirclePoints(683, 384, 300, out, 7, 7));
  for (int i = 0; i < 7; ++i) {
    EXPECT_BITS(expected[i][0], out[i].x) << i;
    EXPECT_BITS(expected[i][1], out[i].y) << i;
  }
}

TEST(CirclePoints, NeverWritesPastTheRoomGiven) {
  PathPoint2 out[4] = {};
  PathPoint2 guard{-7, -7};
  EXPECT_EQ(3u, CirclePoints(0, 0, 10, out, 3, 8));
  EXPECT_EQ(0.0f, out[3].x);
  EXPECT_EQ(-7.0f, guard.x);
  EXPECT_EQ(0u, CirclePoints(0, 0, 10, out, 4, 0));

  PathPoint3 withAngles[2];
  EXPECT_EQ(2u, CirclePointsWithAngles(0, 0, 10, withAngles, 2, 6, 0, 0.1f));
}

TEST(CirclePointsWithAngles, AnglesFollowTheDirectionOfTravel) {
  PathPoint3 out[4];
  ASSERT_EQ(4u, CirclePointsWithAngles(0, 0, 100, out, 4, 4, 0, 0.01f));
  // Moving clockwise on the screen: at the rightmost point travel is +y, at the bottom -x.
  EXPECT_NEAR(M_PI / 2, out[0].angle, 1e-2);
  EXPECT_NEAR(M_PI, std::fabs(out[1].angle), 1e-2);
  // No step between the two positions: the angle is pi/2 exactly.
  ASSERT_EQ(1u, CirclePointsWithAngles(0, 0, 100, out, 4, 1, 0, 0));
  EXPECT_BITS(0x3FC90FDBu, out[0].angle);
}

TEST(CirclePointsWithAngles, PointsAndAnglesBitForBit) {
  const uint32_t expected[6][3] = {
      {0x44726676, 0x43EC53FA, 0x3FEC4300}, {0x443B6169, 0x44292208, 0x403926D0},
      {0x43E775E7, 0x4412F80B, 0xC015F39B}, {0x43C63314, 0x4393AC05, 0xBFA5DCB6},
      {0x441A1E97, 0x42B6EFC0, 0xBE7E908F}, {0x4461C50D, 0x43341FD6, 0x3F4C70E7},
  };
  PathPoint3 out[6];
  ASSERT_EQ(6u, CirclePointsWithAngles(683, 384, 300, out, 6, 6, 0.3f, 0.05f));
  for (int i = 0; i < 6; ++i) {
    EXPECT_BITS(expected[i][0], out[i].x) << i;
    EXPECT_BITS(expected[i][1], out[i].y) << i;
    EXPECT_BITS(expected[i][2], out[i].angle) << i;
  }
}

struct StadiumCase {
  int total, arcCount;
  size_t room, expected;
};

TEST(StadiumPoints, CountsAndRoom) {
  const StadiumCase cases[] = {
      {60, 40, 100, 60},  // q 10, h 30, L 10
      {61, 40, 100, 60},  // odd remainder: one point fewer than total
      {10, 20, 100, 20},  // more arc points than total: arc only, no sides
      {60, 40, 25, 25},   // never past the room
      {0, 40, 100, 0},
      {60, 0, 100, 0},
  };
  for (const auto& c : cases) {
    std::vector<PathPoint2> out(c.room + 1, PathPoint2{-1, -1});
    EXPECT_EQ(c.expected, StadiumPoints(0, 0, 10, out.data(), c.room, c.total, c.arcCount)) << c.total;
    EXPECT_EQ(-1.0f, out[c.room].x);
  }
}

TEST(StadiumPoints, OutlineRunsClockwiseFromTheRightmostPoint) {
  PathPoint2 out[60];
  ASSERT_EQ(60u, StadiumPoints(100, 50, 10, out, 60, 60, 40));
  EXPECT_FLOAT_EQ(120, out[0].x);  // cx + 2r
  EXPECT_FLOAT_EQ(50, out[0].y);
  EXPECT_FLOAT_EQ(110, out[10].x);  // bottom side starts at cx + r
  EXPECT_FLOAT_EQ(60, out[10].y);
  EXPECT_FLOAT_EQ(60, out[19].y);
  EXPECT_FLOAT_EQ(40, out[40].y);  // top side
  EXPECT_FLOAT_EQ(90, out[40].x);
}

TEST(StadiumPoints, OutlineBitForBit) {
  std::vector<PathPoint2> out(40);
  ASSERT_EQ(40u, StadiumPoints(683, 384, 150, out.data(), 40, 41, 28));
  EXPECT_BITS(0x4474CF4Fu, out[1].x);
  EXPECT_BITS(0x43D0B067u, out[1].y);
  EXPECT_BITS(0x44374000u, out[9].x);  // second point of the bottom side
  EXPECT_BITS(0x44058000u, out[9].y);
  EXPECT_EQ(0x2C2A0E6DD225367CULL, Digest(out));
}

TEST(SampleLinePath, HorizontalLineOfThreeStepsEndsExactlyOnTheEnd) {
  const float xs[] = {10, 50, 40}, ys[] = {20, 0, 20};  // the middle control point is not used
  std::vector<PathPoint3> out;
  ASSERT_TRUE(SampleLinePath(xs, ys, 3, out, 10));
  const uint32_t expected[4][3] = {
      {0x41200000, 0x41A00000, 0x3F800000},
      {0x41A00000, 0x41A00000, 0x00000000},
      {0x41F00000, 0x41A00000, 0x00000000},
      {0x42200000, 0x41A00000, 0x00000000},
  };
  ASSERT_EQ(4u, out.size());
  for (int i = 0; i < 4; ++i) {
    EXPECT_BITS(expected[i][0], out[i].x);
    EXPECT_BITS(expected[i][1], out[i].y);
    EXPECT_BITS(expected[i][2], out[i].angle);
  }
}

TEST(SampleLinePath, DiagonalLineReplacesTheLastPointByTheEnd) {
  const float xs[] = {100, 0}, ys[] = {100, 25};
  std::vector<PathPoint3> out;
  ASSERT_TRUE(SampleLinePath(xs, ys, 2, out, 30));
  const uint32_t expected[6][3] = {
      {0x42C80000, 0x42C80000, 0x3F800000}, {0x42980000, 0x42A40000, 0xC01FE0BB},
      {0x42500000, 0x42800000, 0xC01FE0BB}, {0x41DFFFFF, 0x4237FFFF, 0xC01FE0BB},
      {0x407FFFFA, 0x41DFFFFE, 0xC01FE0BB}, {0x00000000, 0x41C80000, 0xC01FE0BB},
  };
  ASSERT_EQ(6u, out.size());
  for (int i = 0; i < 6; ++i) {
    EXPECT_BITS(expected[i][0], out[i].x) << i;
    EXPECT_BITS(expected[i][1], out[i].y) << i;
    EXPECT_BITS(expected[i][2], out[i].angle) << i;
  }
  std::vector<PathPoint2> flat;
  ASSERT_TRUE(SampleLinePath(xs, ys, 2, flat, 30));
  ASSERT_EQ(6u, flat.size());
  EXPECT_BITS(0x41DFFFFFu, flat[3].x);
}

// The stop test compares the distance in double with the single D: here the second step lands on the end
// exactly, but its distance lies below D rounded up to a float, so one more step is taken.
TEST(SampleLinePath, StopTestMeasuresTheDistanceInDouble) {
  const float xs[] = {47, 56}, ys[] = {69, 64};
  float step;
  const uint32_t stepBits = 0x40A4BAE7;  // sqrt(106) / 2 as a float
  std::memcpy(&step, &stepBits, sizeof step);
  const uint32_t expected[4][3] = {
      {0x423C0000, 0x428A0000, 0x3F800000}, {0x424E0000, 0x42850000, 0xBF01D136},
      {0x42600000, 0x42800000, 0xBF01D136}, {0x42600000, 0x42800000, 0xBF01D136},
  };
  std::vector<PathPoint3> out;
  ASSERT_TRUE(SampleLinePath(xs, ys, 2, out, step));
  ASSERT_EQ(4u, out.size());
  for (int i = 0; i < 4; ++i) {
    EXPECT_BITS(expected[i][0], out[i].x) << i;
    EXPECT_BITS(expected[i][1], out[i].y) << i;
    EXPECT_BITS(expected[i][2], out[i].angle) << i;
  }
  std::vector<PathPoint2> flat;
  ASSERT_TRUE(SampleLinePath(xs, ys, 2, flat, step));
  EXPECT_EQ(4u, flat.size());
}

// |E.y - P0.y| = 1 - 0.1f is not a float; D rounds below it, so the cosine's ratio exceeds 1 and is clamped.
TEST(SampleLinePath, VerticalLineWhoseRatioExceedsOne) {
  const float xs[] = {0, 0}, ys[] = {0.1f, 1.0f};
  std::vector<PathPoint3> out;
  ASSERT_TRUE(SampleLinePath(xs, ys, 2, out, 0.1f));
  ASSERT_EQ(10u, out.size());
  EXPECT_BITS(0x3F666667u, out[8].y);
  EXPECT_BITS(0x3FC90FDBu, out[8].angle);  // straight down
  EXPECT_EQ(0xF2499FE4E6FB90BDULL, Digest(out));
}

TEST(SampleLinePath, DegenerateAndHostileInputGiveEmptyOrRefusedPaths) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x0, y0, x1, y1, step;
    int count;
    bool accepted;
  } cases[] = {
      {5, 5, 5, 5, 1, 2, true},       // start equals end
      {0, 0, 10, 0, 0, 2, true},      // no step
      {0, 0, 10, 0, -1, 2, true},
      {0, 0, 10, 0, 1, 1, true},      // one control point
      {0, 0, nan, 0, 1, 2, true},     // no NaN path
      {0, 0, inf, 0, 1, 2, false},    // would never end
      {0, 0, 1000, 0, 1e-6f, 2, false},  // far too many points
  };
  for (const auto& c : cases) {
    const float xs[] = {c.x0, c.x1}, ys[] = {c.y0, c.y1};
    std::vector<PathPoint3> out(3, PathPoint3{1, 2, 3});
    EXPECT_EQ(c.accepted, SampleLinePath(xs, ys, c.count, out, c.step)) << c.x1 << " " << c.step;
    EXPECT_TRUE(out.empty());
  }
}

TEST(SampleBezierPath, TwoControlPointsTakeOneHundredAndOneSamples) {
  const float xs[] = {0, 100}, ys[] = {0, 0};
  std::vector<PathPoint2> out;
  ASSERT_TRUE(SampleBezierPath(xs, ys, 2, out, 0));
  ASSERT_EQ(101u, out.size());
  EXPECT_BITS(0x42C7FFF7u, out.back().x);  // 100 x 0.9999993, the end approached, not forced
}

TEST(SampleBezierPath, MinStepSkipsSamples) {
  const float xs[] = {0, 100}, ys[] = {0, 0};
  std::vector<PathPoint2> out;
  ASSERT_TRUE(SampleBezierPath(xs, ys, 2, out, 25));
  const uint32_t expected[] = {0x00000000, 0x41C80002, 0x424BFFFB, 0x4299FFFA};
  ASSERT_EQ(4u, out.size());
  for (int i = 0; i < 4; ++i) EXPECT_BITS(expected[i], out[i].x) << i;
}

// The keep test compares the distance in double with minStep: rounding it to a float first keeps more.
TEST(SampleBezierPath, KeepTestMeasuresTheDistanceInDouble) {
  const float xs[] = {22, 31}, ys[] = {60, 35};
  float minStep;
  const uint32_t minStepBits = 0x3E880AB4;  // the distance of the first two samples, rounded up
  std::memcpy(&minStep, &minStepBits, sizeof minStep);
  std::vector<PathPoint2> out;
  ASSERT_TRUE(SampleBezierPath(xs, ys, 2, out, minStep));
  ASSERT_EQ(51u, out.size());
  EXPECT_BITS(0x41B170A4u, out[1].x);  // the sample at t = 0.01 is dropped
  EXPECT_BITS(0x426E0000u, out[1].y);
  EXPECT_EQ(0x0B17E58B3EBBF8EEULL, Digest(out));
}

TEST(SampleBezierPath, AngledFormBitForBit) {
  const float xs[] = {43, 83}, ys[] = {22, 74};
  float minStep;
  const uint32_t minStepBits = 0x3EA7F2E6;
  std::memcpy(&minStep, &minStepBits, sizeof minStep);
  std::vector<PathPoint3> out;
  ASSERT_TRUE(SampleBezierPath(xs, ys, 2, out, minStep));
  ASSERT_EQ(200u, out.size());
  EXPECT_BITS(0x422CCD36u, out[1].x);
  EXPECT_BITS(0x41B2158Cu, out[1].y);
  EXPECT_BITS(0x3F6A43F2u, out[1].angle);
  EXPECT_EQ(0x80CB04CE7308DF4FULL, Digest(out));

  const float cx[] = {0, 50, 100}, cy[] = {0, 100, 0};
  ASSERT_TRUE(SampleBezierPath(cx, cy, 3, out, 10));
  EXPECT_EQ(15u, out.size());
  EXPECT_EQ(0x4D4441D67EAB73ECULL, Digest(out));
}

TEST(SampleBezierPath, ThreePointFormStartsWithTheFirstControlPoint) {
  const float xs[] = {0, 50, 100}, ys[] = {0, 100, 0};
  std::vector<PathPoint3> sparse, dense;
  ASSERT_TRUE(SampleBezierPath(xs, ys, 3, sparse, 10));
  ASSERT_TRUE(SampleBezierPath(xs, ys, 3, dense, 0));
  ASSERT_GT(sparse.size(), 2u);
  EXPECT_EQ(1.0f, sparse[0].angle);
  EXPECT_NE(sparse[0].x, sparse[1].x);  // the t = 0 sample equals P0 and is dropped
  EXPECT_EQ(dense[0].x, dense[1].x);     // with minStep 0 P0 appears twice
  EXPECT_EQ(1.0f, dense[1].angle);       // coinciding points keep the start angle
  EXPECT_NEAR(std::atan2(1.0, 0.5), sparse[1].angle, 0.05);  // heading down-right at the start
}

TEST(SampleBezierPath, NoControlPointsGiveAnEmptyPath) {
  std::vector<PathPoint2> flat(2);
  std::vector<PathPoint3> angled(2);
  EXPECT_TRUE(SampleBezierPath(nullptr, nullptr, 0, flat, 1));
  EXPECT_TRUE(SampleBezierPath(nullptr, nullptr, 0, angled, 1));
  EXPECT_TRUE(flat.empty());
  EXPECT_TRUE(angled.empty());
}

TEST(RotatedQuad, CornersAtZeroAndQuarterTurn) {
  RotatedQuad fresh;
  for (const auto& p : fresh.p) EXPECT_TRUE(p.x == 0 && p.y == 0);

  struct Case {
    float angle;
    float corners[4][2];
  } cases[] = {
      {0, {{80, 190}, {120, 190}, {120, 210}, {80, 210}}},
      {1.5707964f, {{110, 180}, {110, 220}, {90, 220}, {90, 180}}},
  };
  for (const auto& c : cases) {
    RotatedQuad q;
    q.Build(40, 20, 100, 200, c.angle);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(c.corners[i][0], q.p[i].x) << c.angle << " " << i;
      EXPECT_EQ(c.corners[i][1], q.p[i].y) << c.angle << " " << i;
    }
  }
}

// The cosine is rounded to a float, the sine is not: each reading moves a corner by an ulp.
TEST(RotatedQuad, CornersBitForBit) {
  const uint32_t angleBits = 0xBECBD728;  // -0.39812589
  float angle;
  std::memcpy(&angle, &angleBits, sizeof angle);
  const uint32_t expected[4][2] = {
      {0xC0E09275, 0x42A58DBB}, {0x43025426, 0x41C81616}, {0x431F0494, 0x42BA7245}, {0x41AD5ECE, 0x4316FD3D}};
  RotatedQuad q;
  q.Build(149, 74, 76, 88, angle);
  for (int i = 0; i < 4; ++i) {
    EXPECT_BITS(expected[i][0], q.p[i].x) << i;
    EXPECT_BITS(expected[i][1], q.p[i].y) << i;
  }
}

TEST(RotatedQuad, PointInQuad) {
  RotatedQuad q;
  q.Build(40, 20, 100, 200, 0);
  struct Case {
    float x, y;
    bool inside;
  } cases[] = {
      {100, 200, true}, {80, 190, true},  {120, 210, true}, {100, 190, true},
      {79, 200, false}, {121, 200, false}, {100, 211, false}, {150, 150, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.inside, q.PointInQuad(c.x, c.y)) << c.x << "," << c.y;

  RotatedQuad reversed = q;  // winding does not matter
  std::swap(reversed.p[1], reversed.p[3]);
  EXPECT_TRUE(reversed.PointInQuad(100, 200));
  EXPECT_FALSE(reversed.PointInQuad(150, 150));

  RotatedQuad line;  // width 0: only the line through it, beyond its ends too
  line.Build(0, 20, 100, 200, 0);
  EXPECT_TRUE(line.PointInQuad(100, 500));
  EXPECT_FALSE(line.PointInQuad(101, 200));

  RotatedQuad point;  // all corners together: everything is inside
  EXPECT_TRUE(point.PointInQuad(-1000, 1234));
}

}  // namespace
