/*
 * Runs the dialog for choosing the cannon level. Init builds the window: a board, three level
 * marks, a raised and a plain cannon picture for each size, and four buttons. Show copies the
 * room's level, clamped to 1-3, and the room's cannon type into chosenLevel and cannonType. Up and
 * Down step chosenLevel within 1-3 and call Refresh, which picks the mark and the cannon picture
 * to show. OK sends chosenLevel to the room only when it differs from the room's level. Init must
 * run before Show; Refresh does nothing until the window exists.
 */
#include "dialogs/cannon_level_dialog.h"

#include <algorithm>

#include "game/room/game_room.h"

namespace {

const char kBackground[] = "Raviv\\images\\cannonlv\\updatebg.packet";
const char kBoard[] = "Raviv\\images\\cannon\\board.packet";
const char* const kLevelMarks[] = {"Raviv\\images\\cannonlv\\Lv1.packet", "Raviv\\images\\cannonlv\\Lv2.packet",
                                   "Raviv\\images\\cannonlv\\Lv3.packet"};

// An image file and its top-left place inside the window.
struct Picture {
  const char* file;
  int x, y;
};
// By cannon size 1-3.
const Picture kRaised[] = {{"Raviv\\images\\cannon\\gunlv_1.packet", 175, 83},
                           {"Raviv\\images\\cannon\\gunlv_2.packet", 175, 80},
                           {"Raviv\\images\\cannon\\gunlv_3.packet", 175, 80}};
const Picture kPlain[] = {{"Raviv\\images\\cannon\\gun1a_1.packet", 176, 82},
                          {"Raviv\\images\\cannon\\gun1_2.packet", 175, 80},
                          {"Raviv\\images\\cannon\\gun1_3.packet", 175, 80}};

// The cannon's size 1-3 (types 1-3, and 5-7 with the energy cannon); 0 for other types.
int SizeOf(int32_t cannonType) {
  // For example, type 2 gives size 2.
  if (cannonType >= 1 && cannonType <= 3) return cannonType;
  // For example, type 6 gives size 2, while type 4 gives 0.
  if (cannonType >= 5 && cannonType <= 7) return cannonType - 4;
  return 0;
}

}  // namespace

CannonLevelDialog::CannonLevelDialog(GameRoom* owner) : DialogFrame(owner) {}

CannonLevelDialog::~CannonLevelDialog() = default;

// Widgets go in in drawing order, the board at the back.
bool CannonLevelDialog::Init() {
  if (window) return true;  // a second loading keeps the first one's window
  if (!GuiReady()) return false;
  MakeSkinWindow(kBackground, true);
  board = MakePicture(kBoard, 135, 90, true);
  // Only level 1's mark starts visible, matching the initial chosenLevel of 1.
  for (int i = 0; i < kLevels; ++i) levelMark[i] = MakePicture(kLevelMarks[i], 170, 185, i == 0);
  for (int i = 0; i < kLevels; ++i) raisedCannon[i] = MakePicture(kRaised[i].file, kRaised[i].x, kRaised[i].y, false);
  // All raised pictures start hidden and only size 1's plain picture shows, so a window shown
  // before any Refresh still shows one cannon.
  for (int i = 0; i < kLevels; ++i) plainCannon[i] = MakePicture(kPlain[i].file, kPlain[i].x, kPlain[i].y, i == 0);
  okButton = MakeButton("Raviv\\images\\cannonlv\\btOk.packet", 125, 245);
  cancelButton = MakeButton("Raviv\\images\\cannonlv\\btCancel.packet", 248, 245);
  upButton = MakeButton("Raviv\\images\\cannonlv\\btUpLv.packet", 370, 125);
  downButton = MakeButton("Raviv\\images\\cannonlv\\btDownLv.packet", 45, 125);
  // The window joins the GUI top hidden; Show makes it visible.
  AddHiddenToTop();
  return true;
}

// The window must already exist because the picture is added to it. The window gets a plain
// pointer while the returned unique_ptr keeps ownership, so the member holding it must live as
// long as the window.
std::unique_ptr<PictureButton> CannonLevelDialog::MakePicture(const char* file, int x, int y, bool visible) {
  auto picture = std::make_unique<PictureButton>();
  picture->setImage(file);
  picture->setPosition(x, y);
  picture->setVisible(visible);
  window->add(picture.get());
  return picture;
}

void CannonLevelDialog::Show(bool show) {
  ShowWindow(show);
  if (!show) return;
  // Clamping turns a room level of 0 into 1 and a level of 5 into 3.
  chosenLevel = std::clamp(room->cannonLevel, 1, kLevels);
  cannonType = room->cannonType;
  Refresh();
}

void CannonLevelDialog::Refresh() {
  if (!window) return;
  // Level 1's mark also shows when chosenLevel is outside 2-3, so some mark always shows. With
  // chosenLevel 2 only mark 2 shows; with chosenLevel 0, set directly, mark 1 shows.
  for (int level = 1; level <= kLevels; ++level)
    levelMark[level - 1]->setVisible(level == chosenLevel || (level == 1 && (chosenLevel < 2 || chosenLevel > 3)));
  const int size = SizeOf(cannonType);
  // A cannon type without a size leaves the cannon pictures as they were.
  if (size == 0) return;
  // Level 1 shows the plain picture and levels 2-3 the raised one. For example, type 6 at level 3
  // shows only raisedCannon[1].
  const bool raised = chosenLevel > 1;
  for (int s = 1; s <= kLevels; ++s) {
    raisedCannon[s - 1]->setVisible(raised && s == size);
    plainCannon[s - 1]->setVisible(!raised && s == size);
  }
}

void CannonLevelDialog::action(const gcn::ActionEvent& event) {
  const gcn::Widget* source = event.getSource();
  if (source == okButton.get()) {
    engine->System_SetState(HGE_HIDEMOUSE, true);
    // The room's level is not changed here.
    if (chosenLevel != room->cannonLevel) room->SendCannonLevel(chosenLevel);
    // Unlike Close, the cursor is hidden before the window rather than after.
    window->setVisible(false);
  } else if (source == cancelButton.get()) {
    Close();
  } else if (source == upButton.get()) {
    // Up stops at kLevels and Down stops at 1, so chosenLevel stays in 1-3.
    chosenLevel = std::min(chosenLevel + 1, kLevels);
    Refresh();
  } else if (source == downButton.get()) {
    chosenLevel = std::max(chosenLevel - 1, 1);
    Refresh();
  }
}
