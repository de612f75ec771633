#pragma once
// What the demo shows: planes that fly and bounce with turning propellers, coins that spin around the
// centre, additive glows that follow the mouse, a clipped panel and a picture-in-picture drawn through a
// render target.

#include <memory>
#include <vector>

#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "platform/engine/reefcore.h"
#include "tools/enginedemo/demo_textures.h"

class DemoScene {
 public:
  DemoScene(HGE* hge, const DemoTextures& textures, int width, int height);
  ~DemoScene();

  void Update(float dt);
  void Render();

 private:
  struct Plane {
    std::unique_ptr<EngineAnimation> animation;
    float x, y, vx, vy;
  };
  void DrawWorld(float scale);

  HGE* hge_;
  int width_;
  int height_;
  float time_ = 0;
  HTARGET miniTarget_ = 0;
  std::unique_ptr<EngineSprite> backdrop_;
  std::unique_ptr<EngineSprite> glow_;
  std::unique_ptr<EngineSprite> mini_;
  std::unique_ptr<EngineAnimation> coin_;
  std::vector<Plane> planes_;
};
