// The cannon level dialog: the proposal taken from the room when it opens, the level mark and cannon
// picture for each level and cannon size, the up and down limits, and what OK sends.

#include "dialogs/cannon_level_dialog.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/case_name.h"

using namespace gamecmd;

namespace {

class CannonLevelDialogTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    dialog = room->GetCannonLevelDialog();
    ASSERT_NE(dialog, nullptr);
    // The returned guard lives until the end of SetUp, so Init runs with the GUI root's lock held.
    auto lock = GuiRoot::Lock();
    ASSERT_TRUE(dialog->Init());
  }
  // The visible level mark (1-3) and the visible cannon picture: size 1-3, raised or plain; 0 when
  // none or more than one shows.
  int VisibleMark() {
    int shown = 0;
    for (int level = 1; level <= 3; ++level)
      if (dialog->LevelMark(level)->isVisible()) shown = shown ? -1 : level;
    return shown;
  }
  std::pair<int, bool> VisibleCannon() {
    std::pair<int, bool> shown{0, false};
    int count = 0;
    for (int size = 1; size <= 3; ++size) {
      // The comma expression stores the picture and counts it only when that picture is visible.
      if (dialog->RaisedCannon(size)->isVisible()) shown = {size, true}, ++count;
      if (dialog->PlainCannon(size)->isVisible()) shown = {size, false}, ++count;
    }
    // Two visible pictures, for example both size-2 pictures, give a count of 2 and so give {0,
    // false}, the same as none.
    return count == 1 ? shown : std::pair<int, bool>{0, false};
  }
  void Press(gcn::Widget* button) { dialog->action(Click(button)); }

  CannonLevelDialog* dialog = nullptr;
};

TEST_F(CannonLevelDialogTest, InitShowsLevel1WithTheSmallPlainCannon) {
  EXPECT_FALSE(dialog->IsVisible());
  // Only the window's container is made visible here, so the check sees the pictures that Init
  // left, not the ones Show would pick.
  dialog->OkButton()->getParent()->setVisible(true);  // the pictures as built, without a refresh
  EXPECT_EQ(VisibleMark(), 1);
  EXPECT_EQ(VisibleCannon(), std::make_pair(1, false));
}

// One case: the room's cannon type and level before Show, then the expected level mark and the
// expected picture as (size, raised).
struct Opening {
  int32_t cannonType;
  int32_t level;
  int mark;
  std::pair<int, bool> cannon;
};

class CannonPictureTest : public CannonLevelDialogTest, public ::testing::WithParamInterface<Opening> {};

TEST_P(CannonPictureTest, TheMarkFollowsTheLevelAndThePictureTheCannonsSize) {
  const Opening o = GetParam();
  room->cannonType = o.cannonType;
  room->cannonLevel = o.level;
  dialog->Show(true);
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(HideMouse(), 0);
  EXPECT_EQ(VisibleMark(), o.mark);
  EXPECT_EQ(VisibleCannon(), o.cannon);
}

// Level 1 shows the plain picture and any higher level shows the raised one. Type 5 maps to size 1
// and type 7 to size 3. For type 4 the size-1 picture from Init stays.
INSTANTIATE_TEST_SUITE_P(Openings, CannonPictureTest,
                         ::testing::Values(Opening{1, 1, 1, {1, false}}, Opening{2, 1, 1, {2, false}},
                                           Opening{3, 1, 1, {3, false}}, Opening{1, 2, 2, {1, true}},
                                           Opening{3, 3, 3, {3, true}}, Opening{2, 3, 3, {2, true}},
                                           Opening{5, 1, 1, {1, false}},  // the energy cannon by its size
                                           Opening{7, 2, 2, {3, true}},
                                           Opening{4, 3, 3, {1, false}},  // no size: the picture stays
                                           Opening{2, 9, 3, {2, true}}),  // a level beyond 3 is 3
                         [](const ::testing::TestParamInfo<Opening>& o) {
                           // Each (type, level) pair in the list is distinct, so the generated
                           // case names are distinct too, as gtest requires.
                           return CaseNameOf("cannon", o.param.cannonType, "level", o.param.level);
                         });

// Starting at level 2, the first Up reaches 3 and the second stays there. Of the four Downs from
// 3, the last two stay at 1.
TEST_F(CannonLevelDialogTest, UpStopsAt3AndDownAt1) {
  room->cannonType = 2;
  room->cannonLevel = 2;
  dialog->Show(true);
  Press(dialog->UpButton());
  Press(dialog->UpButton());
  EXPECT_EQ(dialog->chosenLevel, 3);
  EXPECT_EQ(VisibleMark(), 3);
  EXPECT_EQ(VisibleCannon(), std::make_pair(2, true)) << "levels 2 and 3 share the raised picture";
  for (int i = 0; i < 4; ++i) Press(dialog->DownButton());
  EXPECT_EQ(dialog->chosenLevel, 1);
  EXPECT_EQ(VisibleMark(), 1);
  EXPECT_EQ(VisibleCannon(), std::make_pair(2, false));
}

// The room's level here is 1. OK with the proposal unchanged sends nothing. Two Ups then propose
// 3, and OK sends that.
TEST_F(CannonLevelDialogTest, OkAsksForAChangedLevelOnlyAndCloses) {
  dialog->Show(true);
  Press(dialog->OkButton());
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(HideMouse(), 1);
  EXPECT_TRUE(hall->sent.empty());

  dialog->Show(true);
  Press(dialog->UpButton());
  Press(dialog->UpButton());
  Press(dialog->OkButton());
  // When nothing was sent, a default record makes the checks below fail instead of reading back()
  // from an empty vector.
  const SentCommand sent = hall->sent.empty() ? SentCommand{} : hall->sent.back();
  EXPECT_EQ(sent.sub, kSubCannonLevel);
  const CannonLevelCommand command = RecordOf<CannonLevelCommand>(sent);
  // Unary plus promotes each field to at least int, so a failure prints a number and not a
  // character.
  EXPECT_EQ(+command.Chair, 4);
  EXPECT_EQ(+command.Level, 3);
  EXPECT_EQ(room->cannonLevel, 1) << "the level changes with the server's answer";
}

TEST_F(CannonLevelDialogTest, CancelDiscardsTheProposal) {
  dialog->Show(true);
  Press(dialog->UpButton());
  Press(dialog->CancelButton());
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_TRUE(hall->sent.empty());
  dialog->Show(true);
  // Reopening takes the proposal from the room again, so the Up pressed before Cancel leaves no
  // trace.
  EXPECT_EQ(dialog->chosenLevel, 1);
}

}  // namespace
