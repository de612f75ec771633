/*
 * Builds and draws one textured quad whose corners 0 to 3 run top-left, top-right, bottom-right,
 * bottom-left. SetCornerUV turns a pixel rectangle into u, v using the texture size kept in
 * texWidth_ and texHeight_. The Render methods only write positions and submit the quad. Flipping
 * swaps u, v between corners and is kept in flags, so ReapplyFlip can mirror a new rectangle the
 * same way. Each constructor, the copy constructor included, takes an engine reference, and the
 * destructor releases one.
 */
#include "kit/engine/engine_sprite.h"

#include <cmath>
#include <utility>

// Each sprite constructor overwrites this with the result of its own hgeCreate call.
std::atomic<HGE*> EngineSprite::engine_{nullptr};

namespace {

// The texture's size as the engine reports it; 1 x 1 for no texture, so that u, v are pixels.
void TextureSize(HGE* engine, HTEXTURE texture, float* width, float* height) {
  if (texture == 0) {
    *width = 1.0f;
    *height = 1.0f;
    return;
  }
  *width = static_cast<float>(engine->Texture_GetWidth(texture));
  *height = static_cast<float>(engine->Texture_GetHeight(texture));
}

void SwapUV(hgeVertex& a, hgeVertex& b) {
  std::swap(a.tx, b.tx);
  std::swap(a.ty, b.ty);
}

}  // namespace

void EngineSprite::AcquireEngine() { engine_.store(hgeCreate(HGE_VERSION), std::memory_order_relaxed); }

EngineSprite::EngineSprite(HTEXTURE texture, float x, float y, float w, float h)
    : texX_(x), texY_(y), width_(w), height_(h) {
  AcquireEngine();
  TextureSize(Engine(), texture, &texWidth_, &texHeight_);
  quad_.tex = texture;
  quad_.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE;
  for (hgeVertex& v : quad_.v) {
    v.x = 0;
    v.y = 0;
    v.z = 0.5f;
    v.col = 0xFFFFFFFF;
  }
  // All flip flags are still false here, so the rectangle is set unmirrored.
  SetCornerUV(x, y, w, h);
}

EngineSprite::EngineSprite(const EngineSprite& other)
    : quad_(other.quad_),
      texX_(other.texX_),
      texY_(other.texY_),
      width_(other.width_),
      height_(other.height_),
      texWidth_(other.texWidth_),
      texHeight_(other.texHeight_),
      hotX_(other.hotX_),
      hotY_(other.hotY_),
      flipX_(other.flipX_),
      flipY_(other.flipY_),
      flipHotSpot_(other.flipHotSpot_) {
  // The copy takes its own engine reference to balance the Release in its destructor.
  AcquireEngine();
}

EngineSprite::~EngineSprite() { Engine()->Release(); }

void EngineSprite::SetCornerUV(float x, float y, float w, float h) {
  // Example: a 256-wide texture with x = 64 and w = 32 gives left 0.25 and right 0.375.
  const float left = x / texWidth_;
  const float top = y / texHeight_;
  const float right = (x + w) / texWidth_;
  const float bottom = (y + h) / texHeight_;
  quad_.v[0].tx = left;
  quad_.v[0].ty = top;
  quad_.v[1].tx = right;
  quad_.v[1].ty = top;
  quad_.v[2].tx = right;
  quad_.v[2].ty = bottom;
  quad_.v[3].tx = left;
  quad_.v[3].ty = bottom;
}

void EngineSprite::ReapplyFlip() {
  const bool flipX = flipX_;
  const bool flipY = flipY_;
  flipX_ = false;
  flipY_ = false;
  SetFlip(flipX, flipY, flipHotSpot_);
}

void EngineSprite::Render(float x, float y) {
  // The hot spot is the point placed at (x, y).
  const float x1 = x - hotX_;
  const float y1 = y - hotY_;
  const float x2 = x - hotX_ + width_;
  const float y2 = y - hotY_ + height_;
  quad_.v[0].x = x1;
  quad_.v[0].y = y1;
  quad_.v[1].x = x2;
  quad_.v[1].y = y1;
  quad_.v[2].x = x2;
  quad_.v[2].y = y2;
  quad_.v[3].x = x1;
  quad_.v[3].y = y2;
  Engine()->Gfx_RenderQuad(&quad_);
}

void EngineSprite::RenderEx(float x, float y, float rotation, float hscale, float vscale) {
  if (vscale == 0) vscale = hscale;
  const float left = -hotX_ * hscale;
  const float top = -hotY_ * vscale;
  const float right = (width_ - hotX_) * hscale;
  const float bottom = (height_ - hotY_) * vscale;
  const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  // The corners rotate about the hot spot, which sits at (x, y).
  if (rotation != 0) {
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    for (int i = 0; i < 4; ++i) {
      const float cx = corners[i][0];
      const float cy = corners[i][1];
      quad_.v[i].x = x + cx * c - cy * s;
      quad_.v[i].y = y + cx * s + cy * c;
    }
  } else {
    for (int i = 0; i < 4; ++i) {
      quad_.v[i].x = x + corners[i][0];
      quad_.v[i].y = y + corners[i][1];
    }
  }
  Engine()->Gfx_RenderQuad(&quad_);
}

void EngineSprite::RenderStretch(float x1, float y1, float x2, float y2) {
  quad_.v[0].x = x1;
  quad_.v[0].y = y1;
  quad_.v[1].x = x2;
  quad_.v[1].y = y1;
  quad_.v[2].x = x2;
  quad_.v[2].y = y2;
  quad_.v[3].x = x1;
  quad_.v[3].y = y2;
  Engine()->Gfx_RenderQuad(&quad_);
}

void EngineSprite::SetTexture(HTEXTURE texture) {
  quad_.tex = texture;
  float width, height;
  TextureSize(Engine(), texture, &width, &height);
  // When the size is unchanged, only the texture handle changes.
  if (width == texWidth_ && height == texHeight_) return;
  for (hgeVertex& v : quad_.v) {
    // Rescales u, v so they cover the same pixels: going from a 128-wide to a 256-wide texture, u
    // 0.5 (pixel 64) becomes 0.25.
    v.tx = v.tx * texWidth_ / width;
    v.ty = v.ty * texHeight_ / height;
  }
  texWidth_ = width;
  texHeight_ = height;
}

void EngineSprite::SetTextureRect(float x, float y, float w, float h, bool adjustSize) {
  texX_ = x;
  texY_ = y;
  // With adjustSize false, the drawn size stays the same and the new rectangle is stretched into
  // it.
  if (adjustSize) {
    width_ = w;
    height_ = h;
  }
  SetCornerUV(x, y, w, h);
  ReapplyFlip();
}

void EngineSprite::SetFlip(bool flipX, bool flipY, bool flipHotSpot) {
  // Undoes any hot-spot mirroring made under the old setting, then mirrors again under the new
  // one, using the flags as they stand on entry.
  if (flipHotSpot_) {
    if (flipX_) hotX_ = width_ - hotX_;
    if (flipY_) hotY_ = height_ - hotY_;
  }
  flipHotSpot_ = flipHotSpot;
  if (flipHotSpot_) {
    if (flipX_) hotX_ = width_ - hotX_;
    if (flipY_) hotY_ = height_ - hotY_;
  }
  // Flags are toggled only on change, so repeating the same flip does nothing. A horizontal flip
  // swaps left and right corners; a vertical flip swaps top and bottom.
  if (flipX != flipX_) {
    SwapUV(quad_.v[0], quad_.v[1]);
    SwapUV(quad_.v[3], quad_.v[2]);
    flipX_ = !flipX_;
  }
  if (flipY != flipY_) {
    SwapUV(quad_.v[0], quad_.v[3]);
    SwapUV(quad_.v[1], quad_.v[2]);
    flipY_ = !flipY_;
  }
}

void EngineSprite::SetColor(uint32_t color, int vertex) {
  if (vertex != -1) {
    // vertex must be 0 to 3; it is not range-checked.
    quad_.v[vertex].col = color;
    return;
  }
  for (hgeVertex& v : quad_.v) v.col = color;
}

void EngineSprite::SetZ(float z, int vertex) {
  if (vertex != -1) {
    quad_.v[vertex].z = z;
    return;
  }
  for (hgeVertex& v : quad_.v) v.z = z;
}
