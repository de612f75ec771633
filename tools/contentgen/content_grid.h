#pragma once
// A contact sheet of the content: every sprite and animation that a manifest names, drawn from the
// resource manager into the cells of one screen, each fitted into its cell on a dark tile. Animations
// show their middle frame, so that a frame strip laid out wrongly shows up.

#include <string>
#include <vector>

#include "platform/engine/reefcore.h"

class ResourceManager;

struct GridItem {
  std::string name;
  bool animation = false;
};

struct GridLayout {
  int columns = 1, rows = 1, cell = 64;
  int Width() const { return columns * cell; }
  int Height() const { return rows * cell; }
};

constexpr uint32_t kGridBackground = 0xFF102030;
constexpr uint32_t kGridTile = 0xFF203448;

// The sprites and animations among a manifest's "<kind> <name>" lines, in manifest order.
std::vector<GridItem> ReadGridItems(const std::string& manifestText);
// About twice as many columns as rows... within maxWidth pixels.
GridLayout PlanGrid(size_t count, int cell, int maxWidth);
// Draws the tiles and every item; call between Gfx_BeginScene and Gfx_EndScene. Returns how many items
// the resource manager gave.
int DrawGrid(HGE* hge, ResourceManager& resources, const std::vector<GridItem>& items, const GridLayout& layout);
