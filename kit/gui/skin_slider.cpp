/*
 * Draws a slider from three images over gcn::Slider's value, which runs from 0 to 1.0. setImages
 * loads every file before replacing anything.
 */
#include "kit/gui/skin_slider.h"

SkinSlider::SkinSlider() : gcn::Slider(1.0) { setFrameSize(0); }

SkinSlider::~SkinSlider() = default;

void SkinSlider::setImages(const std::string& background, const std::string& fill,
                           const std::string& marker) {
  SkinImage loadedBackground = LoadSkinImage(background);
  SkinImage loadedFill = LoadSkinImage(fill);
  SkinImage loadedMarker = LoadSkinImage(marker);
  background_ = std::move(loadedBackground);
  fill_ = std::move(loadedFill);
  marker_ = std::move(loadedMarker);
  setSize(background_->getWidth(), background_->getHeight());
  // The height is set from the marker after the background size, so the marker's height decides
  // the slider's height.
  setHeight(marker_->getHeight());
  setMarkerLength(marker_->getWidth());
}

void SkinSlider::draw(gcn::Graphics* graphics) {
  const int markerX = getMarkerPosition();
  if (background_) {
    // A 20-pixel slider with an 8-pixel background draws the background at y 6.
    graphics->drawImage(background_.get(), 0, (getHeight() - background_->getHeight()) / 2);
  }
  if (fill_ && markerX > 0) {
    // Only the part of the fill left of the marker's position is copied.
    graphics->drawImage(fill_.get(), 0, 0, 0, (getHeight() - fill_->getHeight()) / 2, markerX,
                        fill_->getHeight());
  }
  if (marker_) graphics->drawImage(marker_.get(), markerX, 0);
}
