#pragma once
// A horizontal slider over 0 to 1.0 drawn from three images: the background track centred vertically,
// the fill from the left edge up to the marker, and the marker. Values, dragging and keys are
// gcn::Slider's. Owns its images. Build and change it under GuiRoot::Lock() when not on the engine
// thread.

#include <guichan/graphics.hpp>
#include <guichan/widgets/slider.hpp>

#include <string>

#include "kit/gui/skin_image.h"

class SkinSlider : public gcn::Slider {
 public:
  SkinSlider();
  ~SkinSlider() override;

  // The slider takes the background's size, then the marker's height; the marker's width becomes the
  // marker length. Throws when a file cannot be loaded (the slider is then unchanged).
  void setImages(const std::string& background, const std::string& fill, const std::string& marker);
  void draw(gcn::Graphics* graphics) override;

 private:
  SkinImage background_;
  SkinImage fill_;
  SkinImage marker_;
};
