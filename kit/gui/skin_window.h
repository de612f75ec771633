#pragma once
// A window drawn only from its background image, without title bar, frame or caption; its children use
// the whole window. A press on the window itself (not on a child) and a drag move it. Owns its image.
// Build it and add children under GuiRoot::Lock() when not on the engine thread.

#include <guichan/graphics.hpp>
#include <guichan/mouseevent.hpp>
#include <guichan/rectangle.hpp>
#include <guichan/widgets/window.hpp>

#include <string>

#include "kit/gui/skin_image.h"

class SkinWindow : public gcn::Window {
 public:
  SkinWindow();
  ~SkinWindow() override;

  void draw(gcn::Graphics* graphics) override;
  // (0, 0, width, height).
  gcn::Rectangle getChildrenArea() override;
  // The background's size; without one, the extent of the children (0 x 0 without children).
  void resizeToContent() override;
  // Keeps the window's size. Throws when the file cannot be loaded.
  virtual void setBackground(const std::string& file);

  void mousePressed(gcn::MouseEvent& mouseEvent) override;
  void mouseReleased(gcn::MouseEvent& mouseEvent) override;
  void mouseDragged(gcn::MouseEvent& mouseEvent) override;

 private:
  SkinImage background_;
};
