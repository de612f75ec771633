#pragma once
// Buttons drawn only from an image, without caption or frame. SkinButton's image holds four frames side
// by side (normal, mouse over, pressed, disabled) and the button is one frame in size; PictureButton
// shows its whole image in every state. Clicks, focus and action events are gcn::Button's. Each button
// owns its image. Build and change them under GuiRoot::Lock() when not on the engine thread.

#include <guichan/graphics.hpp>
#include <guichan/widgets/button.hpp>

#include <string>

#include "kit/gui/skin_image.h"

class SkinButton : public gcn::Button {
 public:
  SkinButton();
  ~SkinButton() override;

  // Width = a quarter of the image's width, height = the image's. Throws when the file cannot be loaded.
  void setImage(const std::string& file);
  void draw(gcn::Graphics* graphics) override;

 private:
  // The frame shown now: 3 disabled, 2 pressed, 1 mouse over, 0 normal.
  int CurrentFrame() const;

  SkinImage image_;
};

class PictureButton : public gcn::Button {
 public:
  PictureButton();
  ~PictureButton() override;

  // The button takes the image's size. Throws when the file cannot be loaded.
  void setImage(const std::string& file);
  void draw(gcn::Graphics* graphics) override;

 private:
  SkinImage image_;
};
