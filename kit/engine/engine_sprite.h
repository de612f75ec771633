#pragma once
// The one textured quad of the program: every picture, glyphs included, is an EngineSprite or an
// EngineAnimation. A plain value: its owners construct, copy and destroy it. Every sprite holds one
// reference to the engine interface, which all sprites and animations share.

#include <atomic>

#include "platform/engine/reefcore.h"

class EngineSprite {
 public:
  EngineSprite(HTEXTURE texture, float x, float y, float w, float h);
  EngineSprite(const EngineSprite& other);
  EngineSprite& operator=(const EngineSprite& other) = default;
  ~EngineSprite();

  void Render(float x, float y);
  // vscale 0 means vscale = hscale.
  void RenderEx(float x, float y, float rotation, float hscale = 1.0f, float vscale = 0.0f);
  void RenderStretch(float x1, float y1, float x2, float y2);

  void SetTexture(HTEXTURE texture);
  void SetTextureRect(float x, float y, float w, float h, bool adjustSize = true);
  void SetFlip(bool flipX, bool flipY, bool flipHotSpot = false);
  // vertex 0 to 3, or -1 for all four.
  void SetColor(uint32_t color, int vertex = -1);
  void SetZ(float z, int vertex = -1);
  void SetHotSpot(float x, float y) {
    hotX_ = x;
    hotY_ = y;
  }
  void SetBlendMode(int blend) { quad_.blend = blend; }

  HTEXTURE GetTexture() const { return quad_.tex; }
  uint32_t GetColor(int vertex = 0) const { return quad_.v[vertex & 3].col; }
  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }
  void GetHotSpot(float* x, float* y) const {
    *x = hotX_;
    *y = hotY_;
  }

 protected:
  static HGE* Engine() { return engine_.load(std::memory_order_relaxed); }
  // The corners' u, v for the rectangle (x, y, w, h) of the texture.
  void SetCornerUV(float x, float y, float w, float h);
  // Clears the flip flags and sets them again, so that new u, v are mirrored as before.
  void ReapplyFlip();

  hgeQuad quad_;
  float texX_, texY_, width_, height_;
  float texWidth_, texHeight_;
  float hotX_ = 0, hotY_ = 0;
  bool flipX_ = false, flipY_ = false, flipHotSpot_ = false;

 private:
  static void AcquireEngine();
  static std::atomic<HGE*> engine_;
};
