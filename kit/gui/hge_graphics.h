#pragma once
// Guichan's graphics over the engine. Clip areas become the engine's clipping, and every change of the
// clip area also resets the engine's transform, so widgets draw in screen pixels whatever transform the
// game left. Images are HGEImage objects; fills, points and lines are untextured quads and lines.

#include <guichan/color.hpp>
#include <guichan/graphics.hpp>
#include <guichan/rectangle.hpp>

#include <memory>

#include "kit/engine/engine_sprite.h"
#include "platform/engine/reefcore.h"

namespace gcn {

class HGEGraphics : public Graphics {
 public:
  HGEGraphics();
  ~HGEGraphics() override;
  HGEGraphics(const HGEGraphics&) = delete;
  HGEGraphics& operator=(const HGEGraphics&) = delete;

  // The whole screen is the first clip area of every drawing.
  void _beginDraw() override;
  void _endDraw() override;
  bool pushClipArea(Rectangle area) override;
  void popClipArea() override;

  using Graphics::drawImage;
  void drawImage(const Image* image, int srcX, int srcY, int dstX, int dstY, int width,
                 int height) override;
  void drawPoint(int x, int y) override;
  void drawLine(int x1, int y1, int x2, int y2) override;
  void drawRectangle(const Rectangle& rectangle) override;
  void fillRectangle(const Rectangle& rectangle) override;
  void setColor(const Color& color) override;
  const Color& getColor() const override;

 private:
  void ApplyClipArea();
  bool ClipIsEmpty() const;
  // A filled rectangle in screen pixels.
  void Fill(int x, int y, int width, int height);

  HGE* engine_;
  std::unique_ptr<EngineSprite> fill_;
  Color color_;
};

}  // namespace gcn
