/*
 * Holds one atlas texture for particle drawing. Its pieces are filled from images loaded from
 * memory or through the current ParticleDevice, or cleared to zero. Particles are drawn as single
 * quads whose blend mode SetIntense chooses. Every write goes through ClipToAtlas, so only pixels
 * inside both the atlas size and the texture are locked and touched. The texture is owned until
 * Destroy frees it.
 */
#include "kit/particles/particle_atlas.h"

#include <algorithm>

#include "kit/particles/particle_device.h"
#include "platform/win/text_convert.h"

namespace {

struct Span {
  int left, top, right, bottom;
  // Right and bottom are exclusive, so a span with left 0 and right 0 covers nothing.
  bool Empty() const { return right <= left || bottom <= top; }
};

}  // namespace

ParticleAtlas::ParticleAtlas(int width, int height, const char* file)
    : width_(width), height_(height), file_(file) {}

EngineParticleAtlas::EngineParticleAtlas(HGE* engine, int width, int height, const char* file)
    : ParticleAtlas(width, height, file), engine_(engine) {
  // With no file a blank texture of the atlas size is created. Otherwise the file is loaded
  // through the current device, if there is one.
  if (file_.IsEmpty()) {
    texture_ = engine_->Texture_Create(width, height);
  } else if (ParticleDevice* device = ParticleDevice::Current()) {
    texture_ = device->LoadTextureFromFile(file_.Text());
  }
  quad_.tex = texture_;
  // Normal alpha blending is the default, the same as SetIntense(false).
  quad_.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE;
}

// The part of the change's rectangle that lies inside the atlas and its texture.
static Span ClipToAtlas(HGE* engine, HTEXTURE texture, int width, int height, const MagicAtlasChange& change) {
  // With x = -4, width 10 and an 8-pixel atlas, the span runs from 0 to 6. The texture's real
  // width limits it too.
  return Span{std::max(0, change.x), std::max(0, change.y),
              std::min({change.x + change.width, width, engine->Texture_GetWidth(texture)}),
              std::min({change.y + change.height, height, engine->Texture_GetHeight(texture)})};
}

void EngineParticleAtlas::Destroy() {
  if (texture_) engine_->Texture_Free(texture_);
  texture_ = 0;
  quad_.tex = 0;
}

void EngineParticleAtlas::LoadTexture(const MagicAtlasChange& change) {
  if (!texture_ || change.width <= 0 || change.height <= 0) return;
  HTEXTURE image = 0;
  if (change.data && change.length > 0) {
    image = engine_->Texture_Load(change.data, static_cast<uint32_t>(change.length), false);
    // The file name is converted from UTF-8 before it is logged.
    if (!image && change.file) LogUnreadableParticleTexture(engine_, winport::AnsiFromUtf8(change.file));
  } else if (ParticleDevice* device = ParticleDevice::Current()) {
    image = device->LoadTextureFromFile(change.file);
  }
  if (!image) return;
  const int imageWidth = engine_->Texture_GetWidth(image, true);
  const int imageHeight = engine_->Texture_GetHeight(image, true);
  const int atlasPitch = engine_->Texture_GetWidth(texture_);
  const int imagePitch = engine_->Texture_GetWidth(image);
  const Span span = ClipToAtlas(engine_, texture_, width_, height_, change);
  const int left = span.left, top = span.top, right = span.right, bottom = span.bottom;
  if (imageWidth > 0 && imageHeight > 0 && !span.Empty()) {
    uint32_t* atlas = engine_->Texture_Lock(texture_, false, left, top, right - left, bottom - top);
    const uint32_t* pixels = atlas ? engine_->Texture_Lock(image, true, 0, 0, imageWidth, imageHeight) : nullptr;
    if (pixels) {
      // This works out to imageWidth / change.width, mapping each atlas pixel to its nearest image
      // pixel. A 32-pixel image in a 64-pixel change gives 0.5, so atlas column change.x + 10
      // reads image column 5.
      const float sx = 1.0f / (static_cast<float>(change.width) / static_cast<float>(imageWidth));
      const float sy = 1.0f / (static_cast<float>(change.height) / static_cast<float>(imageHeight));
      for (int i = left; i < right; ++i) {
        // The column is capped at the image's last column so rounding never reads past the row.
        const int column = std::min(imageWidth - 1, static_cast<int>(static_cast<float>(i - change.x) * sx));
        for (int j = top; j < bottom; ++j) {
          const int row = std::min(imageHeight - 1, static_cast<int>(static_cast<float>(j - change.y) * sy));
          // The lock points at the span's corner, and its rows are the texture's full width apart.
          atlas[(j - top) * atlasPitch + (i - left)] = pixels[row * imagePitch + column];
        }
      }
      engine_->Texture_Unlock(image);
    }
    if (atlas) engine_->Texture_Unlock(texture_);
  }
  // The loaded image is freed in every case once it has been copied or skipped.
  engine_->Texture_Free(image);
}

void EngineParticleAtlas::CleanRectangle(const MagicAtlasChange& change) {
  if (!texture_) return;
  const int pitch = engine_->Texture_GetWidth(texture_);
  const Span span = ClipToAtlas(engine_, texture_, width_, height_, change);
  if (span.Empty()) return;
  uint32_t* atlas = engine_->Texture_Lock(texture_, false, span.left, span.top, span.right - span.left,
                                          span.bottom - span.top);
  if (!atlas) return;
  // Zeroing sets each pixel's four channels to 0, which is transparent black.
  for (int j = 0; j < span.bottom - span.top; ++j) std::fill_n(atlas + j * pitch, span.right - span.left, 0u);
  engine_->Texture_Unlock(texture_);
}

void EngineParticleAtlas::DrawParticle(const MagicParticleVertices& vertices) {
  for (int i = 0; i < 4; ++i) {
    const MagicCorner& corner = vertices.corner[i];
    // Each corner gets z = 0 and the particle's single colour.
    quad_.v[i] = hgeVertex{corner.x, corner.y, 0, vertices.color, corner.u, corner.v};
  }
  engine_->Gfx_RenderQuad(&quad_);
}

void EngineParticleAtlas::SetIntense(bool intense) {
  // Intense particles add their colour to what is already there, instead of blending over it.
  quad_.blend = intense ? BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE
                        : BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE;
}
