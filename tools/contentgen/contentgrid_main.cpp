// contentgrid: draws every sprite and animation of the generated content into one frame and writes it
// to a PNG, through the real engine. Headless with SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy.
//   contentgrid <game folder> <picture.png> [--cell <pixels>]
// The cells follow the order of Raviv/manifest.txt, row by row; the names are listed on standard output.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kit/resources/resource_manager.h"
#include "platform/engine/reefcore.h"
#include "platform/engine/reefcore_capture.h"
#include "tools/contentgen/content_grid.h"

namespace {

// This never runs, because System_Start is not called; the single frame is drawn directly between
// Gfx_BeginScene and Gfx_EndScene.
bool NoFrame() { return true; }

}  // namespace

int main(int argc, char** argv) {
  std::string folder, picture;
  int cell = 96;
  bool usable = true;
  // "--cell" takes the next argument, and atoi turns a non-number into 0. A trailing "--cell" with
  // nothing after it is treated as a positional argument, and a third positional makes the call
  // unusable.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cell") == 0 && i + 1 < argc) cell = std::atoi(argv[++i]);
    else if (folder.empty()) folder = argv[i];
    else if (picture.empty()) picture = argv[i];
    else usable = false;
  }
  if (folder.empty() || picture.empty() || !usable) {
    std::fprintf(stderr, "usage: contentgrid <game folder> <picture.png> [--cell <pixels>]\n");
    return 2;
  }
  std::error_code ec;
  // The picture path is made absolute before chdir, so a relative name still points where the user
  // meant. If this fails, ec is ignored and the path is empty.
  std::string picturePath = std::filesystem::absolute(picture, ec).string();
  // After this the relative paths in the script and the manifest resolve from the game folder.
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "contentgrid: no folder %s\n", folder.c_str());
    return 1;
  }
  // A missing manifest leaves the text empty, and the run then ends at the empty-items check
  // below.
  std::ifstream manifest("Raviv/manifest.txt");
  std::stringstream text;
  text << manifest.rdbuf();
  std::vector<GridItem> items = ReadGridItems(text.str());
  if (items.empty()) {
    std::fprintf(stderr, "contentgrid: no sprites in Raviv/manifest.txt\n");
    return 1;
  }
  GridLayout layout = PlanGrid(items.size(), cell, 2048);

  HGE* hge = hgeCreate(HGE_VERSION);
  hge->System_SetState(HGE_LOGFILE, "contentgrid.log");
  hge->System_SetState(HGE_TITLE, "contentgrid");
  hge->System_SetState(HGE_WINDOWED, true);
  hge->System_SetState(HGE_USESOUND, false);
  hge->System_SetState(HGE_SCREENWIDTH, layout.Width());
  hge->System_SetState(HGE_SCREENHEIGHT, layout.Height());
  hge->System_SetState(HGE_PACKETFILES, true);
  hge->System_SetState(HGE_FRAMEFUNC, &NoFrame);
  if (!hge->System_Initiate()) {
    std::fprintf(stderr, "contentgrid: %s\n", hge->System_GetErrorMessage());
    hge->Release();
    return 1;
  }
  int drawn = 0;
  {
    ResourceManager resources("Raviv\\content.packet");
    Engine_CaptureFrame(picturePath.c_str(), 1);
    hge->Gfx_BeginScene();
    hge->Gfx_Clear(kGridBackground);
    drawn = DrawGrid(hge, resources, items, layout);
    hge->Gfx_EndScene();
  }
  hge->System_Shutdown();
  hge->Release();
  // Each line gives the item's row and column, i / columns and i % columns; with 8 columns, item
  // 10 prints as 1,2.
  for (size_t i = 0; i < items.size(); ++i)
    std::printf("%3zu,%-3zu %s %s\n", i / layout.columns, i % layout.columns,
                items[i].animation ? "animation" : "sprite", items[i].name.c_str());
  std::printf("contentgrid: %d of %zu drawn into %s (%d x %d cells of %d pixels)\n", drawn, items.size(),
              picturePath.c_str(), layout.columns, layout.rows, layout.cell);
  // The exit status is 0 only when every item listed in the manifest was drawn.
  return drawn == static_cast<int>(items.size()) ? 0 : 1;
}
