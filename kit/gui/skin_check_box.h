#pragma once
// A check box drawn only from an image of two frames side by side: left not selected, right selected.
// No caption and no box. Toggling and action events are gcn::CheckBox's. Owns its image. Build and
// change it under GuiRoot::Lock() when not on the engine thread.

#include <guichan/graphics.hpp>
#include <guichan/widgets/checkbox.hpp>

#include <string>

#include "kit/gui/skin_image.h"

class SkinCheckBox : public gcn::CheckBox {
 public:
  SkinCheckBox();
  ~SkinCheckBox() override;

  // Width = half the image's width, height = the image's. Throws when the file cannot be loaded.
  virtual void setImage(const std::string& file);
  void draw(gcn::Graphics* graphics) override;

 private:
  SkinImage image_;
};
