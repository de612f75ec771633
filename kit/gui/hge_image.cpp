/*
 * Wraps an engine texture as a Guichan image, and provides a loader that creates these images from
 * files. Width and height are the image's original size. Pixel reads and writes lock the texture,
 * step through rows using the texture's real width, and unlock it again. The image owns both the
 * texture and a sprite that draws it.
 */
#include "kit/gui/hge_image.h"

#include <guichan/exception.hpp>

#include <algorithm>

namespace gcn {

HGEImage::HGEImage(HTEXTURE texture)
    : engine_(hgeCreate(HGE_VERSION)),
      texture_(texture),
      width_(engine_->Texture_GetWidth(texture, true)),
      height_(engine_->Texture_GetHeight(texture, true)),
      sprite_(new EngineSprite(texture, 0, 0, static_cast<float>(width_),
                               static_cast<float>(height_))) {}

HGEImage::~HGEImage() {
  free();
  sprite_.reset();
  engine_->Release();
}

void HGEImage::free() {
  if (!texture_) return;
  engine_->Texture_Free(texture_);
  texture_ = 0;
  // The sprite is cleared so it no longer points at the freed texture.
  sprite_->SetTexture(0);
}

int HGEImage::getWidth() const { return width_; }

int HGEImage::getHeight() const { return height_; }

uint32_t* HGEImage::PixelAt(uint32_t* pixels, int x, int y) {
  // Rows are as far apart as the texture's padded width. In a 100-pixel image padded to 128, pixel
  // (3, 2) is at 2 * 128 + 3 = 259.
  int stride = engine_->Texture_GetWidth(texture_);
  return pixels + static_cast<size_t>(y) * stride + x;
}

Color HGEImage::getPixel(int x, int y) {
  if (!texture_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0, 0, 0, 0);
  // Locked read-only; a failed lock reads as transparent black.
  uint32_t* pixels = engine_->Texture_Lock(texture_, true);
  if (!pixels) return Color(0, 0, 0, 0);
  uint32_t argb = *PixelAt(pixels, x, y);
  engine_->Texture_Unlock(texture_);
  // The stored ARGB is unpacked into Guichan's (r, g, b, a) order.
  return Color((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
}

void HGEImage::putPixel(int x, int y, const Color& color) {
  if (!texture_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint32_t* pixels = engine_->Texture_Lock(texture_, false);
  if (!pixels) return;
  // Channels outside 0 to 255 are clamped before they are written.
  auto channel = [](int value) { return static_cast<uint32_t>(std::clamp(value, 0, 255)); };
  *PixelAt(pixels, x, y) = (channel(color.a) << 24) | (channel(color.r) << 16) |
                           (channel(color.g) << 8) | channel(color.b);
  engine_->Texture_Unlock(texture_);
}

void HGEImage::convertToDisplayFormat() {}

HGEImageLoader::HGEImageLoader() : engine_(hgeCreate(HGE_VERSION)) {}

HGEImageLoader::~HGEImageLoader() { engine_->Release(); }

// Loaded textures are in the display format already, whatever the caller asks.
Image* HGEImageLoader::load(const std::string& filename, bool) {
  // The caller owns the returned image, and the image owns the texture.
  HTEXTURE texture = engine_->Texture_Load(filename.c_str());
  if (!texture) throw GCN_EXCEPTION(std::string("Unable to load image file: ") + filename);
  return new HGEImage(texture);
}

}  // namespace gcn
