// The real engine, headless: quads cut down to the part of their texture that shows, opaque quads drawn
// without blending, and quads sampled at texel centres drawn with nearest filtering put the pixels that
// quads drawn as given put (but for the rasteriser's rounding) on the screen, into a render target, and
// into a render target with a depth buffer: sprites of frames of strip textures with transparent margins
// or opaque, turned, scaled, mirrored, in every blend mode, of one colour or with corners of different
// colours, drawn beyond their texture's edges now and then, from textures in atlas pages and of their
// own, all rewritten between scenes.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

#include "tests/engine/engine_test_support.h"

namespace {

constexpr int kBlendModes[] = {BLEND_COLORMUL | BLEND_ALPHABLEND,
                               BLEND_COLORADD | BLEND_ALPHABLEND,
                               BLEND_COLORMUL | BLEND_ALPHAADD,
                               BLEND_COLORADD | BLEND_ALPHAADD,
                               BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE,
                               BLEND_COLORADD | BLEND_ALPHAADD | BLEND_ZWRITE};

constexpr int kTargetWidth = 256;
constexpr int kTargetHeight = 192;

// Corner colours that change alike along both edges: the rasteriser splits a lone quad and a quad among
// others along different diagonals, and with these both halves take the same colours either way.
uint32_t Shade(uint32_t color, float along, float down) {
  const uint32_t step = static_cast<uint32_t>(along * 0x20 + down * 0x30);
  return (color & 0xFF000000) | ((color & 0x007F7F7F) + step * 0x010101);
}

// A texture of `frames` frames side by side, each showing noise (alpha 0 now and then, translucent and
// opaque) inside a transparent margin of its own; or opaque noise.
struct Strip {
  HTEXTURE tex = 0;
  int frames = 1;
  int frameWidth = 0;
  int height = 0;
  bool opaque = false;
};

class EngineTrimTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartEngine();
  }
  void TearDown() override {
    Engine_SetFillSaving(true);
    EngineTest::TearDown();
  }

  struct Pictures {
    std::vector<uint32_t> screen;
    std::vector<uint32_t> target;
    std::vector<uint32_t> depthTarget;
    int trimmedQuads = 0;
    int unblendedQuads = 0;
  };

  Pictures Draw(bool trimming) {
    Engine_SetFillSaving(trimming);
    std::mt19937 random(5);
    // Frames of 24 x 24 and 40 x 30 in atlas pages, of 64 x 64 and 150 x 100 in textures of their own.
    strips_ = {MakeStrip(1, 24, 24, random),        MakeStrip(3, 40, 30, random),
               MakeStrip(8, 64, 64, random),        MakeStrip(2, 150, 100, random),
               MakeStrip(1, 30, 30, random, true), MakeStrip(1, 160, 90, random, true)};
    Pictures pictures;
    const HTARGET target = hge_->Target_Create(kTargetWidth, kTargetHeight, false);
    const HTARGET depthTarget = hge_->Target_Create(kTargetWidth, kTargetHeight, true);
    DrawOnTarget(target, [&] { DrawScene(1, 1.0f); }, &pictures.target);
    Tally(&pictures);
    for (Strip& strip : strips_) Paint(strip, random);
    DrawOnTarget(depthTarget, [&] { DrawScene(2, 1.0f); }, &pictures.depthTarget);
    Tally(&pictures);
    DrawFrame(0xFF405060, [&] { DrawScene(3, 2.0f); });
    pictures.screen = frame_;
    Tally(&pictures);
    for (const Strip& strip : strips_) hge_->Texture_Free(strip.tex);
    hge_->Target_Free(target);
    hge_->Target_Free(depthTarget);
    return pictures;
  }

  // What the last frame drew.
  static void Tally(Pictures* pictures) {
    const EngineFrameStats stats = Engine_GetFrameStats();
    pictures->trimmedQuads += stats.trimmedQuads;
    pictures->unblendedQuads += stats.unblendedQuads;
  }

  void DrawOnTarget(HTARGET target, const std::function<void()>& draw, std::vector<uint32_t>* pixels) {
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(hge_->Gfx_BeginScene(target));
    hge_->Gfx_Clear(0x40102030);
    draw();
    hge_->Gfx_EndScene();
    hge_->Gfx_BeginScene();
    hge_->Gfx_EndScene();
    const HTEXTURE texture = hge_->Target_GetTexture(target);
    const uint32_t* read = hge_->Texture_Lock(texture, true);
    ASSERT_NE(read, nullptr);
    pixels->assign(read, read + kTargetWidth * kTargetHeight);
    hge_->Texture_Unlock(texture);
  }

  Strip MakeStrip(int frames, int frameWidth, int height, std::mt19937& random, bool opaque = false) {
    Strip strip{hge_->Texture_Create(frames * frameWidth, height), frames, frameWidth, height, opaque};
    EXPECT_NE(strip.tex, 0u);
    Paint(strip, random);
    return strip;
  }

  void Paint(const Strip& strip, std::mt19937& random) {
    uint32_t* pixels = hge_->Texture_Lock(strip.tex, false);
    ASSERT_NE(pixels, nullptr);
    const int width = strip.frames * strip.frameWidth;
    for (int frame = 0; frame < strip.frames; ++frame) {
      auto margin = [&] { return strip.opaque ? 0 : static_cast<int>(random() % 12); };
      const int left = margin(), right = margin(), top = margin(), bottom = margin();
      for (int y = 0; y < strip.height; ++y) {
        for (int x = 0; x < strip.frameWidth; ++x) {
          const bool inside = x >= left && x < strip.frameWidth - right && y >= top && y < strip.height - bottom;
          uint32_t pixel = static_cast<uint32_t>(random());
          const uint32_t kind = random() % 4;
          if (kind == 0) pixel &= 0x00FFFFFF;
          if (kind == 1 || strip.opaque) pixel |= 0xFF000000;
          pixels[y * width + frame * strip.frameWidth + x] = inside ? pixel : pixel & 0x00FFFFFF;
        }
      }
    }
    hge_->Texture_Unlock(strip.tex);
  }

  void DrawScene(unsigned seed, float spread) {
    std::mt19937 random(seed);
    for (int i = 0; i < 300; ++i) hge_->Gfx_RenderQuad(&RandomSprite(random, spread));
  }

  // A frame of a strip, turned now and then, scaled, mirrored now and then, its texture rectangle along
  // the first edge or (now and then) the second.
  hgeQuad& RandomSprite(std::mt19937& random, float spread) {
    const Strip& strip = strips_[random() % strips_.size()];
    const int frame = static_cast<int>(random() % static_cast<unsigned>(strip.frames));
    const float scale = 0.5f + static_cast<float>(random() % 200) / 100;
    const float halfWidth = strip.frameWidth * scale / 2, halfHeight = strip.height * scale / 2;
    const float x = static_cast<float>(random() % 2560) / 10 / spread;
    const float y = static_cast<float>(random() % 1920) / 10 / spread;
    const float angle = random() % 3 == 0 ? 0.0f : static_cast<float>(random() % 628) / 100;
    const float c = std::cos(angle), s = std::sin(angle);
    const float z = static_cast<float>(random() % 100) / 100.0f;
    const uint32_t color = static_cast<uint32_t>(random()) | (random() % 3 == 0 ? 0xFF000000 : 0x80000000);
    const bool mixedColors = random() % 4 == 0;
    const bool mirrored = random() % 4 == 0;
    const bool transposed = random() % 6 == 0;
    const float beyond = random() % 8 == 0 ? 0.3f : 0.0f;
    const float texWidth = static_cast<float>(strip.frames * strip.frameWidth);
    float u0 = static_cast<float>(frame * strip.frameWidth) / texWidth;
    float u1 = static_cast<float>((frame + 1) * strip.frameWidth) / texWidth + beyond;
    if (mirrored) std::swap(u0, u1);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
      const float cx = corners[k][0] * halfWidth, cy = corners[k][1] * halfHeight;
      const float along = (corners[k][0] + 1) / 2, down = (corners[k][1] + 1) / 2;
      const float u = transposed ? u0 + down * (u1 - u0) : u0 + along * (u1 - u0);
      const float v = transposed ? along : down;
      sprite_.v[k] = {
          x + cx * c - cy * s, y + cx * s + cy * c, z, mixedColors ? Shade(color, along, down) : color, u, v};
    }
    sprite_.tex = strip.tex;
    sprite_.blend = kBlendModes[random() % (sizeof(kBlendModes) / sizeof(kBlendModes[0]))];
    return sprite_;
  }

  std::vector<Strip> strips_;
  hgeQuad sprite_{};
};

// A quad over (x1, y1)-(x2, y2) showing texture coordinates (u1, v1)-(u2, v2), corners in order.
hgeQuad Sprite(float x1, float y1, float x2, float y2, HTEXTURE tex, float u1, float v1, float u2, float v2,
               uint32_t color) {
  hgeQuad quad{};
  quad.v[0] = {x1, y1, 0.5f, color, u1, v1};
  quad.v[1] = {x2, y1, 0.5f, color, u2, v1};
  quad.v[2] = {x2, y2, 0.5f, color, u2, v2};
  quad.v[3] = {x1, y2, 0.5f, color, u1, v2};
  quad.tex = tex;
  return quad;
}

// How two pictures differ: in how many pixels, and by how much at most in one channel.
struct Difference {
  int pixels = 0;
  int most = 0;
};

Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  Difference difference;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    ++difference.pixels;
    for (int shift = 0; shift < 32; shift += 8) {
      const int channel = std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
      difference.most = std::max(difference.most, channel);
    }
  }
  return difference;
}

// The rasteriser interpolates texture coordinates from a quad's corners: those of the part round
// differently in the last bit now and then, which moves a filter weight by 1/256 and a channel by one
// level. Anything more is a fault: a texel that shows, cut off.
void ExpectAlike(const std::vector<uint32_t>& whole, const std::vector<uint32_t>& cut, const char* where) {
  ASSERT_EQ(whole.size(), cut.size()) << where;
  const Difference difference = Compare(whole, cut);
  EXPECT_LE(difference.most, 2) << where;
  EXPECT_LT(difference.pixels, static_cast<int>(whole.size() / 100)) << where;
}

TEST_F(EngineTrimTest, QuadsCutOrUnblendedDrawThePixelsOfQuadsDrawnAsGiven) {
  const Pictures whole = Draw(false);
  const Pictures cut = Draw(true);
  EXPECT_EQ(whole.trimmedQuads, 0);
  EXPECT_GT(cut.trimmedQuads, 300);
  EXPECT_EQ(whole.unblendedQuads, 0);
  EXPECT_GT(cut.unblendedQuads, 20);
  ASSERT_EQ(whole.screen.size(), static_cast<size_t>(kWidth * kHeight));
  ExpectAlike(whole.target, cut.target, "render target");
  ExpectAlike(whole.depthTarget, cut.depthTarget, "render target with a depth buffer");
  ExpectAlike(whole.screen, cut.screen, "screen");
}

// Large sprites that show their texture one texel a pixel on whole texels are drawn with nearest
// filtering: the same texels as linear filtering at texel centres, so the same pixels exactly, on the
// screen and on a render target; the others keep linear filtering.
TEST_F(EngineTrimTest, SpritesSampledAtTexelCentresDrawTheSamePixelsWithNearestFiltering) {
  std::mt19937 random(11);
  // Frames of 200 x 150 with transparent margins: cut down, they still cover more than 128 x 128.
  const Strip strip = MakeStrip(2, 200, 150, random);
  const float w = 400, h = 150;  // texels
  const hgeQuad sprites[] = {
      Sprite(0, 0, 200, 150, strip.tex, 0, 0, 200 / w, 1, 0xFFFFFFFF),
      Sprite(-60.5f, -50.5f, 139.5f, 99.5f, strip.tex, 0.5f / w, 0.5f / h, 200.5f / w, 150.5f / h, 0xC0FFE0C0),
      Sprite(20, 10, 220, 160, strip.tex, 1, 0, 200 / w, 1, 0xFF80C0FF),          // mirrored
      Sprite(-40, -80, 160, 70, strip.tex, 0, 1, 200 / w, 0, 0xFFFFFFFF),         // upside down
      Sprite(-60.25f, 10, 139.75f, 160, strip.tex, 0, 0, 200 / w, 1, 0xFFFFFFFF),  // a quarter pixel off
      Sprite(30, -20, 230, 130, strip.tex, 200.3f / w, 0, 400.3f / w, 1, 0x80FFFFFF)};  // 0.3 texel off
  const HTARGET target = hge_->Target_Create(kTargetWidth, kTargetHeight, false);
  struct Drawn {
    std::vector<uint32_t> screen, target;
    int nearestOnTarget = 0, nearestOnScreen = 0;
  };
  auto drawSprites = [&] {
    for (size_t i = 0; i < sizeof sprites / sizeof sprites[0]; ++i) {
      hgeQuad sprite = sprites[i];
      sprite.blend = kBlendModes[i % 4];
      hge_->Gfx_RenderQuad(&sprite);
    }
  };
  auto draw = [&](bool saving) {
    Engine_SetFillSaving(saving);
    Drawn drawn;
    DrawOnTarget(target, drawSprites, &drawn.target);
    drawn.nearestOnTarget = Engine_GetFrameStats().nearestQuads;
    DrawFrame(0xFF405060, drawSprites);
    drawn.screen = frame_;
    drawn.nearestOnScreen = Engine_GetFrameStats().nearestQuads;
    return drawn;
  };
  const Drawn linear = draw(false);
  const Drawn nearest = draw(true);
  EXPECT_EQ(linear.nearestOnTarget + linear.nearestOnScreen, 0);
  EXPECT_EQ(nearest.nearestOnTarget, 4);
  EXPECT_EQ(nearest.nearestOnScreen, 4);
  EXPECT_TRUE(linear.screen == nearest.screen) << Compare(linear.screen, nearest.screen).pixels << " pixels differ";
  EXPECT_TRUE(linear.target == nearest.target) << Compare(linear.target, nearest.target).pixels << " pixels differ";
  hge_->Texture_Free(strip.tex);
  hge_->Target_Free(target);
}

}  // namespace
