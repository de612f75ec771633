#pragma once
// Guichan images over engine textures, and the loader that gcn::Image::load uses once GuiRoot has
// installed it: images are read through the engine's texture loader.

#include <guichan/color.hpp>
#include <guichan/image.hpp>
#include <guichan/imageloader.hpp>

#include <memory>
#include <string>

#include "kit/engine/engine_sprite.h"
#include "platform/engine/reefcore.h"

namespace gcn {

class HGEImage : public Image {
 public:
  // Takes the texture; it is freed by free() or with the image.
  explicit HGEImage(HTEXTURE texture);
  ~HGEImage() override;
  HGEImage(const HGEImage&) = delete;
  HGEImage& operator=(const HGEImage&) = delete;

  void free() override;
  // The image's own size (a texture may be padded beyond it).
  int getWidth() const override;
  int getHeight() const override;
  // Transparent black outside the image.
  Color getPixel(int x, int y) override;
  void putPixel(int x, int y, const Color& color) override;
  // Engine textures are already 32-bit ARGB, the display format: nothing to convert.
  void convertToDisplayFormat() override;

  HTEXTURE GetTexture() const { return texture_; }
  // The sprite that draws the image; HGEGraphics sets its rectangle for each drawing.
  EngineSprite& Sprite() const { return *sprite_; }

 private:
  uint32_t* PixelAt(uint32_t* pixels, int x, int y);

  HGE* engine_;
  HTEXTURE texture_;
  int width_;
  int height_;
  std::unique_ptr<EngineSprite> sprite_;
};

class HGEImageLoader : public ImageLoader {
 public:
  HGEImageLoader();
  ~HGEImageLoader() override;
  HGEImageLoader(const HGEImageLoader&) = delete;
  HGEImageLoader& operator=(const HGEImageLoader&) = delete;

  // Throws gcn::Exception when the engine cannot load the file.
  Image* load(const std::string& filename, bool convertToDisplayFormat = true) override;

 private:
  HGE* engine_;
};

}  // namespace gcn
