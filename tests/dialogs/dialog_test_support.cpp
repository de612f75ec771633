/*
 * Builds the resources the dialog tests hand to the recording engine. DialogScript writes
 * resource-script lines that declare each name in kSprites as a Sprite and each name in
 * kAnimations as an 11-frame Animation, all on one texture "dialogtex" read from "dialogs.png".
 * ProvideDialogImages registers that picture at 128 x 16 and each file of kImages at its listed
 * size. The two work as a pair: the script names dialogs.png, so a caller that adds the script
 * must also call ProvideDialogImages, or the texture has no file behind it.
 */
#include "tests/dialogs/dialog_test_support.h"

#include <sstream>

#include "tests/support/fake_engine.h"

namespace {

// Sprite names the dialogs look up. Each becomes the same 8 x 8 rectangle at the texture's origin,
// so only the name matters, not the picture.
const char* const kSprites[] = {"ChartBg", "ScorllBt", "ScorllBar", "ContinueChallengekuang"};
// Animation names, declared with 11 frames each on the same 8 x 8 rectangle.
const char* const kAnimations[] = {"bestscorenum", "userranknum", "challtimesnum"};

// One image file the GUI loads by name, with the pixel size the recording engine reports for it.
struct Image {
  const char* file;
  int width, height;
};
// Windows about the size of the game's, buttons as strips of four frames, check boxes of two.
const Image kImages[] = {
    {"Raviv\\images\\gui\\ChartBgAlp.packet", 400, 300},
    {"Raviv\\images\\gui\\btSend.packet", 240, 28},
    {"Raviv\\images\\gui\\btClose.packet", 120, 30},
    {"Raviv\\images\\gui\\setDlg.packet", 360, 400},
    {"Raviv\\images\\gui\\setDlgCheck1.packet", 48, 24},
    {"Raviv\\images\\gui\\setDlgSlider.packet", 280, 12},
    {"Raviv\\images\\gui\\SetDlgPitch.packet", 280, 8},
    {"Raviv\\images\\gui\\setDlgThumb.packet", 16, 24},
    {"Raviv\\images\\gui\\BT_OK.packet", 480, 40},
    {"Raviv\\images\\gui\\BT_CANCLE.packet", 480, 40},
    {"Raviv\\images\\gui\\btUpload.packet", 640, 40},
    {"Raviv\\images\\gui\\uploaddlg.packet", 380, 140},
    {"Raviv\\images\\gui\\btBrow.packet", 280, 30},
    {"Raviv\\images\\cannonlv\\updatebg.packet", 460, 300},
    {"Raviv\\images\\cannon\\board.packet", 180, 120},
    {"Raviv\\images\\cannonlv\\Lv1.packet", 60, 30},
    {"Raviv\\images\\cannonlv\\Lv2.packet", 60, 30},
    {"Raviv\\images\\cannonlv\\Lv3.packet", 60, 30},
    {"Raviv\\images\\cannon\\gunlv_1.packet", 80, 100},
    {"Raviv\\images\\cannon\\gunlv_2.packet", 80, 100},
    {"Raviv\\images\\cannon\\gunlv_3.packet", 80, 100},
    {"Raviv\\images\\cannon\\gun1a_1.packet", 80, 100},
    {"Raviv\\images\\cannon\\gun1_2.packet", 80, 100},
    {"Raviv\\images\\cannon\\gun1_3.packet", 80, 100},
    {"Raviv\\images\\cannonlv\\btOk.packet", 400, 36},
    {"Raviv\\images\\cannonlv\\btCancel.packet", 400, 36},
    {"Raviv\\images\\cannonlv\\btUpLv.packet", 160, 40},
    {"Raviv\\images\\cannonlv\\btDownLv.packet", 160, 40},
    {"Raviv\\images\\ContinueChallengeDlg\\ContinueChallengekuangAlpa.packet", 700, 480},
    {"Raviv\\images\\ContinueChallengeDlg\\bt_ContinueChall.packet", 600, 46},
    {"Raviv\\images\\ContinueChallengeDlg\\bt_CancelChall.packet", 600, 46},
};

}  // namespace

std::string DialogScript() {
  std::ostringstream s;
  s << "Texture \"dialogtex\" { filename = \"dialogs.png\" }\n";
  for (const char* name : kSprites) s << "Sprite \"" << name << "\" { texture = \"dialogtex\" rect = 0, 0, 8, 8 }\n";
  for (const char* name : kAnimations)
    s << "Animation \"" << name << "\" { texture = \"dialogtex\" rect = 0, 0, 8, 8 frames = 11 }\n";
  return s.str();
}

void ProvideDialogImages(FakeEngine& engine) {
  // This is the texture DialogScript names; without it, no declared sprite or animation has a
  // picture.
  engine.AddImage("dialogs.png", 128, 16);
  // Each image is registered under the exact backslash name the dialogs ask for, so a path spelled
  // any other way finds no image.
  for (const Image& image : kImages) engine.AddImage(image.file, image.width, image.height);
}
