/*
 * Draws a check box as one of two side-by-side frames, chosen by whether it is selected.
 */
#include "kit/gui/skin_check_box.h"

namespace {

constexpr int kCheckFrames = 2;

}  // namespace

SkinCheckBox::SkinCheckBox() = default;

SkinCheckBox::~SkinCheckBox() = default;

void SkinCheckBox::setImage(const std::string& file) {
  image_ = LoadSkinImage(file);
  setSize(image_->getWidth() / kCheckFrames, image_->getHeight());
}

void SkinCheckBox::draw(gcn::Graphics* graphics) {
  if (!image_) return;
  const int frameWidth = image_->getWidth() / kCheckFrames;
  // For a 40-pixel-wide image, a selected box shows source x 20 to 39.
  graphics->drawImage(image_.get(), isSelected() ? frameWidth : 0, 0, 0, 0, frameWidth,
                      image_->getHeight());
}
