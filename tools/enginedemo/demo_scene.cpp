/*
 * Builds the demo's sprites and 24 planes from DemoTextures, moves them in Update and draws them
 * in Render. DrawWorld draws the backdrop, planes and coin ring at a given scale. Render calls it
 * twice each frame: first at a quarter of the size into the render target miniTarget_, then at
 * full size on screen, where mini_ shows the target's texture in the bottom-right panel. time_ is
 * advanced only by Update and drives every motion except a plane's own velocity.
 */
#include "tools/enginedemo/demo_scene.h"

#include <cmath>

namespace {

constexpr int kPlanes = 24;
constexpr int kCoins = 36;
// DrawWorld scales by the width ratio only, so the small picture keeps the world's shape only
// while 200:150 matches width:height; at 800x600 both ratios are 0.25.
constexpr int kMiniWidth = 200;
constexpr int kMiniHeight = 150;

}  // namespace

DemoScene::DemoScene(HGE* hge, const DemoTextures& textures, int width, int height)
    : hge_(hge), width_(width), height_(height) {
  backdrop_ = std::make_unique<EngineSprite>(textures.backdrop, 0, 0, 300, 200);
  glow_ = std::make_unique<EngineSprite>(textures.glow, 0, 0, 32, 32);
  glow_->SetHotSpot(16, 16);
  glow_->SetBlendMode(BLEND_COLORMUL | BLEND_ALPHAADD);
  coin_ = std::make_unique<EngineAnimation>(textures.coins, 6, 12.0f, 0, 0, 32, 32);
  coin_->SetHotSpot(16, 16);
  coin_->Play();
  for (int i = 0; i < kPlanes; ++i) {
    Plane plane;
    // The third argument cycles through 20, 24, 28, 32 and 36 over the planes, so their propellers
    // do not turn in step.
    plane.animation = std::make_unique<EngineAnimation>(textures.planes, 8,
                                                        20.0f + static_cast<float>(i % 5) * 4, 0, 0, 64, 64);
    plane.animation->SetHotSpot(32, 32);
    plane.animation->Play();
    // The 40-pixel margin lies inside the 32-pixel band where Update bounces, so no plane starts
    // already past a wall.
    plane.x = hge_->Random_Float(40, static_cast<float>(width_) - 40);
    plane.y = hge_->Random_Float(40, static_cast<float>(height_) - 40);
    const float angle = hge_->Random_Float(0, 6.2831853f);
    const float speed = hge_->Random_Float(60, 160);
    plane.vx = std::cos(angle) * speed;
    plane.vy = std::sin(angle) * speed;
    if (i % 3 == 0) plane.animation->SetColor(0xFF80C0FF);
    planes_.push_back(std::move(plane));
  }
  miniTarget_ = hge_->Target_Create(kMiniWidth, kMiniHeight, false);
  mini_ = std::make_unique<EngineSprite>(hge_->Target_GetTexture(miniTarget_), 0, 0, kMiniWidth, kMiniHeight);
}

DemoScene::~DemoScene() { hge_->Target_Free(miniTarget_); }

void DemoScene::Update(float dt) {
  time_ += dt;
  coin_->Update(dt);
  for (Plane& plane : planes_) {
    plane.animation->Update(dt);
    plane.x += plane.vx * dt;
    plane.y += plane.vy * dt;
    // 32 is half the 64-pixel frame, whose hot spot is its centre, so a plane turns back when its
    // edge reaches the screen's edge.
    if (plane.x < 32 || plane.x > static_cast<float>(width_) - 32) plane.vx = -plane.vx;
    if (plane.y < 32 || plane.y > static_cast<float>(height_) - 32) plane.vy = -plane.vy;
  }
}

void DemoScene::DrawWorld(float scale) {
  backdrop_->RenderStretch(0, 0, static_cast<float>(width_) * scale, static_cast<float>(height_) * scale);
  for (Plane& plane : planes_) {
    plane.animation->RenderEx(plane.x * scale, plane.y * scale, std::atan2(plane.vy, plane.vx), scale);
  }
  const float cx = static_cast<float>(width_) * 0.5f * scale;
  const float cy = static_cast<float>(height_) * 0.5f * scale;
  for (int i = 0; i < kCoins; ++i) {
    // The 36 coins, spaced 2π/36 apart, turn together at 0.8 rad/s, and each radius swings 120±30
    // with its own phase i; for example, coin 0 at time 0 sits at (cx + 120, cy).
    const float a = time_ * 0.8f + static_cast<float>(i) * 6.2831853f / kCoins;
    const float r = (120.0f + 30.0f * std::sin(time_ * 2 + static_cast<float>(i))) * scale;
    coin_->RenderEx(cx + std::cos(a) * r, cy + std::sin(a) * r, 0, scale);
  }
}

void DemoScene::Render() {
  // The picture-in-picture: the world at a quarter of its size, drawn into the render target.
  if (miniTarget_ && hge_->Gfx_BeginScene(miniTarget_)) {
    hge_->Gfx_Clear(0xFF000000);
    // This is drawn before the screen scene because mini_ shows this target's texture there.
    DrawWorld(static_cast<float>(kMiniWidth) / static_cast<float>(width_));
    hge_->Gfx_EndScene();
  }

  if (!hge_->Gfx_BeginScene()) return;
  hge_->Gfx_Clear(0xFF000000);
  DrawWorld(1.0f);

  float mx = 0, my = 0;
  hge_->Input_GetMousePos(&mx, &my);
  for (int i = 0; i < 5; ++i) {
    // 1.2566371 is 2π/5, so the five glows sit evenly on a 24-pixel circle round the mouse.
    const float t = time_ * 3 + static_cast<float>(i) * 1.2566371f;
    glow_->SetColor(i % 2 ? 0xFFFF8040 : 0xFF40A0FF);
    glow_->RenderEx(mx + std::cos(t) * 24, my + std::sin(t) * 24, 0, 1.5f);
  }

  // A panel whose moving stripes are clipped to it.
  const int px = width_ - kMiniWidth - 20;
  // At 800x600 the panel sits at (580, 430), and the four lines frame it one pixel outside the
  // picture.
  const int py = height_ - kMiniHeight - 20;
  mini_->Render(static_cast<float>(px), static_cast<float>(py));
  hge_->Gfx_RenderLine(static_cast<float>(px - 1), static_cast<float>(py - 1),
                       static_cast<float>(px + kMiniWidth), static_cast<float>(py - 1), 0xFFFFFFFF);
  hge_->Gfx_RenderLine(static_cast<float>(px + kMiniWidth), static_cast<float>(py - 1),
                       static_cast<float>(px + kMiniWidth), static_cast<float>(py + kMiniHeight), 0xFFFFFFFF);
  hge_->Gfx_RenderLine(static_cast<float>(px + kMiniWidth), static_cast<float>(py + kMiniHeight),
                       static_cast<float>(px - 1), static_cast<float>(py + kMiniHeight), 0xFFFFFFFF);
  hge_->Gfx_RenderLine(static_cast<float>(px - 1), static_cast<float>(py + kMiniHeight),
                       static_cast<float>(px - 1), static_cast<float>(py - 1), 0xFFFFFFFF);
  // Only the 220x40 box at (20, 20) is drawn until the empty Gfx_SetClipping call lifts the clip.
  hge_->Gfx_SetClipping(20, 20, 220, 40);
  for (int i = 0; i < 12; ++i) {
    // Twelve stripes 40 pixels apart fill a 480-pixel cycle that starts at -20, and each runs 30
    // right over 40 down, exactly the box's height.
    const float x = std::fmod(time_ * 90.0f + static_cast<float>(i) * 40.0f, 480.0f) - 20.0f;
    hge_->Gfx_RenderLine(x, 20, x + 30, 60, 0xFFFFD040);
  }
  hge_->Gfx_SetClipping();
  hge_->Gfx_EndScene();
}
