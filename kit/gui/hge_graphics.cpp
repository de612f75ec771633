/*
 * Implements Guichan drawing over the engine. Every push or pop of a clip area is passed on to the
 * engine's clipping and resets the engine's transform. Each drawing call shifts its coordinates by
 * the top clip area's offset. It draws nothing when there is no clip area or the clip area is
 * empty. Fills, points and straight lines all go through one untextured 1x1 sprite, stretched and
 * tinted with the current colour. Images reuse the sprite of their HGEImage.
 */
#include "kit/gui/hge_graphics.h"

#include <guichan/exception.hpp>

#include <algorithm>

#include "kit/gui/hge_image.h"

namespace gcn {

namespace {

uint32_t ToArgb(const Color& color) {
  // Channels are clamped before packing, so a red of 300 becomes 255 and a negative alpha becomes
  // 0.
  auto channel = [](int value) { return static_cast<uint32_t>(std::clamp(value, 0, 255)); };
  return (channel(color.a) << 24) | (channel(color.r) << 16) | (channel(color.g) << 8) |
         channel(color.b);
}

}  // namespace

HGEGraphics::HGEGraphics()
    : engine_(hgeCreate(HGE_VERSION)), fill_(new EngineSprite(0, 0, 0, 1, 1)) {
  // The fill sprite has no texture and is 1x1. Its colour must follow color_, which is why
  // setColor updates both.
  fill_->SetColor(ToArgb(color_));
}

HGEGraphics::~HGEGraphics() {
  // The sprite is destroyed while this object still holds its engine reference.
  fill_.reset();
  engine_->Release();
}

void HGEGraphics::_beginDraw() {
  // The screen-sized base clip area is popped again by _endDraw, which leaves the clip stack empty
  // between frames.
  pushClipArea(Rectangle(0, 0, engine_->System_GetState(HGE_SCREENWIDTH),
                         engine_->System_GetState(HGE_SCREENHEIGHT)));
}

void HGEGraphics::_endDraw() { popClipArea(); }

bool HGEGraphics::pushClipArea(Rectangle area) {
  // Guichan's own push intersects the area with the current one and keeps the stack. Only after
  // that can the engine's clipping be set from the new top.
  bool visible = Graphics::pushClipArea(area);
  ApplyClipArea();
  return visible;
}

void HGEGraphics::popClipArea() {
  Graphics::popClipArea();
  ApplyClipArea();
}

bool HGEGraphics::ClipIsEmpty() const {
  // An empty stack counts as empty too, so drawing outside _beginDraw and _endDraw does nothing.
  return mClipStack.empty() || mClipStack.top().width <= 0 || mClipStack.top().height <= 0;
}

void HGEGraphics::ApplyClipArea() {
  if (mClipStack.empty()) {
    // With no arguments the engine clips to the whole screen again.
    engine_->Gfx_SetClipping();
  } else if (ClipIsEmpty()) {
    // Nothing may be drawn, text of the fonts included: a pixel beside the screen.
    engine_->Gfx_SetClipping(-1, -1, 1, 1);
  } else {
    const ClipRectangle& top = mClipStack.top();
    engine_->Gfx_SetClipping(top.x, top.y, top.width, top.height);
  }
  // Resetting the transform here means widget drawing is never affected by scaling or rotation
  // that the game set.
  engine_->Gfx_SetTransform();
}

void HGEGraphics::drawImage(const Image* image, int srcX, int srcY, int dstX, int dstY, int width,
                            int height) {
  if (ClipIsEmpty()) return;
  const auto* hgeImage = dynamic_cast<const HGEImage*>(image);
  if (!hgeImage) throw GCN_EXCEPTION("Trying to draw an image of unknown format, must be an HGEImage.");
  const ClipRectangle& top = mClipStack.top();
  // The image's single sprite is shared by every drawing of that image, so its texture rectangle
  // has to be set again before each render.
  EngineSprite& sprite = hgeImage->Sprite();
  sprite.SetTextureRect(static_cast<float>(srcX), static_cast<float>(srcY),
                        static_cast<float>(width), static_cast<float>(height));
  sprite.Render(static_cast<float>(dstX + top.xOffset), static_cast<float>(dstY + top.yOffset));
}

void HGEGraphics::Fill(int x, int y, int width, int height) {
  // Empty or negative sizes are skipped. drawRectangle relies on this for its side edges when the
  // height is 1 or 2.
  if (width <= 0 || height <= 0) return;
  // RenderStretch takes two corners, not a size. A 3x2 fill at (10, 4) therefore spans (10, 4) to
  // (13, 6).
  fill_->RenderStretch(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                       static_cast<float>(y + height));
}

void HGEGraphics::drawPoint(int x, int y) {
  if (ClipIsEmpty()) return;
  const ClipRectangle& top = mClipStack.top();
  Fill(x + top.xOffset, y + top.yOffset, 1, 1);
}

void HGEGraphics::drawLine(int x1, int y1, int x2, int y2) {
  if (ClipIsEmpty()) return;
  const ClipRectangle& top = mClipStack.top();
  x1 += top.xOffset;
  x2 += top.xOffset;
  y1 += top.yOffset;
  y2 += top.yOffset;
  // Straight lines cover both end pixels, as Guichan draws them.
  if (y1 == y2) {
    // From (2, 5) to (6, 5) this fills 5 pixels, starting at x = 2.
    Fill(std::min(x1, x2), y1, std::abs(x2 - x1) + 1, 1);
  } else if (x1 == x2) {
    Fill(x1, std::min(y1, y2), 1, std::abs(y2 - y1) + 1);
  } else {
    // Diagonal lines are drawn through pixel centres in the stored colour, not with the fill
    // sprite.
    engine_->Gfx_RenderLine(x1 + 0.5f, y1 + 0.5f, x2 + 0.5f, y2 + 0.5f, ToArgb(color_));
  }
}

void HGEGraphics::drawRectangle(const Rectangle& rectangle) {
  if (ClipIsEmpty() || rectangle.width <= 0 || rectangle.height <= 0) return;
  const ClipRectangle& top = mClipStack.top();
  int x = rectangle.x + top.xOffset, y = rectangle.y + top.yOffset;
  int w = rectangle.width, h = rectangle.height;
  // Top and bottom rows cover the full width, and the sides fill only the h - 2 rows between them.
  // A 4x3 rectangle therefore gets two 4x1 rows and two 1x1 sides, so no pixel is drawn twice.
  Fill(x, y, w, 1);
  Fill(x, y + h - 1, w, 1);
  Fill(x, y + 1, 1, h - 2);
  Fill(x + w - 1, y + 1, 1, h - 2);
}

void HGEGraphics::fillRectangle(const Rectangle& rectangle) {
  if (ClipIsEmpty()) return;
  const ClipRectangle& top = mClipStack.top();
  // A non-positive width or height is ignored by Fill.
  Fill(rectangle.x + top.xOffset, rectangle.y + top.yOffset, rectangle.width, rectangle.height);
}

void HGEGraphics::setColor(const Color& color) {
  color_ = color;
  fill_->SetColor(ToArgb(color));
}

const Color& HGEGraphics::getColor() const { return color_; }

}  // namespace gcn
