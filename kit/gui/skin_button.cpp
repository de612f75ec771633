/*
 * Draws buttons only from an image, relying on gcn::Button for behaviour. setImage loads the image
 * and sizes the button. A SkinButton's size is one of its four frames, and draw picks the frame
 * from the button's state.
 */
#include "kit/gui/skin_button.h"

namespace {

constexpr int kButtonFrames = 4;

}  // namespace

SkinButton::SkinButton() { setFrameSize(0); }

SkinButton::~SkinButton() = default;

void SkinButton::setImage(const std::string& file) {
  image_ = LoadSkinImage(file);
  setSize(image_->getWidth() / kButtonFrames, image_->getHeight());
}

int SkinButton::CurrentFrame() const {
  // Disabled wins over pressed, and pressed wins over mouse over.
  if (!isEnabled()) return 3;
  if (isPressed()) return 2;
  if (mHasMouse) return 1;
  return 0;
}

void SkinButton::draw(gcn::Graphics* graphics) {
  if (!image_) return;
  const int frameWidth = image_->getWidth() / kButtonFrames;
  // For a 400-pixel-wide image each frame is 100 wide, so a pressed button copies source x 200 to
  // 299.
  graphics->drawImage(image_.get(), CurrentFrame() * frameWidth, 0, 0, 0, frameWidth,
                      image_->getHeight());
}

PictureButton::PictureButton() { setFrameSize(0); }

PictureButton::~PictureButton() = default;

void PictureButton::setImage(const std::string& file) {
  image_ = LoadSkinImage(file);
  setSize(image_->getWidth(), image_->getHeight());
}

void PictureButton::draw(gcn::Graphics* graphics) {
  if (!image_) return;
  graphics->drawImage(image_.get(), 0, 0, 0, 0, image_->getWidth(), image_->getHeight());
}
