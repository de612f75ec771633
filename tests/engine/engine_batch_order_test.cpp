// The real engine, headless: quads that join an earlier batch of their state (past batches they do not
// overlap) put exactly the pixels on the screen and into a render target with a depth buffer that
// batches of quads in their turn put there, in a busy scene of sprites in every blend mode, with lines,
// clipping rectangles that change and come back, a transform, and textures written and freed while the
// scene is drawn.
//
// The sprites are turned rectangles of one colour, as the game draws them: the software rasteriser
// splits a lone quad and a quad among others along different diagonals, which changes the pixels of a
// quad whose corners have different colours, whatever the order.

#include <cmath>
#include <random>

#include "tests/engine/engine_test_support.h"

namespace {

constexpr int kBlendModes[] = {
    BLEND_COLORMUL | BLEND_ALPHABLEND, BLEND_COLORADD | BLEND_ALPHABLEND, BLEND_COLORMUL | BLEND_ALPHAADD,
    BLEND_COLORADD | BLEND_ALPHAADD,   BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE,
    BLEND_COLORADD | BLEND_ALPHAADD | BLEND_ZWRITE};

class EngineBatchOrderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartEngine();
  }
  void TearDown() override {
    Engine_SetBatchReordering(true);
    EngineTest::TearDown();
  }

  struct Pictures {
    std::vector<uint32_t> screen;
    std::vector<uint32_t> target;  // with its alpha
    int drawCalls = 0;
  };

  Pictures Draw(bool reordering) {
    Engine_SetBatchReordering(reordering);
    std::mt19937 random(11);
    // Small ones share atlas pages; the wide ones have textures of their own.
    for (int side : {1, 3, 8, 16, 16, 40}) sources_.push_back(NoiseTexture(side, side, random));
    for (int width : {200, 300, 129}) sources_.push_back(NoiseTexture(width, 24, random));
    sources_.push_back(0);
    const HTARGET target = hge_->Target_Create(kWidth, kHeight, true);
    EXPECT_NE(target, 0u);

    Pictures pictures;
    EXPECT_TRUE(hge_->Gfx_BeginScene(target));
    hge_->Gfx_Clear(0x40102030);
    DrawScene(3);
    hge_->Gfx_EndScene();
    const HTEXTURE targetTexture = hge_->Target_GetTexture(target);
    const uint32_t* pixels = hge_->Texture_Lock(targetTexture, true);
    EXPECT_NE(pixels, nullptr);
    if (pixels) pictures.target.assign(pixels, pixels + kWidth * kHeight);
    hge_->Texture_Unlock(targetTexture);
    sources_.push_back(targetTexture);
    DrawFrame(0xFF405060, [&] { DrawScene(5); });
    pictures.screen = frame_;
    pictures.drawCalls = Engine_GetFrameStats().drawCalls;

    sources_.pop_back();
    for (HTEXTURE tex : sources_) hge_->Texture_Free(tex);
    sources_.clear();
    hge_->Target_Free(target);
    return pictures;
  }

  HTEXTURE NoiseTexture(int width, int height, std::mt19937& random) {
    const HTEXTURE tex = hge_->Texture_Create(width, height);
    uint32_t* pixels = hge_->Texture_Lock(tex, false);
    for (int i = 0; i < width * height; ++i) pixels[i] = static_cast<uint32_t>(random());
    hge_->Texture_Unlock(tex);
    return tex;
  }

  void Rewrite(HTEXTURE tex, std::mt19937& random) {
    uint32_t* pixels = hge_->Texture_Lock(tex, false, 10, 2, 100, 20);
    ASSERT_NE(pixels, nullptr);
    const int width = hge_->Texture_GetWidth(tex);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 100; ++x) pixels[y * width + x] = static_cast<uint32_t>(random());
    }
    hge_->Texture_Unlock(tex);
  }

  // The same scene for the same seed.
  void DrawScene(unsigned seed) {
    std::mt19937 random(seed);
    auto coordinate = [&](float most) { return std::uniform_real_distribution<float>(-4, most + 4)(random); };
    for (int i = 0; i < 600; ++i) {
      if (i == 100) Rewrite(sources_[7], random);
      if (i == 250) {
        hge_->Texture_Free(sources_[3]);
        sources_[3] = NoiseTexture(16, 16, random);
      }
      if (i == 150) hge_->Gfx_SetClipping(20, 10, 30, 25);
      if (i == 200) hge_->Gfx_SetClipping(5, 7, 40, 30);
      if (i == 300) hge_->Gfx_SetTransform(30, 20, 2.5f, -1.5f, 0.3f, 1.2f, 0.9f);
      if (i == 400) {
        hge_->Gfx_SetClipping();
        hge_->Gfx_SetTransform();
      }
      // Runs of quads under rectangles that come back, none between, one partly beyond the surface.
      if (i >= 420 && i % 15 == 0) {
        const int clips[][4] = {{8, 4, 30, 20}, {0, 0, 0, 0}, {30, 20, 50, 40}, {-5, -5, 20, 20}, {0, 0, 0, 0}};
        const int* clip = clips[(i / 15) % 5];
        hge_->Gfx_SetClipping(clip[0], clip[1], clip[2], clip[3]);
      }
      if (i % 50 == 49) {
        hge_->Gfx_RenderLine(coordinate(kWidth), coordinate(kHeight), coordinate(kWidth), coordinate(kHeight),
                             static_cast<uint32_t>(random()), 0.5f);
      }
      hge_->Gfx_RenderQuad(&RandomSprite(random, coordinate(kWidth), coordinate(kHeight)));
    }
  }

  // A rectangle turned now and then, drawn beyond its texture's edges now and then.
  hgeQuad& RandomSprite(std::mt19937& random, float x, float y) {
    const float halfWidth = 1 + static_cast<float>(random() % 60) / 10;
    const float halfHeight = 1 + static_cast<float>(random() % 60) / 10;
    const float angle = random() % 3 == 0 ? 0.0f : static_cast<float>(random() % 628) / 100;
    const float c = std::cos(angle), s = std::sin(angle);
    const float z = static_cast<float>(random() % 100) / 100.0f;
    const uint32_t color = static_cast<uint32_t>(random());
    const float beyond = random() % 5 == 0 ? 0.8f : 0.0f;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
      const float cx = corners[k][0] * halfWidth, cy = corners[k][1] * halfHeight;
      sprite_.v[k] = {x + cx * c - cy * s, y + cx * s + cy * c, z, color,
                      (corners[k][0] + 1) / 2 * (1 + 2 * beyond) - beyond,
                      (corners[k][1] + 1) / 2 * (1 + 2 * beyond) - beyond};
    }
    sprite_.tex = sources_[random() % sources_.size()];
    sprite_.blend = kBlendModes[random() % (sizeof(kBlendModes) / sizeof(kBlendModes[0]))];
    return sprite_;
  }

  std::vector<HTEXTURE> sources_;
  hgeQuad sprite_{};
};

int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  return differ;
}

TEST_F(EngineBatchOrderTest, QuadsMovedIntoEarlierBatchesDrawThePixelsOfBatchesInTheirTurn) {
  const Pictures inTurn = Draw(false);
  const Pictures moved = Draw(true);
  ASSERT_EQ(inTurn.screen.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_EQ(Differences(inTurn.target, moved.target), 0) << "render target";
  EXPECT_EQ(Differences(inTurn.screen, moved.screen), 0) << "screen";
  EXPECT_LT(moved.drawCalls, inTurn.drawCalls);
}

}  // namespace
