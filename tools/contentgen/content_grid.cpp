/*
 * Turns manifest text into the grid's items, plans a near-square layout for them, and draws one
 * tile plus one fitted picture per item. ReadGridItems feeds DrawGrid, and PlanGrid's column count
 * decides where each item lands.
 */
#include "tools/contentgen/content_grid.h"

#include <algorithm>
#include <sstream>

#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "kit/resources/resource_manager.h"

namespace {

// Builds an untextured flat-coloured quad. The corners run round the rectangle (top-left,
// top-right, bottom-right, bottom-left) so the quad covers it exactly.
void Tile(HGE* hge, float x1, float y1, float x2, float y2, uint32_t colour) {
  hgeQuad q{};
  const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
  for (int i = 0; i < 4; ++i) q.v[i] = {xs[i], ys[i], 0.5f, colour, 0, 0};
  q.tex = 0;
  q.blend = BLEND_DEFAULT;
  hge->Gfx_RenderQuad(&q);
}

}  // namespace

std::vector<GridItem> ReadGridItems(const std::string& manifestText) {
  std::vector<GridItem> items;
  std::istringstream lines(manifestText);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind, name;
    // Lines with fewer than two words are skipped. Words after the name are ignored, and kinds
    // other than the two below add nothing.
    if (!(words >> kind >> name)) continue;
    if (kind == "sprite") items.push_back({name, false});
    else if (kind == "animation") items.push_back({name, true});
  }
  return items;
}

GridLayout PlanGrid(size_t count, int cell, int maxWidth) {
  GridLayout layout;
  layout.cell = std::max(8, cell);
  int fit = std::max(1, maxWidth / layout.cell);
  int columns = 1;
  while (columns < fit && static_cast<size_t>(columns) * columns < count * 2) ++columns;
  layout.columns = columns;
  layout.rows = std::max<int>(1, static_cast<int>((count + columns - 1) / columns));
  return layout;
}

int DrawGrid(HGE* hge, ResourceManager& resources, const std::vector<GridItem>& items, const GridLayout& layout) {
  int drawn = 0;
  const float cell = static_cast<float>(layout.cell);
  for (size_t i = 0; i < items.size(); ++i) {
    float x = static_cast<float>(static_cast<int>(i) % layout.columns) * cell;
    float y = static_cast<float>(static_cast<int>(i) / layout.columns) * cell;
    // The one-pixel inset leaves a two-pixel gap between neighbouring tiles. The tile is drawn
    // even when the item turns out to be missing.
    Tile(hge, x + 1, y + 1, x + cell - 1, y + cell - 1, kGridTile);
    EngineSprite* sprite = nullptr;
    if (items[i].animation) {
      EngineAnimation* animation = resources.GetAnimation(items[i].name.c_str());
      // For example, an 8-frame animation shows frame 4.
      if (animation) animation->SetFrame(animation->GetFrames() / 2);
      sprite = animation;
    } else {
      sprite = resources.GetSprite(items[i].name.c_str());
    }
    if (!sprite) continue;
    ++drawn;
    float w = sprite->GetWidth(), h = sprite->GetHeight();
    // Fits the longer side into the cell less 6 pixels and never enlarges. For a 64 cell, a 116x80
    // sprite gets scale 0.5 and is drawn at 58x40 centred in the cell. The max with 1 keeps a
    // zero-sized sprite from dividing by zero.
    float scale = std::min(1.0f, (cell - 6) / std::max(1.0f, std::max(w, h)));
    float cx = x + cell * 0.5f, cy = y + cell * 0.5f;
    sprite->RenderStretch(cx - w * scale * 0.5f, cy - h * scale * 0.5f, cx + w * scale * 0.5f, cy + h * scale * 0.5f);
  }
  return drawn;
}
