// The real engine, headless: what quads, lines, clipping, transforms and render targets put on the screen.

#include <thread>

#include "tests/engine/engine_test_support.h"

namespace {

// Each test here runs on an engine that SetUp has already started, so hge_, DrawFrame, Pixel and
// the frame stats can be used from the first line of the test body.
class EngineGraphicsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartEngine();
  }
};

// One row of kBlendCases: name labels a failure, blend holds the BLEND_ flags given to the quad,
// and expected is the ARGB pixel read at the quad's centre.
struct BlendCase {
  const char* name;
  int blend;
  uint32_t expected;
};

// Background (200, 100, 0); texel (64, 128, 192) at alpha 128; vertex colour (128, 128, 128).
// Multiply gives the source (32, 64, 96), add gives (192, 255, 255); alpha blending mixes it with the
// background half and half, additive blending adds half of it to the background.
const BlendCase kBlendCases[] = {
    {"multiply, alpha blend", BLEND_COLORMUL | BLEND_ALPHABLEND, 0xFF745230},
    {"multiply, additive", BLEND_COLORMUL | BLEND_ALPHAADD, 0xFFD88430},
    {"add, alpha blend", BLEND_COLORADD | BLEND_ALPHABLEND, 0xFFC4B280},
    {"add, additive", BLEND_COLORADD | BLEND_ALPHAADD, 0xFFFFE480},
    {"z write changes nothing on the screen", BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE, 0xFF745230},
};

// Worked for the first two rows: the texel 0x804080C0 is alpha 128 with RGB (64, 128, 192), and
// times the grey vertex colour it is (32, 64, 96). Mixed about half and half with (200, 100, 0) it
// gives (116, 82, 48), which is 0x74, 0x52, 0x30, so 0xFF745230. Additive blending adds half of
// the source instead: (216, 132, 48), so 0xFFD88430.
TEST_F(EngineGraphicsTest, EachBlendModeGivesItsPixelOverAKnownBackground) {
  const HTEXTURE tex = SolidTexture(4, 4, 0x804080C0);
  ASSERT_NE(tex, 0u);
  for (const BlendCase& c : kBlendCases) {
    // Each case draws a whole frame of its own over the same background, so no earlier case's
    // pixel carries over into the next probe.
    DrawFrame(0xFFC86400, [&] {
      // The quad spans (8, 8) to (24, 24): (16, 16) lies inside it and (40, 40) well outside.
      const hgeQuad q = Quad(8, 8, 24, 24, tex, c.blend, 0xFF808080);
      hge_->Gfx_RenderQuad(&q);
    });
    EXPECT_TRUE(ColorNear(Pixel(16, 16), c.expected)) << c.name;
    // The probe outside the quad shows that the blend mode changes only the pixels under the quad.
    EXPECT_TRUE(ColorNear(Pixel(40, 40), 0xFFC86400)) << c.name << ": outside the quad";
  }
}

TEST_F(EngineGraphicsTest, ZWriteOfATargetWithZBufferHidesFartherQuads) {
  struct Case {
    int firstBlend;
    uint32_t expected;
  };
  // The near quad (z 0.2) is drawn first and the far one (z 0.8) after it. With BLEND_DEFAULT_Z
  // the expected red shows the later, farther blue was hidden. With BLEND_DEFAULT the blue drawn
  // last covers the red.
  const Case cases[] = {{BLEND_DEFAULT_Z, 0xFFFF0000}, {BLEND_DEFAULT, 0xFF0000FF}};
  // The last argument asks for a z-buffer with the target; the hiding in the first case needs it.
  const HTARGET target = hge_->Target_Create(32, 32, true);
  ASSERT_NE(target, 0u);
  for (const Case& c : cases) {
    // The target gets its own scene, ended before the screen frame. The screen frame then shows
    // the target's texture at its own size, so Pixel(16, 16) reads the target's centre.
    ASSERT_TRUE(hge_->Gfx_BeginScene(target));
    hge_->Gfx_Clear(0xFF000000);
    const hgeQuad nearQuad = Quad(0, 0, 32, 32, 0, c.firstBlend, 0xFFFF0000, 0.2f);
    const hgeQuad farQuad = Quad(0, 0, 32, 32, 0, BLEND_DEFAULT, 0xFF0000FF, 0.8f);
    hge_->Gfx_RenderQuad(&nearQuad);
    hge_->Gfx_RenderQuad(&farQuad);
    hge_->Gfx_EndScene();
    DrawFrame(0xFF000000, [&] {
      const hgeQuad q = Quad(0, 0, 32, 32, hge_->Target_GetTexture(target), BLEND_DEFAULT);
      hge_->Gfx_RenderQuad(&q);
    });
    EXPECT_TRUE(ColorNear(Pixel(16, 16), c.expected)) << "first blend " << c.firstBlend;
  }
  // One target serves both cases and is freed once, after the loop.
  hge_->Target_Free(target);
}

TEST_F(EngineGraphicsTest, SubRectangleLockWritesExactlyThatRectangle) {
  const HTEXTURE tex = hge_->Texture_Create(16, 12);
  ASSERT_NE(tex, 0u);
  // The width is used as the row pitch for both locks; the assert keeps the indexing below in step
  // with the texture.
  const int pitch = hge_->Texture_GetWidth(tex);
  ASSERT_EQ(pitch, 16);
  // The rectangle starts at column 4, row 6 and is 5 wide and 3 high, so it covers columns 4 to 8
  // and rows 6 to 8. The pointer is at its first texel, but rows stay a whole texture width apart,
  // hence y * pitch and not y * 5.
  uint32_t* p = hge_->Texture_Lock(tex, false, 4, 6, 5, 3);
  ASSERT_NE(p, nullptr);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) p[y * pitch + x] = 0xFFFF0000;
  }
  hge_->Texture_Unlock(tex);

  // A lock with no rectangle returns the texture from its first texel. Every texel not written
  // must read 0, so a new texture starts zeroed.
  const uint32_t* all = hge_->Texture_Lock(tex, true);
  ASSERT_NE(all, nullptr);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x < 9 && y >= 6 && y < 9;
      ASSERT_EQ(all[y * pitch + x], inside ? 0xFFFF0000u : 0u) << x << "," << y;
    }
  }
  hge_->Texture_Unlock(tex);

  // Drawn at its own size, each texel lands on exactly one pixel, so the screen must match the
  // texture texel for texel.
  DrawFrame(0xFF000000, [&] {
    const hgeQuad q = Quad(0, 0, 16, 12, tex, BLEND_DEFAULT);
    hge_->Gfx_RenderQuad(&q);
  });
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x < 9 && y >= 6 && y < 9;
      EXPECT_TRUE(ColorNear(Pixel(x, y), inside ? 0xFFFF0000 : 0xFF000000, 0)) << x << "," << y;
    }
  }
}

TEST_F(EngineGraphicsTest, TexturesOfAnySizeReportTheirSize) {
  // The sizes include odd and non-power-of-two ones. Both queries, with the second argument false
  // and with it true, must give the size that was asked for.
  const int sizes[][2] = {{1, 1}, {3, 5}, {100, 37}, {640, 480}};
  for (const auto& s : sizes) {
    const HTEXTURE tex = hge_->Texture_Create(s[0], s[1]);
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(hge_->Texture_GetWidth(tex), s[0]);
    EXPECT_EQ(hge_->Texture_GetHeight(tex), s[1]);
    EXPECT_EQ(hge_->Texture_GetWidth(tex, true), s[0]);
    EXPECT_EQ(hge_->Texture_GetHeight(tex, true), s[1]);
    hge_->Texture_Free(tex);
  }
}

TEST_F(EngineGraphicsTest, BadLocksFailAndSaySoInTheLog) {
  const HTEXTURE tex = hge_->Texture_Create(16, 16);
  struct Case {
    int left, top, width, height;
  };
  // Each rectangle is empty or leaves a 16 by 16 texture. 10 + 10 reaches column 20, -1 starts
  // before the edge, -4 and 0 give no width, and left 16 is one past the last column. Each refusal
  // logs one line, five in all.
  const Case outside[] = {{10, 10, 10, 1}, {-1, 0, 4, 4}, {0, 0, -4, 4}, {0, 0, 0, 5}, {16, 0, 1, 1}};
  for (const Case& c : outside) {
    EXPECT_EQ(hge_->Texture_Lock(tex, false, c.left, c.top, c.width, c.height), nullptr);
  }
  EXPECT_EQ(LogLinesContaining("Texture_Lock: rectangle"), 5);

  ASSERT_NE(hge_->Texture_Lock(tex, false), nullptr);
  // A texture that is already locked refuses a second lock until it is unlocked.
  EXPECT_EQ(hge_->Texture_Lock(tex, true), nullptr) << "a locked texture cannot be locked again";
  hge_->Texture_Unlock(tex);
  EXPECT_NE(hge_->Texture_Lock(tex, true), nullptr);
  hge_->Texture_Unlock(tex);

  hge_->Texture_Free(tex);
  EXPECT_EQ(hge_->Texture_Lock(tex, false), nullptr) << "a freed texture";
  EXPECT_EQ(hge_->Texture_Lock(0, false), nullptr);
  // A freed texture reports width 0, and a size of zero or less creates no texture (handle 0).
  EXPECT_EQ(hge_->Texture_GetWidth(tex), 0);
  EXPECT_EQ(hge_->Texture_Create(0, 10), 0u);
  EXPECT_EQ(hge_->Texture_Create(-5, 10), 0u);
  // Seven lines name Texture_Lock: the five rectangles plus, with handle 0 silent, the two other
  // refused locks (the second lock of a locked texture and the lock of a freed one).
  EXPECT_EQ(LogLinesContaining("Texture_Lock"), 7) << "handle 0 is ignored silently";
}

TEST_F(EngineGraphicsTest, ATextureFilledOnAnotherThreadShowsAndChangesShow) {
  HTEXTURE tex = 0;
  std::thread loader([&] {
    tex = hge_->Texture_Create(8, 8);
    uint32_t* p = hge_->Texture_Lock(tex, false);
    if (p) {
      for (int i = 0; i < 64; ++i) p[i] = 0xFF00FF00;
    }
    hge_->Texture_Unlock(tex);
  });
  // tex is set by the loader thread and read only after the join, so the assert sees the handle
  // the loader wrote.
  loader.join();
  ASSERT_NE(tex, 0u);
  // The 8 by 8 texture is stretched over 32 by 32 pixels, so (10, 10) falls well inside it.
  const auto draw = [&] {
    const hgeQuad q = Quad(0, 0, 32, 32, tex, BLEND_DEFAULT);
    hge_->Gfx_RenderQuad(&q);
  };
  DrawFrame(0xFF000000, draw);
  EXPECT_TRUE(ColorNear(Pixel(10, 10), 0xFF00FF00, 0));

  // A second thread relocks the whole texture through an explicit rectangle and repaints it. The
  // next frame, drawn on the engine's thread, must show the new colour rather than the first
  // upload.
  std::thread painter([&] {
    uint32_t* p = hge_->Texture_Lock(tex, false, 0, 0, 8, 8);
    if (p) {
      for (int i = 0; i < 64; ++i) p[i] = 0xFF0000FF;
    }
    hge_->Texture_Unlock(tex);
  });
  painter.join();
  DrawFrame(0xFF000000, draw);
  EXPECT_TRUE(ColorNear(Pixel(10, 10), 0xFF0000FF, 0));
}

TEST_F(EngineGraphicsTest, ClippingLimitsDrawingUntilReset) {
  DrawFrame(0xFF000000, [&] {
    // The arguments are x, y, width and height. The probes show the white fill covers columns 10
    // to 29 and rows 5 to 19, while (9, 10), (30, 10), (15, 4) and (15, 20), just outside, stay
    // black.
    hge_->Gfx_SetClipping(10, 5, 20, 15);
    // A quad given no colour draws white, as the probes at (10, 5) and (29, 19) expect.
    const hgeQuad white = Quad(0, 0, kWidth, kHeight, 0, BLEND_DEFAULT);
    hge_->Gfx_RenderQuad(&white);
    // With no arguments the clipping is reset, so the red quad from (40, 30) to (50, 40) is drawn
    // in full.
    hge_->Gfx_SetClipping();
    const hgeQuad red = Quad(40, 30, 50, 40, 0, BLEND_DEFAULT, 0xFFFF0000);
    hge_->Gfx_RenderQuad(&red);
  });
  struct Probe {
    int x, y;
    uint32_t expected;
  };
  const Probe probes[] = {{10, 5, 0xFFFFFFFF},  {29, 19, 0xFFFFFFFF}, {9, 10, 0xFF000000},
                          {30, 10, 0xFF000000}, {15, 4, 0xFF000000},  {15, 20, 0xFF000000},
                          {45, 35, 0xFFFF0000}};
  for (const Probe& p : probes) EXPECT_TRUE(ColorNear(Pixel(p.x, p.y), p.expected, 0)) << p.x << "," << p.y;
}

// Clipping goes with the quads queued after it; a clear in between takes the clipping set at its time.
TEST_F(EngineGraphicsTest, AClearUnderClippingClearsOnlyTheRectangle) {
  DrawFrame(0xFF000000, [&] {
    const hgeQuad red = Quad(0, 0, kWidth, kHeight, 0, BLEND_DEFAULT, 0xFFFF0000);
    hge_->Gfx_RenderQuad(&red);
    hge_->Gfx_SetClipping(10, 5, 20, 15);
    // The blue clear reaches only the clipping rectangle: (15, 10) turns blue, while (5, 10) and
    // (35, 10) keep the red drawn before it.
    hge_->Gfx_Clear(0xFF0000FF);
    hge_->Gfx_SetClipping();
    const hgeQuad green = Quad(40, 30, 50, 40, 0, BLEND_DEFAULT, 0xFF00FF00);
    hge_->Gfx_RenderQuad(&green);
  });
  EXPECT_TRUE(ColorNear(Pixel(15, 10), 0xFF0000FF, 0));
  EXPECT_TRUE(ColorNear(Pixel(5, 10), 0xFFFF0000, 0));
  EXPECT_TRUE(ColorNear(Pixel(35, 10), 0xFFFF0000, 0));
  EXPECT_TRUE(ColorNear(Pixel(45, 35), 0xFF00FF00, 0));
}

// Quads that lie inside the clipping rectangle lose nothing to it and share the draw call of quads
// drawn without it.
TEST_F(EngineGraphicsTest, QuadsInsideTheClippingDrawAsWithoutItInOneDrawCall) {
  const hgeQuad left = Quad(2, 2, 12, 12, 0, BLEND_DEFAULT, 0xFFFF0000);
  const hgeQuad middle = Quad(20, 10, 30, 20, 0, BLEND_DEFAULT, 0xFF00FF00);
  const hgeQuad right = Quad(40, 30, 50, 40, 0, BLEND_DEFAULT, 0xFF0000FF);
  auto draw = [&](bool clipped) {
    DrawFrame(0xFF000000, [&] {
      hge_->Gfx_RenderQuad(&left);
      // A clipping at (17, 7), 16 by 16, spans columns 17 to 32 and rows 7 to 22, so the middle
      // quad from (20, 10) to (30, 20) lies wholly inside it.
      if (clipped) hge_->Gfx_SetClipping(17, 7, 16, 16);
      hge_->Gfx_RenderQuad(&middle);
      if (clipped) hge_->Gfx_SetClipping();
      hge_->Gfx_RenderQuad(&right);
    });
    // The lambda returns frame_ by value, so each call yields its own copy of that frame's pixels
    // for the comparison.
    return frame_;
  };
  const std::vector<uint32_t> unclipped = draw(false);
  EXPECT_EQ(draw(true), unclipped);
  // The stats are those of the frame drawn last, the clipped one: its three quads took one draw
  // call.
  EXPECT_EQ(Engine_GetFrameStats().drawCalls, 1);
}

// A target drawn from before its first scene is made when it is first drawn, inside the scene of
// another target: that scene goes on drawing into its own target, under its clipping.
TEST_F(EngineGraphicsTest, ATargetMadeInsideAnotherTargetsSceneLeavesThatSceneAsItWas) {
  const HTARGET drawnInto = hge_->Target_Create(32, 32, false);
  const HTARGET neverBegun = hge_->Target_Create(8, 8, false);
  ASSERT_TRUE(hge_->Gfx_BeginScene(drawnInto));
  hge_->Gfx_Clear(0xFF000000);
  hge_->Gfx_SetClipping(0, 0, 16, 32);
  // neverBegun's texture is first used here, inside drawnInto's scene. The pixels read afterwards
  // show that drawing stayed on drawnInto and kept its clipping of the left 16 columns.
  const hgeQuad fromNew = Quad(0, 0, 4, 4, hge_->Target_GetTexture(neverBegun), BLEND_DEFAULT);
  hge_->Gfx_RenderQuad(&fromNew);
  const hgeQuad white = Quad(0, 0, 32, 32, 0, BLEND_DEFAULT);
  hge_->Gfx_RenderQuad(&white);
  hge_->Gfx_EndScene();
  const HTEXTURE tex = hge_->Target_GetTexture(drawnInto);
  // Pixels are read as rows of 32: 10 * 32 + 8 is row 10, column 8, inside the clipped half, and
  // column 24 lies beyond it.
  const uint32_t* pixels = hge_->Texture_Lock(tex, true);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[10 * 32 + 8], 0xFFFFFFFFu) << "inside the clipping";
  EXPECT_EQ(pixels[10 * 32 + 24], 0xFF000000u) << "beyond the clipping";
  hge_->Texture_Unlock(tex);
  hge_->Target_Free(neverBegun);
  hge_->Target_Free(drawnInto);
}

TEST_F(EngineGraphicsTest, RenderTargetKeepsItsPictureUpright) {
  const HTARGET target = hge_->Target_Create(32, 32, false);
  ASSERT_NE(target, 0u);
  const HTEXTURE tex = hge_->Target_GetTexture(target);
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(hge_->Texture_GetWidth(tex), 32);

  // The red quad covers the top-left 16 by 16 corner over a green clear.
  ASSERT_TRUE(hge_->Gfx_BeginScene(target));
  hge_->Gfx_Clear(0xFF00FF00);
  const hgeQuad topLeft = Quad(0, 0, 16, 16, 0, BLEND_DEFAULT, 0xFFFF0000);
  hge_->Gfx_RenderQuad(&topLeft);
  hge_->Gfx_EndScene();

  DrawFrame(0xFF000000, [&] {
    const hgeQuad q = Quad(0, 0, 32, 32, tex, BLEND_DEFAULT);
    hge_->Gfx_RenderQuad(&q);
  });
  // Red at (4, 4) and green at (4, 24) show that the picture is not turned upside down on its way
  // to the screen.
  EXPECT_TRUE(ColorNear(Pixel(4, 4), 0xFFFF0000, 0));
  EXPECT_TRUE(ColorNear(Pixel(24, 24), 0xFF00FF00, 0));
  EXPECT_TRUE(ColorNear(Pixel(4, 24), 0xFF00FF00, 0));

  // Read back, row 0 of the texture is the top of the picture: row 2, column 2 is red and row 30,
  // column 30 is green.
  const uint32_t* pixels = hge_->Texture_Lock(tex, true);
  ASSERT_NE(pixels, nullptr) << "a target's texture can be read on the render thread";
  EXPECT_EQ(pixels[2 * 32 + 2], 0xFFFF0000u);
  EXPECT_EQ(pixels[30 * 32 + 30], 0xFF00FF00u);
  hge_->Texture_Unlock(tex);

  hge_->Target_Free(target);
  // After Target_Free, the target's texture handle reads 0 and no scene can begin on the target.
  EXPECT_EQ(hge_->Target_GetTexture(target), 0u);
  EXPECT_FALSE(hge_->Gfx_BeginScene(target)) << "a freed target";
}

TEST_F(EngineGraphicsTest, ARenderTargetReadInItsOwnSceneHoldsWhatWasDrawnSoFar) {
  const HTARGET target = hge_->Target_Create(32, 32, false);
  const HTEXTURE red = SolidTexture(200, 2, 0xFFFF0000);  // textures of their own: two batches
  const HTEXTURE blue = SolidTexture(200, 2, 0xFF0000FF);
  ASSERT_TRUE(hge_->Gfx_BeginScene(target));
  hge_->Gfx_Clear(0xFF000000);
  const hgeQuad left = Quad(0, 0, 8, 8, red, BLEND_DEFAULT);
  const hgeQuad right = Quad(20, 20, 28, 28, blue, BLEND_DEFAULT);
  hge_->Gfx_RenderQuad(&left);
  hge_->Gfx_RenderQuad(&right);
  const HTEXTURE tex = hge_->Target_GetTexture(target);
  // The lock comes before Gfx_EndScene, yet both quads' colours must be there, so everything
  // queued so far reaches the target before it is read.
  const uint32_t* pixels = hge_->Texture_Lock(tex, true);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[4 * 32 + 4], 0xFFFF0000u);
  EXPECT_EQ(pixels[24 * 32 + 24], 0xFF0000FFu);
  hge_->Texture_Unlock(tex);
  hge_->Gfx_EndScene();
  hge_->Target_Free(target);
}

TEST_F(EngineGraphicsTest, TransformMovesScalesAndTurnsTheScene) {
  // A Case gives the transform's pivot (x, y), shift (dx, dy), turn in radians and scales, then
  // one pixel that must be lit and one that must stay dark. Moving by 20 puts the 0–8 quad at
  // 20–28, so (25, 4) is lit and (4, 4) dark. Doubling about (0, 0) makes it 0–16, so (14, 14) is
  // lit and (20, 20) dark.
  struct Case {
    const char* name;
    float x, y, dx, dy, rot, hscale, vscale;
    int litX, litY, darkX, darkY;
  };
  // Worked for the turn: the pivot (8, 8) plus the shift (24, 8) is (32, 16), so the quad lands on
  // (32, 8)-(40, 16). That lights (36, 12) and leaves (28, 12) dark.
  const Case cases[] = {
      {"move right by 20", 0, 0, 20, 0, 0, 1, 1, 25, 4, 4, 4},
      {"double around (0, 0)", 0, 0, 0, 0, 0, 2, 2, 14, 14, 20, 20},
      // (0, 0)-(8, 8) turns clockwise on the screen about (8, 8) into (0, -8)-(8, 0), then moves by (32, 16).
      {"quarter turn around (8, 8), moved by (24, 8)", 8, 8, 24, 8, 1.5707964f, 1, 1, 36, 12, 28, 12},
  };
  for (const Case& c : cases) {
    DrawFrame(0xFF000000, [&] {
      hge_->Gfx_SetTransform(c.x, c.y, c.dx, c.dy, c.rot, c.hscale, c.vscale);
      const hgeQuad q = Quad(0, 0, 8, 8, 0, BLEND_DEFAULT);
      hge_->Gfx_RenderQuad(&q);
      // The transform is reset inside the frame, so the next case starts untransformed.
      hge_->Gfx_SetTransform();
    });
    EXPECT_TRUE(ColorNear(Pixel(c.litX, c.litY), 0xFFFFFFFF, 0)) << c.name;
    EXPECT_TRUE(ColorNear(Pixel(c.darkX, c.darkY), 0xFF000000, 0)) << c.name;
  }
}

TEST_F(EngineGraphicsTest, LinesLightThePixelsTheyName) {
  DrawFrame(0xFF000000, [&] {
    // One horizontal line runs along row 10 and one vertical line along column 30; (5, 12), two
    // rows below the first, must stay black.
    hge_->Gfx_RenderLine(0, 10, 63, 10, 0xFFFFFF00);
    hge_->Gfx_RenderLine(30, 0, 30, 47, 0xFF00FFFF);
  });
  EXPECT_TRUE(ColorNear(Pixel(5, 10), 0xFFFFFF00, 0));
  EXPECT_TRUE(ColorNear(Pixel(30, 40), 0xFF00FFFF, 0));
  EXPECT_TRUE(ColorNear(Pixel(5, 12), 0xFF000000, 0));
}

TEST_F(EngineGraphicsTest, QuadsOfOneStateShareADrawCall) {
  const HTEXTURE a = SolidTexture(4, 4, 0xFFFF0000);
  const HTEXTURE b = SolidTexture(4, 4, 0xFF00FF00);
  const HTEXTURE bigA = SolidTexture(200, 4, 0xFFFF0000);  // too large to share a page
  const HTEXTURE bigB = SolidTexture(200, 4, 0xFF00FF00);
  struct Case {
    const char* name;
    bool batching;
    std::function<hgeQuad(int)> quad;
    int drawCalls;
  };
  // Quads that lie one over the other and differ in texture or blend mode keep their order. So
  // large textures alternating give 100 runs, and blend modes switching every ten quads give 10.
  // Laid apart on a grid, the quads never overlap, and the expected 2 calls show they are gathered
  // into one run per texture or blend mode. Small textures alternating still take one call.
  const Case cases[] = {
      {"one texture, one blend mode", true,
       [&](int i) { return Quad(i % 60, 1, i % 60 + 4, 5, a, BLEND_DEFAULT); }, 1},
      {"small textures alternating", true,
       [&](int i) { return Quad(i % 60, 1, i % 60 + 4, 5, i % 2 ? a : b, BLEND_DEFAULT); }, 1},
      {"large textures alternating, one over the other", true,
       [&](int i) { return Quad(i % 2, 1, i % 2 + 4, 5, i % 2 ? bigA : bigB, BLEND_DEFAULT); }, 100},
      {"small and large alternating, one over the other", true,
       [&](int i) { return Quad(i % 2, 1, i % 2 + 4, 5, i % 2 ? a : bigB, BLEND_DEFAULT); }, 100},
      {"large textures alternating, apart", true,
       [&](int i) {
         // Quad i sits at (i % 10 * 7, i / 10 * 7) on a 10 by 10 grid; for example, i = 23 is at
         // (21, 14). At 2 pixels wide with a 7 pixel step, no two quads touch.
         const float x = i % 10 * 7, y = i / 10 * 7;
         return Quad(x, y, x + 2, y + 2, i % 2 ? bigA : bigB, BLEND_DEFAULT);
       },
       2},
      {"blend modes in runs of ten, one over the other", true,
       [&](int i) { return Quad(0, 1, 4, 5, a, (i / 10) % 2 ? BLEND_DEFAULT : BLEND_COLORADD); }, 10},
      {"blend modes in runs of ten, apart", true,
       [&](int i) {
         const float x = i % 10 * 7, y = i / 10 * 7;
         return Quad(x, y, x + 2, y + 2, a, (i / 10) % 2 ? BLEND_DEFAULT : BLEND_COLORADD);
       },
       2},
      {"batching off", false, [&](int i) { return Quad(i % 60, 1, i % 60 + 4, 5, a, BLEND_DEFAULT); }, 100},
  };
  for (const Case& c : cases) {
    // Batching is set per case and the setting outlives the frame, hence the reset to true after
    // the loop.
    Engine_SetBatching(c.batching);
    DrawFrame(0xFF000000, [&] {
      for (int i = 0; i < 100; ++i) {
        const hgeQuad q = c.quad(i);
        hge_->Gfx_RenderQuad(&q);
      }
    });
    const EngineFrameStats stats = Engine_GetFrameStats();
    EXPECT_EQ(stats.quads, 100) << c.name;
    EXPECT_EQ(stats.drawCalls, c.drawCalls) << c.name;
  }
  Engine_SetBatching(true);

  // A clipping that cuts the quad, or a transform, ends a run.
  DrawFrame(0xFF000000, [&] {
    const hgeQuad q = Quad(0, 0, 4, 4, a, BLEND_DEFAULT);
    hge_->Gfx_RenderQuad(&q);
    // The 2 wide clipping cuts the 4 wide quad and the transform moves the third, so each of the
    // three same-texture quads gets its own call.
    hge_->Gfx_SetClipping(0, 0, 2, 10);
    hge_->Gfx_RenderQuad(&q);
    hge_->Gfx_SetTransform(0, 0, 5, 0, 0, 1, 1);
    hge_->Gfx_RenderQuad(&q);
  });
  EXPECT_EQ(Engine_GetFrameStats().drawCalls, 3);
}

TEST_F(EngineGraphicsTest, QuadsWhollyOffTheScreenCostNoDrawCall) {
  const HTEXTURE onScreen = SolidTexture(200, 4, 0xFFFF0000);  // too large to share a page
  const HTEXTURE offScreen = SolidTexture(200, 4, 0xFF00FF00);
  const float w = kWidth, h = kHeight;
  // The four quads lie one pixel beyond the left, right, top and bottom edges.
  const hgeQuad beyond[] = {Quad(-9, 4, -1, 12, offScreen, BLEND_DEFAULT),
                            Quad(w + 1, 4, w + 9, 12, offScreen, BLEND_DEFAULT),
                            Quad(4, -9, 12, -1, offScreen, BLEND_DEFAULT),
                            Quad(4, h + 1, 12, h + 9, offScreen, BLEND_DEFAULT)};
  DrawFrame(0xFF000000, [&] {
    // Culled quads between the on-screen ones do not break their run, so the four on-screen quads
    // still take one call. The straddling quad, with the other texture, takes the second.
    for (const hgeQuad& off : beyond) {
      const hgeQuad on = Quad(20, 20, 28, 28, onScreen, BLEND_DEFAULT);
      hge_->Gfx_RenderQuad(&on);
      hge_->Gfx_RenderQuad(&off);
    }
    const hgeQuad straddling = Quad(-4, 30, 4, 38, offScreen, BLEND_DEFAULT);
    hge_->Gfx_RenderQuad(&straddling);
  });
  EngineFrameStats stats = Engine_GetFrameStats();
  // Nine quads are counted: four on the screen, four culled and one straddling.
  EXPECT_EQ(stats.quads, 9);
  EXPECT_EQ(stats.culledQuads, 4);
  EXPECT_EQ(stats.drawCalls, 2) << "the quads on the screen form one run, the straddling one another";
  EXPECT_TRUE(ColorNear(Pixel(24, 24), 0xFFFF0000, 0));
  EXPECT_TRUE(ColorNear(Pixel(1, 34), 0xFF00FF00, 0)) << "a quad partly on the screen is drawn";

  // A transform may bring a quad given off the screen onto it.
  DrawFrame(0xFF000000, [&] {
    // Shifting by 20 moves beyond[0] from columns -9 to -1 onto columns 11 to 19, rows 4 to 12. So
    // (15, 8) turns green and nothing is culled: culling is judged after the transform.
    hge_->Gfx_SetTransform(0, 0, 20, 0, 0, 1, 1);
    hge_->Gfx_RenderQuad(&beyond[0]);
  });
  stats = Engine_GetFrameStats();
  EXPECT_EQ(stats.culledQuads, 0);
  EXPECT_TRUE(ColorNear(Pixel(15, 8), 0xFF00FF00, 0));
}

TEST_F(EngineGraphicsTest, DrawingOutsideASceneIsIgnored) {
  const hgeQuad q = Quad(0, 0, kWidth, kHeight, 0, BLEND_DEFAULT);
  // Every call made before a scene begins is dropped; the frame that follows shows none of them.
  hge_->Gfx_RenderQuad(&q);
  hge_->Gfx_RenderLine(0, 0, 10, 10);
  hge_->Gfx_Clear(0xFFFFFFFF);
  hge_->Gfx_SetClipping(1, 1, 2, 2);
  hge_->Gfx_SetTransform(0, 0, 5, 5, 0, 1, 1);
  hge_->Gfx_EndScene();
  hge_->Gfx_RenderQuad(nullptr);

  DrawFrame(0xFF000000, [] {});
  EXPECT_TRUE(ColorNear(Pixel(20, 20), 0xFF000000, 0));
  // The stats are of this empty frame, so none of the calls made outside a scene queued a quad
  // into it.
  EXPECT_EQ(Engine_GetFrameStats().quads, 0);
  EXPECT_GE(LogLinesContaining("outside a scene"), 1);

  // A second BeginScene while a scene is open fails; ending the scene leaves the engine ready for
  // later frames.
  ASSERT_TRUE(hge_->Gfx_BeginScene());
  EXPECT_FALSE(hge_->Gfx_BeginScene()) << "a scene is already begun";
  hge_->Gfx_EndScene();

  bool begun = true;
  // begun starts true, so the expected false can only come from the call made on the other thread.
  std::thread other([&] { begun = hge_->Gfx_BeginScene(); });
  other.join();
  EXPECT_FALSE(begun) << "only the engine's thread draws";
}

TEST_F(EngineGraphicsTest, AFreedTextureIsNotDrawn) {
  const HTEXTURE tex = SolidTexture(4, 4, 0xFFFFFFFF);
  DrawFrame(0xFF000000, [&] {
    // The quad keeps the handle after Texture_Free; drawing it then puts nothing on the screen, so
    // (8, 8) keeps the black clear.
    const hgeQuad q = Quad(0, 0, 16, 16, tex, BLEND_DEFAULT);
    hge_->Texture_Free(tex);
    hge_->Gfx_RenderQuad(&q);
  });
  EXPECT_TRUE(ColorNear(Pixel(8, 8), 0xFF000000, 0));
}

}  // namespace
