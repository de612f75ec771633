/*
 * Tests how EngineSprite builds its quad, read back from the quads the fake engine records. It
 * covers texture coordinates in pixels on texture 0 and as fractions of the engine's texture size
 * otherwise, corner positions from the hot spot, scale and rotation, flips and how they move the
 * hot spot, per-vertex colour and z, and the engine reference each sprite holds. Drawn returns the
 * last quad recorded, and the helpers compare corners in the order top-left, top-right,
 * bottom-right, bottom-left. A closing test checks EngineRect's point test on its edges.
 */
#include "kit/engine/engine_sprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kit/engine/engine_rect.h"
#include "tests/support/fake_engine.h"

namespace {

struct Point {
  float x, y;
};

class EngineSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override { fake.Reset(); }

  // Fails the test when nothing has been drawn, then returns an empty quad so the caller can still
  // read one.
  hgeQuad Drawn() const {
    const auto quads = fake.Quads();
    EXPECT_FALSE(quads.empty());
    return quads.empty() ? hgeQuad{} : quads.back();
  }
  static void ExpectCorners(const hgeQuad& q, const Point (&p)[4]) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(q.v[i].x, p[i].x) << "corner " << i;
      EXPECT_FLOAT_EQ(q.v[i].y, p[i].y) << "corner " << i;
    }
  }
  static void ExpectUV(const hgeQuad& q, const Point (&p)[4]) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(q.v[i].tx, p[i].x) << "corner " << i;
      EXPECT_FLOAT_EQ(q.v[i].ty, p[i].y) << "corner " << i;
    }
  }

  FakeEngine& fake = FakeEngine::Get();
};

TEST_F(EngineSpriteTest, TextureZeroHasUnitSizeSoUVArePixels) {
  // Texture 0 counts as size 1 x 1, so u and v equal the pixel rectangle 10, 20 to 40, 60.
  EngineSprite sprite(0, 10, 20, 30, 40);
  sprite.Render(0, 0);
  const hgeQuad q = Drawn();
  ExpectUV(q, {{10, 20}, {40, 20}, {40, 60}, {10, 60}});
  EXPECT_EQ(q.tex, 0u);
  EXPECT_EQ(q.blend, 2);
  for (const hgeVertex& v : q.v) {
    EXPECT_EQ(v.col, 0xFFFFFFFFu);
    EXPECT_EQ(v.z, 0.5f);
  }
}

TEST_F(EngineSpriteTest, UVAreRelativeToTheEngineTextureSize) {
  // The image is 100 x 50 but its texture is 128 x 64, and coordinates divide by the texture's
  // size: 32 / 128 = 0.25 and (32 + 64) / 128 = 0.75.
  fake.AddImage("pic.png", 100, 50, 128, 64);
  EngineSprite sprite(fake.Texture_Load("pic.png"), 32, 16, 64, 32);
  sprite.Render(0, 0);
  ExpectUV(Drawn(), {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}});
}

TEST_F(EngineSpriteTest, RenderPlacesTheHotSpotAtThePosition) {
  EngineSprite sprite(0, 0, 0, 30, 40);
  sprite.SetHotSpot(10, 5);
  // The hot spot lands on (100, 200), so the top-left corner is (100 - 10, 200 - 5).
  sprite.Render(100, 200);
  ExpectCorners(Drawn(), {{90, 195}, {120, 195}, {120, 235}, {90, 235}});
}

TEST_F(EngineSpriteTest, RenderExScalesAndRotatesAboutTheHotSpot) {
  struct Case {
    float rotation, hscale, vscale;
    Point corners[4];
  };
  // Sprite 30 x 40, hot spot (10, 5), drawn at (100, 200).
  const Case cases[] = {
      {0, 2, 0, {{80, 190}, {140, 190}, {140, 270}, {80, 270}}},    // vscale 0: both axes by hscale
      {0, 2, 0.5f, {{80, 197.5f}, {140, 197.5f}, {140, 217.5f}, {80, 217.5f}}},
      {static_cast<float>(M_PI / 2), 1, 1, {{105, 190}, {105, 220}, {65, 220}, {65, 190}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    EngineSprite sprite(0, 0, 0, 30, 40);
    sprite.SetHotSpot(10, 5);
    // With hscale 2 the offsets from the hot spot double: left 100 - 2 x 10 = 80, right 80 + 2 x
    // 30 = 140. A quarter turn maps an offset (x, y) to (-y, x), so top-left (-10, -5) goes to
    // (105, 190).
    sprite.RenderEx(100, 200, c.rotation, c.hscale, c.vscale);
    const hgeQuad q = Drawn();
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(q.v[i].x, c.corners[i].x, 1e-4) << i;
      EXPECT_NEAR(q.v[i].y, c.corners[i].y, 1e-4) << i;
    }
  }
}

TEST_F(EngineSpriteTest, RenderStretchIgnoresTheHotSpot) {
  EngineSprite sprite(0, 0, 0, 30, 40);
  sprite.SetHotSpot(10, 5);
  // The four values are two opposite corners, and the hot spot (10, 5) plays no part.
  sprite.RenderStretch(1, 2, 3, 4);
  ExpectCorners(Drawn(), {{1, 2}, {3, 2}, {3, 4}, {1, 4}});
}

TEST_F(EngineSpriteTest, FlipsSwapTheCornersTextureCoordinates) {
  struct Case {
    bool x, y;
    Point uv[4];
  };
  const Case cases[] = {
      {false, false, {{10, 20}, {40, 20}, {40, 60}, {10, 60}}},
      {true, false, {{40, 20}, {10, 20}, {10, 60}, {40, 60}}},
      {false, true, {{10, 60}, {40, 60}, {40, 20}, {10, 20}}},
      {true, true, {{40, 60}, {10, 60}, {10, 20}, {40, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << c.y);
    EngineSprite sprite(0, 10, 20, 30, 40);
    sprite.SetFlip(true, true);  // flipping back and forth lands on the asked state
    sprite.SetFlip(c.x, c.y);
    sprite.Render(0, 0);
    ExpectUV(Drawn(), c.uv);
  }
}

TEST_F(EngineSpriteTest, HotSpotFlagMirrorsTheHotSpotOnTheFlippedAxes) {
  EngineSprite sprite(0, 0, 0, 30, 40);
  sprite.SetHotSpot(10, 5);
  // The third argument asks for the hot spot to follow the flip.
  sprite.SetFlip(true, false, false);
  sprite.SetFlip(true, false, true);  // mirrors x by the flags already set
  float hx, hy;
  sprite.GetHotSpot(&hx, &hy);
  // Mirrored across the 30-pixel width: 30 - 10 = 20; y is not flipped and stays 5.
  EXPECT_EQ(hx, 20);
  EXPECT_EQ(hy, 5);
  sprite.SetFlip(true, false, false);  // mirrored back
  sprite.GetHotSpot(&hx, &hy);
  EXPECT_EQ(hx, 10);
}

TEST_F(EngineSpriteTest, SetTextureRectKeepsTheSpriteFlipped) {
  EngineSprite sprite(0, 0, 0, 10, 10);
  sprite.SetFlip(true, true);
  // Without the last argument the size follows the new rectangle, and both flips still apply to
  // the new coordinates 10..40 by 20..60.
  sprite.SetTextureRect(10, 20, 30, 40);
  EXPECT_EQ(sprite.GetWidth(), 30);
  EXPECT_EQ(sprite.GetHeight(), 40);
  sprite.Render(0, 0);
  ExpectUV(Drawn(), {{40, 60}, {10, 60}, {10, 20}, {40, 20}});

  sprite.SetTextureRect(0, 0, 5, 5, false);  // the size stays 30 x 40
  EXPECT_EQ(sprite.GetWidth(), 30);
}

TEST_F(EngineSpriteTest, SetTextureKeepsThePixelRectangleAndTheFlips) {
  fake.AddImage("a.png", 128, 64);
  fake.AddImage("b.png", 256, 128);
  // The pixel rectangle 32..96 by 16..48 survives the texture change; only the divisor changes
  // from 128 x 64 to 256 x 128, and the x flip keeps the left corners on pixel 96.
  EngineSprite sprite(fake.Texture_Load("a.png"), 32, 16, 64, 32);
  sprite.SetFlip(true, false);
  const HTEXTURE b = fake.Texture_Load("b.png");
  sprite.SetTexture(b);
  EXPECT_EQ(sprite.GetTexture(), b);
  sprite.Render(0, 0);
  ExpectUV(Drawn(), {{96.0f / 256, 16.0f / 128}, {32.0f / 256, 16.0f / 128}, {32.0f / 256, 48.0f / 128},
                     {96.0f / 256, 48.0f / 128}});
  sprite.SetTexture(0);  // back to pixels
  sprite.Render(0, 0);
  ExpectUV(Drawn(), {{96, 16}, {32, 16}, {32, 48}, {96, 48}});
}

TEST_F(EngineSpriteTest, ColourAndZForOneVertexOrAll) {
  EngineSprite sprite(0, 0, 0, 1, 1);
  // The call without an index sets all four vertices and later indexed calls change only one, so
  // the order matters: vertex 0 ends with z 1 while vertex 3 keeps 0.25.
  sprite.SetColor(0x80FF0000);
  sprite.SetColor(0x11223344, 2);
  sprite.SetZ(0.25f);
  sprite.SetZ(1.0f, 0);
  sprite.SetBlendMode(7);
  sprite.Render(0, 0);
  const hgeQuad q = Drawn();
  EXPECT_EQ(q.v[0].col, 0x80FF0000u);
  EXPECT_EQ(q.v[2].col, 0x11223344u);
  EXPECT_EQ(q.v[0].z, 1.0f);
  EXPECT_EQ(q.v[3].z, 0.25f);
  EXPECT_EQ(q.blend, 7);
}

TEST_F(EngineSpriteTest, EveryConstructorHoldsOneEngineReference) {
  const int base = fake.RefCount();
  {
    EngineSprite a(0, 0, 0, 1, 1);
    EngineSprite b(a);
    EngineSprite c(0, 0, 0, 2, 2);
    // Copy assignment, like copy construction, leaves one reference per live sprite: three
    // sprites, three references.
    c = a;
    EXPECT_EQ(fake.RefCount(), base + 3);
    b.Render(0, 0);
    EXPECT_EQ(fake.Quads().size(), 1u);  // copies draw through the same engine
  }
  EXPECT_EQ(fake.RefCount(), base);
}

// The rectangle runs from corner (10, 20) to corner (30, 40); points on the low edges are inside
// and points on the high edges are outside.
TEST(EngineRect, TestPointIncludesTheLowEdgesOnly) {
  const EngineRect r(10, 20, 30, 40);
  struct Case {
    float x, y;
    bool inside;
  };
  const Case cases[] = {{10, 20, true},  {29.9f, 39.9f, true}, {30, 25, false}, {15, 40, false},
                        {9.9f, 25, false}, {15, 19.9f, false}};
  for (const Case& c : cases) EXPECT_EQ(r.TestPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
  // A default-built rectangle holds no point, not even the origin.
  EXPECT_FALSE(EngineRect().TestPoint(0, 0));
}

}  // namespace
