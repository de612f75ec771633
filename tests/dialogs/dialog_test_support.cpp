#include "tests/dialogs/dialog_test_support.h"

#include <sstream>

#include "tests/support/fake_engine.h"

namespace {

const char* const kSprites[] = {"ChartBg", "ScorllBt", "ScorllBar"};

struct Image {
  const char* file;
  int width, height;
};
// Windows about the size of the game's, buttons as strips of four frames.
const Image kImages[] = {
    {"Raviv\\images\\gui\\ChartBgAlp.packet", 400, 300},
    {"Raviv\\images\\gui\\btSend.packet", 240, 28},
    {"Raviv\\images\\gui\\btClose.packet", 120, 30},
};

}  // namespace

std::string DialogScript() {
  std::ostringstream s;
  s << "Texture \"dialogtex\" { filename = \"dialogs.png\" }\n";
  for (const char* name : kSprites) s << "Sprite \"" << name << "\" { texture = \"dialogtex\" rect = 0, 0, 8, 8 }\n";
  return s.str();
}

void ProvideDialogImages(FakeEngine& engine) {
  engine.AddImage("dialogs.png", 16, 16);
  for (const Image& image : kImages) engine.AddImage(image.file, image.width, image.height);
}
