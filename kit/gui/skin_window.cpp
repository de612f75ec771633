/*
 * Draws a window from its background image alone and lets it be dragged by pressing on its own
 * area. mousePressed records the grab point and mouseDragged moves the window by the distance from
 * it.
 */
#include "kit/gui/skin_window.h"

#include <algorithm>

SkinWindow::SkinWindow() { setFrameSize(0); }

SkinWindow::~SkinWindow() = default;

void SkinWindow::draw(gcn::Graphics* graphics) {
  if (background_) graphics->drawImage(background_.get(), 0, 0);
  drawChildren(graphics);
}

gcn::Rectangle SkinWindow::getChildrenArea() { return gcn::Rectangle(0, 0, getWidth(), getHeight()); }

void SkinWindow::resizeToContent() {
  if (background_) {
    setSize(background_->getWidth(), background_->getHeight());
    return;
  }
  int width = 0, height = 0;
  for (const gcn::Widget* child : mWidgets) {
    // Each child's right and bottom edges are measured from the window's origin.
    width = std::max(width, child->getX() + child->getWidth());
    height = std::max(height, child->getY() + child->getHeight());
  }
  setSize(width, height);
}

void SkinWindow::setBackground(const std::string& file) { background_ = LoadSkinImage(file); }

void SkinWindow::mousePressed(gcn::MouseEvent& mouseEvent) {
  // Presses on children are ignored, so child widgets keep their own clicks.
  if (mouseEvent.getSource() != this) return;
  if (getParent()) getParent()->moveToTop(this);
  mDragOffsetX = mouseEvent.getX();
  mDragOffsetY = mouseEvent.getY();
  mMoved = true;
}

void SkinWindow::mouseReleased(gcn::MouseEvent&) { mMoved = false; }

void SkinWindow::mouseDragged(gcn::MouseEvent& mouseEvent) {
  if (mouseEvent.isConsumed() || mouseEvent.getSource() != this) return;
  if (isMovable() && mMoved) {
    // The window moves so that the point first grabbed stays under the mouse.
    setPosition(getX() - mDragOffsetX + mouseEvent.getX(), getY() - mDragOffsetY + mouseEvent.getY());
  }
  // The drag is consumed even when the window cannot move, so it does not reach the widgets
  // beneath.
  mouseEvent.consume();
}
