// The HUD's rules that reach the dialogs, run through Render with the dialogs set up on the recording
// engine: the bottom strip's cannon level button, no fire-attempt tips while the settings, upload or
// cannon level dialog is open, and the continue-challenge dialog offered on an empty seat.

#include <ostream>
#include <string>

#include "dialogs/cannon_level_dialog.h"
#include "dialogs/chat_window.h"
#include "dialogs/continue_challenge_dialog.h"
#include "dialogs/music_upload_dialog.h"
#include "dialogs/settings_dialog.h"
#include "kit/text/text_input_field.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/case_name.h"

namespace {

constexpr float kFieldX = 300, kFieldY = 300;  // the play field, outside every box

class HudDialogClicksTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    hall->user.Status = UserStatusPlaying;
    auto lock = GuiRoot::Lock();
    ASSERT_TRUE(room->GetSettingsDialog()->Init());
    ASSERT_TRUE(room->GetMusicUploadDialog()->Init());
    ASSERT_TRUE(room->GetCannonLevelDialog()->Init());
    ASSERT_TRUE(room->GetContinueChallengeDialog()->Init());
  }
  // One rendered frame `ms` after the last, with the mouse at (x, y) and the left button held or not.
  void Frame(uint64_t ms, float x, float y, bool left) {
    FakeNowMs() += ms;
    fake.SetMousePos(x, y);
    fake.HoldKey(HGEK_LBUTTON, left);
    room->Render(1, 1);
    fake.NextInputFrame();
  }
  // Opens one of the dialogs that stop the tips: 1 settings, 2 upload, 3 cannon level; 0 none.
  void OpenDialog(int which) {
    if (which == 1) room->GetSettingsDialog()->Show(true);
    if (which == 2) room->GetMusicUploadDialog()->Show(true);
    if (which == 3) room->GetCannonLevelDialog()->Show(true);
  }
};

struct ButtonPress {
  float x, y;
  bool opens;
};

std::ostream& operator<<(std::ostream& out, const ButtonPress& p) { return out << "(" << p.x << ", " << p.y << ")"; }

class CannonLevelButtonTest : public HudDialogClicksTest, public ::testing::WithParamInterface<ButtonPress> {};

// The button from (800, H - 35) to (877, H) at 1366 x 768: its top and left edges belong to it.
TEST_P(CannonLevelButtonTest, APressOnTheButtonOpensTheCannonLevelDialog) {
  const ButtonPress& press = GetParam();
  Frame(600, press.x, press.y, true);
  EXPECT_EQ(press.opens, room->GetCannonLevelDialog()->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(Table, CannonLevelButtonTest,
                         ::testing::Values(ButtonPress{800, 733, true}, ButtonPress{876.5f, 767, true},
                                           ButtonPress{838, 750, true}, ButtonPress{799.5f, 750, false},
                                           ButtonPress{877, 750, false}, ButtonPress{838, 732.5f, false}),
                         [](const ::testing::TestParamInfo<ButtonPress>& press) {
                           return CaseNameOf("at", press.param.x, press.param.y);
                         });

TEST_F(HudDialogClicksTest, ThePressOnTheButtonWhileTheDialogShowsKeepsTheChosenLevel) {
  room->cannonLevel = 1;
  Frame(600, 838, 750, true);
  CannonLevelDialog* dialog = room->GetCannonLevelDialog();
  ASSERT_TRUE(dialog->IsVisible());
  dialog->chosenLevel = 3;
  Frame(33, 838, 750, false);
  Frame(600, 838, 750, true);
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(3, dialog->chosenLevel);
}

class TipsUnderADialogTest : public HudDialogClicksTest, public ::testing::WithParamInterface<int> {};

// A fire attempt on the empty own seat raises the no-score tip only with none of the three dialogs
// open, and a press in the middle dismisses a tip only then.
TEST_P(TipsUnderADialogTest, NoFireAttemptTipWhileADialogIsOpen) {
  const int dialog = GetParam();
  OpenDialog(dialog);
  Frame(600, kFieldX, kFieldY, true);
  EXPECT_EQ(dialog == 0, room->noScoreTip);
  room->noScoreTip = false;
  room->lockRefusedTip = true;
  Frame(600, kCx, kCy, true);
  EXPECT_EQ(dialog != 0, room->lockRefusedTip);
}

std::string DialogName(const ::testing::TestParamInfo<int>& dialog) {
  const char* const names[] = {"None", "Settings", "Upload", "CannonLevel"};
  return names[dialog.param];
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TipsUnderADialogTest, ::testing::Values(0, 1, 2, 3), DialogName);

// A space typed into the chat's input line is text, not a fire attempt: it raises no tip, dismisses
// none and offers no challenge, as the frame fires no shot for it.
TEST_F(HudDialogClicksTest, ASpaceTypedIntoTheChatIsNoFireAttempt) {
  ChatWindow* chat = room->GetChatWindow();
  {
    auto lock = GuiRoot::Lock();
    ASSERT_TRUE(chat->Init());
  }
  chat->Show(true);
  ASSERT_TRUE(TextInputField::HasFocusedField());
  room->challengeAttempts = 3;
  fake.HoldKey(HGEK_SPACE, true);
  Frame(600, kFieldX, kFieldY, false);
  EXPECT_FALSE(room->noScoreTip);
  EXPECT_FALSE(room->GetContinueChallengeDialog()->IsVisible());
  room->lockRefusedTip = true;
  Frame(600, kCx, kCy, false);
  EXPECT_TRUE(room->lockRefusedTip);

  chat->Show(false);  // the field lets the focus go: space is a game key again
  Frame(600, kCx, kCy, false);
  EXPECT_FALSE(room->lockRefusedTip);
  EXPECT_TRUE(room->GetContinueChallengeDialog()->IsVisible());
}

struct ContinueCase {
  const char* what;
  int32_t attempts;
  int64_t score;
  bool lookon;
  int dialog;         // open before the press (see OpenDialog)
  uint64_t sinceMs;   // since the last handled HUD click
  bool left, space;
  bool offered;
};

std::ostream& operator<<(std::ostream& out, const ContinueCase& c) { return out << c.what; }

class ContinueTriggerTest : public HudDialogClicksTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueTriggerTest, AnEmptySeatInAChallengeOffersToGoOn) {
  const ContinueCase& c = GetParam();
  room->challengeAttempts = c.attempts;
  seats.score[4] = c.score;
  hall->lookon = c.lookon;
  OpenDialog(c.dialog);
  room->hudClickTime = static_cast<uint32_t>(room->GameClockMs());
  fake.HoldKey(HGEK_SPACE, c.space);
  Frame(c.sinceMs, kFieldX, kFieldY, c.left);
  EXPECT_EQ(c.offered, room->GetContinueChallengeDialog()->IsVisible()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContinueTriggerTest,
    ::testing::Values(ContinueCase{"a press on an empty seat", 3, 0, false, 0, 300, true, false, true},
                      ContinueCase{"space held", 3, 0, false, 0, 300, false, true, true},
                      ContinueCase{"a negative score", 1, -5, false, 0, 300, true, false, true},
                      ContinueCase{"with the settings open", 3, 0, false, 1, 300, true, false, true},
                      ContinueCase{"with the cannon level dialog open", 3, 0, false, 3, 300, true, false, true},
                      ContinueCase{"no challenge", 0, 0, false, 0, 300, true, false, false},
                      ContinueCase{"score left", 3, 1, false, 0, 300, true, false, false},
                      ContinueCase{"looking on", 3, 0, true, 0, 300, true, false, false},
                      ContinueCase{"within 300 ms of a click", 3, 0, false, 0, 299, true, false, false},
                      ContinueCase{"no press", 3, 0, false, 0, 300, false, false, false}),
    [](const ::testing::TestParamInfo<ContinueCase>& c) { return CaseName(c.param.what); });

}  // namespace
