// The real engine, headless: small textures share atlas pages without callers noticing. Their pixels,
// written, freed and made again in any order, read back and draw as textures of their own would.

#include <map>
#include <random>

#include "platform/engine/atlas_space.h"
#include "tests/engine/engine_test_support.h"

namespace {

// Opaque, and different at every pixel of every texture.
uint32_t PatternPixel(int serial, int x, int y) {
  // Alpha is always 0xFF. Red comes from the serial, green from x * 13 + y and blue from y * 11 +
  // x * 3 + serial, each mod 256; for example, serial 1 at (0, 0) gives 0xFF250001.
  return 0xFF000000u | (static_cast<uint32_t>(serial * 37 % 256) << 16) |
         (static_cast<uint32_t>(x * 13 + y) % 256 << 8) |
         static_cast<uint32_t>(y * 11 + x * 3 + serial) % 256;
}

class EngineAtlasTest : public EngineTest {
 protected:
  // Records what was written into each live texture, so its size and pattern can be checked again
  // later.
  struct Made {
    int serial;
    int width;
    int height;
  };

  void SetUp() override {
    EngineTest::SetUp();
    StartEngine();
  }

  // A texture filled with its pattern, half of it by a first lock of its upper rows.
  HTEXTURE MakePatterned(int serial, int width, int height) {
    // On a zero handle nothing is recorded, and zero is returned.
    const HTEXTURE tex = hge_->Texture_Create(width, height);
    if (!tex) return 0;
    // Height 5 writes rows 0–1 with the first lock, then rows 2–4. Height 1 gives split 0, so the
    // first lock is skipped and one lock writes the single row.
    const int split = height / 2;
    if (split > 0) Fill(tex, serial, 0, split);
    Fill(tex, serial, split, height - split);
    textures_[tex] = Made{serial, width, height};
    return tex;
  }

  // The locked block is written as rows of the full texture width starting at row top, so the
  // pattern uses top + y, matching what a whole-texture lock reads back later.
  void Fill(HTEXTURE tex, int serial, int top, int rows) {
    const int width = hge_->Texture_GetWidth(tex);
    uint32_t* pixels = hge_->Texture_Lock(tex, false, 0, top, width, rows);
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < width; ++x) pixels[y * width + x] = PatternPixel(serial, x, top + y);
    }
    hge_->Texture_Unlock(tex);
  }

  // Erasing keeps textures_ to live textures only, which are the ones the checks later walk.
  void Free(HTEXTURE tex) {
    hge_->Texture_Free(tex);
    textures_.erase(tex);
  }

  std::map<HTEXTURE, Made> textures_;
};

// Seed 7 makes the sizes repeatable. It makes 400 textures up to 100 × 100, frees every second one
// in handle order, and makes 300 up to 16 × 16 into the freed space. Each live texture is then
// read back whole.
TEST_F(EngineAtlasTest, SmallTexturesMadeFreedAndMadeAgainKeepTheirPixels) {
  std::mt19937 random(7);
  // Returns a side from 1 to most, inclusive.
  auto side = [&](int most) { return 1 + static_cast<int>(random() % static_cast<unsigned>(most)); };
  int serial = 0;
  for (int i = 0; i < 400; ++i) MakePatterned(++serial, side(100), side(100));
  std::vector<HTEXTURE> all;
  for (const auto& entry : textures_) all.push_back(entry.first);
  for (size_t i = 0; i < all.size(); i += 2) Free(all[i]);
  for (int i = 0; i < 300; ++i) MakePatterned(++serial, side(16), side(16));

  for (const auto& [tex, made] : textures_) {
    ASSERT_EQ(hge_->Texture_GetWidth(tex), made.width);
    ASSERT_EQ(hge_->Texture_GetHeight(tex), made.height);
    const uint32_t* pixels = hge_->Texture_Lock(tex, true);
    ASSERT_NE(pixels, nullptr);
    // Mismatches are counted over the whole texture, so one assert names the texture instead of
    // failing per pixel.
    int wrong = 0;
    for (int y = 0; y < made.height; ++y) {
      for (int x = 0; x < made.width; ++x)
        wrong += pixels[y * made.width + x] != PatternPixel(made.serial, x, y);
    }
    hge_->Texture_Unlock(tex);
    ASSERT_EQ(wrong, 0) << "texture " << made.serial << " reads back other pixels";
  }

  // The textures of up to 16 x 16 pixels, twelve a frame in cells of 16 x 16, drawn pixel for pixel.
  std::vector<std::pair<HTEXTURE, Made>> small;
  for (const auto& entry : textures_)
    if (entry.second.width <= 16 && entry.second.height <= 16) small.push_back(entry);
  ASSERT_GE(small.size(), 100u);
  // Twelve textures are drawn per frame in a 4 × 3 grid of 16-pixel cells, so entry i = 5 sits at
  // (16, 16). The last frame may hold fewer than twelve.
  for (size_t first = 0; first < small.size(); first += 12) {
    const size_t count = std::min<size_t>(12, small.size() - first);
    DrawFrame(0xFF000000, [&] {
      for (size_t i = 0; i < count; ++i) {
        const Made& made = small[first + i].second;
        const float x = static_cast<float>(i % 4 * 16), y = static_cast<float>(i / 4 * 16);
        // Each quad is exactly the texture's own size, so every screen pixel must equal one texel
        // exactly.
        const hgeQuad q = Quad(x, y, x + made.width, y + made.height, small[first + i].first, BLEND_DEFAULT);
        hge_->Gfx_RenderQuad(&q);
      }
    });
    for (size_t i = 0; i < count; ++i) {
      const Made& made = small[first + i].second;
      const int left = static_cast<int>(i % 4 * 16), top = static_cast<int>(i / 4 * 16);
      int wrong = 0;
      for (int y = 0; y < made.height; ++y) {
        for (int x = 0; x < made.width; ++x)
          wrong += Pixel(left + x, top + y) != PatternPixel(made.serial, x, y);
      }
      ASSERT_EQ(wrong, 0) << "texture " << made.serial << " (" << made.width << " x " << made.height
                          << ") is drawn with other pixels";
    }
  }
}

// The 3 × 3 red texture stretched to 32 × 32 must stay pure red at every pixel with zero
// tolerance, so filtering must never reach the white textures made around it.
TEST_F(EngineAtlasTest, EdgesReadNoNeighbourWhenStretchedOrSampledBeyond) {
  // Neighbours made just before and after, so that they lie beside it in the page.
  SolidTexture(3, 3, 0xFFFFFFFF);
  const HTEXTURE red = SolidTexture(3, 3, 0xFFFF0000);
  SolidTexture(3, 3, 0xFFFFFFFF);
  DrawFrame(0xFF000000, [&] {
    const hgeQuad stretched = Quad(0, 0, 32, 32, red, BLEND_DEFAULT);
    hge_->Gfx_RenderQuad(&stretched);
  });
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) ASSERT_TRUE(ColorNear(Pixel(x, y), 0xFFFF0000, 0)) << x << ", " << y;
  }

  // Left half green, right half blue; drawn with u from -1 to 2 across 48 pixels, v from 0 to 1.
  const HTEXTURE halves = hge_->Texture_Create(4, 4);
  // Made right after halves, so that a white neighbour lies beside it.
  SolidTexture(4, 4, 0xFFFFFFFF);
  uint32_t* pixels = hge_->Texture_Lock(halves, false);
  ASSERT_NE(pixels, nullptr);
  // Columns 0 and 1 of each 4-pixel row are green; columns 2 and 3 are blue.
  for (int i = 0; i < 16; ++i) pixels[i] = i % 4 < 2 ? 0xFF00FF00 : 0xFF0000FF;
  hge_->Texture_Unlock(halves);
  DrawFrame(0xFF000000, [&] {
    hgeQuad beyond = Quad(0, 0, 48, 16, halves, BLEND_DEFAULT);
    // Across the quad, u runs as -1 + 3x / 48, so u = 0.5, the split between the halves, falls at
    // x = 24.
    beyond.v[0].tx = beyond.v[3].tx = -1;
    beyond.v[1].tx = beyond.v[2].tx = 2;
    hge_->Gfx_RenderQuad(&beyond);
  });
  // A texture's edge pixels reach out to every coordinate beyond the edge.
  for (int x = 0; x < 48; ++x) {
    const uint32_t expected = x < 24 ? 0xFF00FF00 : 0xFF0000FF;
    // Columns 21 to 26 are skipped, and only rows 0, 5, 10 and 15 are sampled.
    if (x > 20 && x < 27) continue;  // the filtered seam between the halves
    for (int y = 0; y < 16; y += 5) EXPECT_TRUE(ColorNear(Pixel(x, y), expected, 0)) << x << ", " << y;
  }
}

// While locked, the texture keeps drawing its old red; after Unlock it draws green. After
// Texture_Free, the same quad leaves the black clear colour.
TEST_F(EngineAtlasTest, ALockedTextureDrawsAsItWasUntilUnlocked) {
  const HTEXTURE tex = SolidTexture(8, 8, 0xFFFF0000);
  uint32_t* pixels = hge_->Texture_Lock(tex, false);
  ASSERT_NE(pixels, nullptr);
  for (int i = 0; i < 64; ++i) pixels[i] = 0xFF00FF00;
  const hgeQuad q = Quad(0, 0, 8, 8, tex, BLEND_DEFAULT);
  DrawFrame(0xFF000000, [&] { hge_->Gfx_RenderQuad(&q); });
  EXPECT_TRUE(ColorNear(Pixel(4, 4), 0xFFFF0000, 0));
  hge_->Texture_Unlock(tex);
  DrawFrame(0xFF000000, [&] { hge_->Gfx_RenderQuad(&q); });
  EXPECT_TRUE(ColorNear(Pixel(4, 4), 0xFF00FF00, 0));
  hge_->Texture_Free(tex);
  DrawFrame(0xFF000000, [&] { hge_->Gfx_RenderQuad(&q); });
  EXPECT_TRUE(ColorNear(Pixel(4, 4), 0xFF000000, 0)) << "a freed texture draws nothing";
}

// owner maps each page pixel to the index of the rectangle covering it, or -1 when free, so any
// pixel handed out twice fails at once.
TEST(AtlasSpaceTest, RectanglesNeverOverlapAndFreedSpaceIsTakenAgain) {
  constexpr int kSide = 256;
  AtlasSpace space(kSide);
  std::mt19937 random(3);
  struct Rect {
    int x, y, w, h;
  };
  std::vector<Rect> taken;
  std::vector<int> owner(kSide * kSide, -1);
  auto place = [&](int w, int h) {
    Rect r{0, 0, w, h};
    // On refusal, place returns false and nothing is recorded.
    if (!space.Allocate(w, h, &r.x, &r.y)) return false;
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + w <= kSide && r.y + h <= kSide);
    for (int y = r.y; y < r.y + h; ++y) {
      for (int x = r.x; x < r.x + w; ++x) {
        EXPECT_EQ(owner[y * kSide + x], -1) << "overlap at " << x << ", " << y;
        owner[y * kSide + x] = static_cast<int>(taken.size());
      }
    }
    taken.push_back(r);
    return true;
  };
  auto release = [&](size_t i) {
    const Rect r = taken[i];
    space.Free(r.x, r.y, r.w, r.h);
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) owner[y * kSide + x] = -1;
    // A zero width marks a released entry, so the final sweep does not free it twice.
    taken[i] = Rect{0, 0, 0, 0};
  };
  int placed = 0;
  while (place(1 + static_cast<int>(random() % 30), 1 + static_cast<int>(random() % 30))) ++placed;
  EXPECT_GT(placed, 60) << "the page fills up before it refuses";
  // Frees every second rectangle placed so far; rectangles placed afterwards are appended past
  // these indices.
  for (size_t i = 0; i < taken.size(); i += 2) release(i);
  int again = 0;
  for (int i = 0; i < 40; ++i)
    again += place(1 + static_cast<int>(random() % 30), 1 + static_cast<int>(random() % 30));
  EXPECT_GT(again, 10) << "freed rectangles are taken again";
  for (size_t i = 0; i < taken.size(); ++i)
    if (taken[i].w) release(i);
  // Once every rectangle is freed, the page reports empty, and one full 256 × 256 rectangle fits
  // at (0, 0).
  EXPECT_TRUE(space.Empty());
  int x = -1, y = -1;
  ASSERT_TRUE(space.Allocate(kSide, kSide, &x, &y)) << "an emptied page is whole again";
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

}  // namespace
