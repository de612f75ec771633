// Which quads are cut down to the part of their texture that shows, and to what; and the tiles that tell
// what a texture's texels show.

#include "platform/engine/quad_trim.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/alpha_tiles.h"

namespace {

// Every sprite's four corners share this colour, so only the cases that change one corner's colour
// differ in it.
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A quad over (x1, y1)-(x2, y2) showing texture coordinates (u1, v1)-(u2, v2), corners in order.
hgeQuad Sprite(float x1, float y1, float x2, float y2, float u1 = 0, float v1 = 0, float u2 = 1, float v2 = 1) {
  // Value-initialised so any field not set below is zero.
  hgeQuad quad{};
  // Corners run top-left, top-right, bottom-right, bottom-left with y growing downward, all at
  // depth 0.5, each given the texture coordinates of its own corner.
  quad.v[0] = {x1, y1, 0.5f, kWhite, u1, v1};
  quad.v[1] = {x2, y1, 0.5f, kWhite, u2, v1};
  quad.v[2] = {x2, y2, 0.5f, kWhite, u2, v2};
  quad.v[3] = {x1, y2, 0.5f, kWhite, u1, v2};
  return quad;
}

// The quad turned a quarter about (0, 0): corner 0 stays, corner 1 goes down.
hgeQuad Turned(hgeQuad quad) {
  // (x, y) becomes (-y, x) with the texture coordinates kept: corner 1 of a 64 x 32 sprite moves
  // from (64, 0) to (0, 64), so the texture turns with the quad.
  for (hgeVertex& v : quad.v) v = {-v.y, v.x, v.z, v.col, v.tx, v.ty};
  return quad;
}

// Expected x, y and texture coordinates, index i for corner i.
struct Corners {
  float x[4], y[4], tx[4], ty[4];
};

// Take decides whether a quad over a 64 x 32 texture can be trimmed, and Sampled gives the texels
// it may read. The expected rectangles run two texels past the texels shown, cut at the texture's
// edges: a quad over u and v from 0.25 to 0.75 shows texels 16-48 by 8-24, sampled as 14-50 by
// 6-26.
TEST(QuadTrimTest, OnlyQuadsWhosePartDrawsWhatTheWholeDrawsAreTaken) {
  struct Case {
    const char* name;
    hgeQuad quad;
    bool taken;
    TexelRect sampled;  // of a 64 x 32 texture
  };
  // Each of these quads breaks one condition of an otherwise whole sprite: a corner's colour, a
  // corner's depth, a corner moved so the sides no longer pair up, or texture coordinates at some
  // corners.
  hgeQuad colors = Sprite(0, 0, 64, 32);
  colors.v[2].col = 0xFFFF0000;
  hgeQuad depths = Sprite(0, 0, 64, 32);
  depths.v[3].z = 0.25f;
  hgeQuad kite = Sprite(0, 0, 64, 32);
  kite.v[2].x += 3;
  hgeQuad sheared = Sprite(0, 0, 64, 32);
  // Opposite corners now sum to different texture coordinates, (1, 0.75) against (1, 1), so no
  // affine map gives all four.
  sheared.v[2].ty = 0.75f;
  hgeQuad skewedTexture = Sprite(0, 0, 64, 32);
  // Still affine, as both pairs of opposite corners sum to (1, 1), but the quad's edges run aslant
  // in the texture.
  skewedTexture.v[1].ty = 0.25f, skewedTexture.v[3].ty = 0.75f;
  const Case cases[] = {
      {"whole texture", Sprite(0, 0, 64, 32), true, {0, 0, 64, 32}},
      {"second half, one texel of taps more on either side",
       Sprite(0, 0, 32, 32, 0.5f, 0, 1, 1),
       true,
       {30, 0, 64, 32}},
      {"mirrored", Sprite(0, 0, 32, 32, 1, 0, 0.5f, 1), true, {30, 0, 64, 32}},
      {"a rectangle inside", Sprite(10, 10, 42, 26, 0.25f, 0.25f, 0.75f, 0.75f), true, {14, 6, 50, 26}},
      {"turned a quarter", Turned(Sprite(0, 0, 64, 32)), true, {0, 0, 64, 32}},
      {"scaled and moved", Sprite(100.5f, 7.25f, 228.5f, 71.25f), true, {0, 0, 64, 32}},
      {"corners of different colours", colors, false, {}},
      {"corners at different depths", depths, false, {}},
      {"not a parallelogram", kite, false, {}},
      {"texture coordinates not affine", sheared, false, {}},
      {"texture rectangle not along the edges", skewedTexture, false, {}},
      {"beyond the texture's edges", Sprite(0, 0, 64, 32, -0.5f, 0, 1, 1), false, {}},
      {"smaller than it is worth", Sprite(0, 0, 15, 15), false, {}},
  };
  for (const Case& c : cases) {
    // A fresh QuadTrim for each case, so nothing taken before carries over.
    QuadTrim trim;
    EXPECT_EQ(trim.Take(c.quad, 64, 32), c.taken) << c.name;
    if (c.taken) {
      // Sampled is only compared after a successful Take.
      EXPECT_EQ(trim.Sampled(), c.sampled) << c.name;
    }
  }
}

// CutTo keeps the samples whose taps, one texel either side here, may reach the visible texels:
// visible 16-48 by 8-24 gives texture coordinates 15/64 to 49/64 and 7/32 to 25/32. On a quad
// twice the size at (10, 20) that part lies at x 10 + 2 * 15 = 40 to 108 and y 20 + 2 * 7 = 34 to
// 70.
TEST(QuadTrimTest, AQuadIsCutToTheSamplesWhoseTapsMayReachWhatShows) {
  struct Case {
    const char* name;
    hgeQuad quad;  // of a 64 x 32 texture
    TexelRect visible;
    QuadTrim::Cut cut;
    Corners part;
  };
  // kWhole when the widened visible rectangle takes the whole texture, as 1-63 by 1-31 does;
  // kNothing when nothing shows or, in the last case, texels 34-40 lie past what samples of texels
  // 0-32 reach. Mirrored, visible 0-16 widens to 17 texels, placed at x 64 - 17 = 47.
  const Case cases[] = {
      {"all of it shows", Sprite(0, 0, 64, 32), {0, 0, 64, 32}, QuadTrim::Cut::kWhole, {}},
      {"all but the outer texel shows", Sprite(0, 0, 64, 32), {1, 1, 63, 31}, QuadTrim::Cut::kWhole, {}},
      {"nothing shows", Sprite(0, 0, 64, 32), {}, QuadTrim::Cut::kNothing, {}},
      {"the middle shows",
       Sprite(0, 0, 64, 32),
       {16, 8, 48, 24},
       QuadTrim::Cut::kPart,
       {{15, 49, 49, 15},
        {7, 7, 25, 25},
        {15 / 64.f, 49 / 64.f, 49 / 64.f, 15 / 64.f},
        {7 / 32.f, 7 / 32.f, 25 / 32.f, 25 / 32.f}}},
      {"twice the size",
       Sprite(10, 20, 138, 84),
       {16, 8, 48, 24},
       QuadTrim::Cut::kPart,
       {{40, 108, 108, 40},
        {34, 34, 70, 70},
        {15 / 64.f, 49 / 64.f, 49 / 64.f, 15 / 64.f},
        {7 / 32.f, 7 / 32.f, 25 / 32.f, 25 / 32.f}}},
      {"mirrored: the left texels are at the right",
       Sprite(0, 0, 64, 32, 1, 0, 0, 1),
       {0, 0, 16, 32},
       QuadTrim::Cut::kPart,
       {{47, 64, 64, 47}, {0, 0, 32, 32}, {17 / 64.f, 0, 0, 17 / 64.f}, {0, 0, 1, 1}}},
      {"turned a quarter: the top texels are at the right",
       Turned(Sprite(0, 0, 64, 32)),
       {0, 0, 64, 8},
       QuadTrim::Cut::kPart,
       {{0, 0, -9, -9}, {0, 64, 64, 0}, {0, 1, 1, 0}, {0, 0, 9 / 32.f, 9 / 32.f}}},
      {"what shows lies beyond the taps of the samples",
       Sprite(0, 0, 32, 32, 0, 0, 0.5f, 1),
       {34, 0, 40, 32},
       QuadTrim::Cut::kNothing,
       {}},
  };
  for (const Case& c : cases) {
    QuadTrim trim;
    // CutTo needs a quad that Take accepted, so a refusal stops the test.
    ASSERT_TRUE(trim.Take(c.quad, 64, 32)) << c.name;
    hgeQuad part{};
    EXPECT_EQ(trim.CutTo(c.visible, &part), c.cut) << c.name;
    // part is only filled for kPart.
    if (c.cut != QuadTrim::Cut::kPart) continue;
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(part.v[i].x, c.part.x[i]) << c.name << ", corner " << i;
      EXPECT_FLOAT_EQ(part.v[i].y, c.part.y[i]) << c.name << ", corner " << i;
      EXPECT_FLOAT_EQ(part.v[i].tx, c.part.tx[i]) << c.name << ", corner " << i;
      EXPECT_FLOAT_EQ(part.v[i].ty, c.part.ty[i]) << c.name << ", corner " << i;
      // The part keeps each corner's colour and depth; only positions and texture coordinates
      // change.
      EXPECT_EQ(part.v[i].col, c.quad.v[i].col) << c.name;
      EXPECT_EQ(part.v[i].z, c.quad.v[i].z) << c.name;
    }
  }
}

// A 40 x 20 texture, transparent but for the texels listed (alpha 128).
std::vector<uint32_t> Texels(std::initializer_list<std::pair<int, int>> shown, uint32_t rest = 0) {
  // Texel (x, y) sits at y * 40 + x; 0x80FFFFFF is white at alpha 128, and rest, zero by default,
  // fills the others.
  std::vector<uint32_t> pixels(40 * 20, rest);
  for (const auto& [x, y] : shown) pixels[static_cast<size_t>(y * 40 + x)] = 0x80FFFFFF;
  return pixels;
}

// Bounds gives the rectangle inside the region that holds what shows there. A tile's rectangle cut
// to the region stands in for its texels: texels at x 17 and 22 on row 4, with the region starting
// at 20, give 20-23 rather than 22-23. A region past the texture is cut to it, so 30-50 by 10-30
// gives just texel (39, 19).
TEST(AlphaTilesTest, TheRectangleOfARegionHoldsWhatShowsThereAndAtMostATileMore) {
  struct Case {
    const char* name;
    std::vector<uint32_t> pixels;
    TexelRect region;
    TexelRect bounds;
  };
  const Case cases[] = {
      {"nothing shows", Texels({}), {0, 0, 40, 20}, {}},
      {"one texel", Texels({{13, 9}}), {0, 0, 40, 20}, {13, 9, 14, 10}},
      {"texels in tiles apart", Texels({{3, 2}, {35, 18}}), {0, 0, 40, 20}, {3, 2, 36, 19}},
      {"a region that leaves a tile's texel out", Texels({{3, 2}, {35, 18}}), {0, 0, 30, 20}, {3, 2, 4, 3}},
      {"a region cutting a tile holds the tile's rectangle in it",
       Texels({{17, 4}, {22, 4}}),
       {20, 0, 40, 20},
       {20, 4, 23, 5}},
      {"a region beyond the texture", Texels({{39, 19}}), {30, 10, 50, 30}, {39, 19, 40, 20}},
      {"a region where nothing shows", Texels({{3, 2}}), {16, 0, 40, 20}, {}},
  };
  for (const Case& c : cases) {
    AlphaTiles tiles(c.pixels.data(), 40, 20);
    EXPECT_EQ(tiles.Bounds(c.region), c.bounds) << c.name;
  }
}

// A texture inside a larger picture (an atlas page) is summarised as a picture of its own would be.
TEST(AlphaTilesTest, ATextureInsideALargerPictureIsSummarisedAsAloneWithItsRows) {
  const std::vector<uint32_t> alone = Texels({{3, 2}, {35, 18}, {21, 7}});
  // The page around the texture is opaque, so any texel read from outside the texture would change
  // the summary.
  std::vector<uint32_t> page(64 * 30, 0xFFFFFFFF);
  for (int y = 0; y < 20; ++y)
    std::copy_n(alone.begin() + y * 40, 40, page.begin() + (y + 5) * 64 + 9);
  // Points at texel (9, 5) of the page and passes the page's 64-texel row length, so rows are
  // stepped by the page, not by the texture's width.
  const AlphaTiles inPage(page.data() + 5 * 64 + 9, 40, 20, 64);
  const AlphaTiles own(alone.data(), 40, 20);
  for (const TexelRect region : {TexelRect{0, 0, 40, 20}, TexelRect{0, 0, 30, 20}, TexelRect{16, 4, 40, 9}}) {
    EXPECT_EQ(inPage.Bounds(region), own.Bounds(region));
  }
  // The texture has transparent texels, so Opaque must also ignore the opaque page around it.
  EXPECT_EQ(inPage.Opaque(), own.Opaque());
}

TEST(AlphaTilesTest, WrittenTexelsAndOpacityAreTakenIn) {
  // Alpha 0xFF everywhere, so the texture starts opaque.
  std::vector<uint32_t> pixels(40 * 20, 0xFF123456);
  AlphaTiles tiles(pixels.data(), 40, 20);
  EXPECT_TRUE(tiles.Opaque());
  EXPECT_EQ(tiles.Bounds({0, 0, 40, 20}), (TexelRect{0, 0, 40, 20}));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (x < 10 || y < 5) pixels[static_cast<size_t>(y * 40 + x)] = 0;
    }
  }
  // Update rereads only the given rectangle: with columns 0-9 and rows 0-4 cleared, updating
  // columns 0-9 alone leaves rows 0-4 to their right summarised as before, so the bounds start at
  // x 10 but still at y 0.
  tiles.Update(pixels.data(), {0, 0, 10, 20});
  EXPECT_FALSE(tiles.Opaque());
  EXPECT_EQ(tiles.Bounds({0, 0, 40, 20}), (TexelRect{10, 0, 40, 20})) << "rows 0-4 right of the part unchanged";
  tiles.Update(pixels.data(), {0, 0, 40, 5});
  EXPECT_EQ(tiles.Bounds({0, 0, 40, 20}), (TexelRect{10, 5, 40, 20}));
  // Opaque black: alpha alone decides, so the texture counts as opaque again after a full update.
  pixels.assign(pixels.size(), 0xFF000000);
  tiles.Update(pixels.data(), {0, 0, 40, 20});
  EXPECT_TRUE(tiles.Opaque());
  // With no pixels, nothing shows and nothing is opaque.
  const AlphaTiles zero(nullptr, 40, 20);
  EXPECT_FALSE(zero.Opaque());
  EXPECT_EQ(zero.Bounds({0, 0, 40, 20}), TexelRect{});
}

}  // namespace

// True only when each texel lands on one pixel with texel centres on pixel centres, as whole
// texels on whole pixels or half texels on half pixels; half pixels from whole texels, a quarter
// pixel off, any scale, a quarter turn or no area all fail. Corner colours do not matter here,
// unlike in Take.
TEST(QuadTrimTest, QuadsShowingWholeTexelsOneToAPixelSampleTexelCentres) {
  struct Case {
    const char* name;
    hgeQuad quad;
    bool atCentres;  // of a 64 x 32 texture
  };
  hgeQuad colors = Sprite(10, 20, 74, 52);
  colors.v[2].col = 0xFFFF0000;
  hgeQuad kite = Sprite(10, 20, 74, 52);
  kite.v[2].x += 1;
  // A frame of a strip maps u from 16/64 to 32/64, 16 texels, onto 16 pixels, so it is one to one
  // though it shows only part of the texture.
  const Case cases[] = {
      {"whole texture on whole pixels", Sprite(10, 20, 74, 52), true},
      {"corner colours do not matter", colors, true},
      {"on half pixels from half texels",
       Sprite(10.5f, 20.5f, 42.5f, 36.5f, 0.5f / 64, 0.5f / 32, 32.5f / 64, 16.5f / 32),
       true},
      {"mirrored", Sprite(10, 20, 42, 52, 1, 0, 0.5f, 1), true},
      {"upside down", Sprite(10, 20, 74, 52, 0, 1, 1, 0), true},
      {"a frame of a strip", Sprite(0, 0, 16, 32, 16.0f / 64, 0, 32.0f / 64, 1), true},
      {"on half pixels from whole texels", Sprite(10.5f, 20, 74.5f, 52), false},
      {"a quarter pixel off", Sprite(10.25f, 20, 74.25f, 52), false},
      {"scaled by two", Sprite(10, 20, 138, 52), false},
      {"scaled by a little", Sprite(10, 20, 74.01f, 52), false},
      {"turned a quarter", Turned(Sprite(10, 20, 74, 52)), false},
      {"not a rectangle", kite, false},
      {"no area", Sprite(10, 20, 10, 52, 0, 0, 0, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(SamplesTexelCentres(c.quad, 64, 32), c.atCentres) << c.name;
}
