// The black/white list and penguin dialog: what OK sends for each choice, numbers read as the 32-bit
// run time reads them, empty fields, F5 for game masters only, and typing in its fields is no game key.

#include "dialogs/list_admin_dialog.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/case_name.h"

using namespace gamecmd;

namespace {

// Each test starts with the user's rights at kAdminRightsMask and the dialog built once under the
// GUI lock. Init is asserted, so a failed build stops the test before any field is touched.
class ListAdminDialogTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    hall->user.Rights = kAdminRightsMask;
    dialog = room->GetListAdminDialog();
    ASSERT_NE(dialog, nullptr);
    auto lock = GuiRoot::Lock();
    ASSERT_TRUE(dialog->Init());
  }
  // Sets all three fields at once. Count and probability default to empty, which is how the list
  // cases leave them.
  void Fill(const char* gameId, const char* count = "", const char* probability = "") {
    dialog->GameIdField()->setText(gameId);
    dialog->CountField()->setText(count);
    dialog->ProbabilityField()->setText(probability);
  }
  // Presses OK the way the GUI would, by handing the dialog an action event whose source is the OK
  // button.
  void Ok() { dialog->action(Click(dialog->OkButton())); }

  ListAdminDialog* dialog = nullptr;
};

TEST_F(ListAdminDialogTest, InitBuildsACaptionedWindowWithTheBlackListChosen) {
  ASSERT_NE(dialog->OkButton()->getParent(), nullptr);
  auto* window = static_cast<gcn::Window*>(dialog->OkButton()->getParent());
  EXPECT_EQ(window->getCaption(), "黑名单白名单设置");
  EXPECT_EQ(window->getWidth(), 400);
  EXPECT_TRUE(dialog->BlackRadio()->isSelected());
  EXPECT_FALSE(dialog->IsVisible());
  // The three list radios are one group, so choosing white must clear black.
  dialog->WhiteRadio()->setSelected(true);
  EXPECT_FALSE(dialog->BlackRadio()->isSelected()) << "one group";
}

// The radio index doubles as the expected Op. sentId is the 32-bit id the command should carry for
// the typed text.
struct ListCase {
  int choice;  // 0 black, 1 white, 2 remove
  const char* gameId;
  uint32_t sentId;
};

class ListAdminSendTest : public ListAdminDialogTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListAdminSendTest, OkSendsTheGameIdWithTheChosenList) {
  const ListCase c = GetParam();
  gcn::RadioButton* radios[] = {dialog->BlackRadio(), dialog->WhiteRadio(), dialog->RemoveRadio()};
  radios[c.choice]->setSelected(true);
  dialog->Show(true);
  Fill(c.gameId);
  Ok();
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(HideMouse(), 1);
  const SentCommand sent = OnlySent();
  EXPECT_EQ(sent.sub, kSubListAdmin);
  const ListAdminCommand command = RecordOf<ListAdminCommand>(sent);
  EXPECT_EQ(command.GameId, c.sentId);
  EXPECT_EQ(command.Op, c.choice);
}

// These cases trace the conversion. Leading digits are kept, so "123abc" gives 123. Leading spaces
// and a plus sign are skipped. Text with no digits gives 0. "-1" wraps to 0xFFFFFFFF. Any value
// past 4294967295 is held at 0xFFFFFFFF rather than wrapped.
INSTANTIATE_TEST_SUITE_P(Numbers, ListAdminSendTest,
                         ::testing::Values(ListCase{1, "123abc", 123}, ListCase{0, "  42", 42},
                                           ListCase{2, "+7", 7}, ListCase{0, "abc", 0},
                                           ListCase{0, "-1", 0xFFFFFFFFu},
                                           ListCase{0, "4294967295", 0xFFFFFFFFu},
                                           ListCase{1, "4294967296", 0xFFFFFFFFu},  // beyond 32 bits
                                           ListCase{2, "99999999999999999999999", 0xFFFFFFFFu}),
                         [](const ::testing::TestParamInfo<ListCase>& c) {
                           // The case name joins the list's name with the typed id.
                           const char* list = c.param.choice == 0 ? "black" : c.param.choice == 1 ? "white" : "remove";
                           return CaseNameOf(list, c.param.gameId);
                         });

// Count and probability are read as signed 32-bit numbers and sent as their bit patterns: "-1"
// arrives as 0xFFFFFFFF, and 10001 passes unchanged.
TEST_F(ListAdminDialogTest, PenguinSettingsSendIdCountAndProbabilityAsTyped) {
  dialog->PenguinRadio()->setSelected(true);
  Fill("42", "-1", "10001");
  Ok();
  const SentCommand sent = OnlySent();
  EXPECT_EQ(sent.sub, kSubPenguinSetting);
  const PenguinSettingCommand command = RecordOf<PenguinSettingCommand>(sent);
  EXPECT_EQ(command.GameId, 42u);
  EXPECT_EQ(command.CaptureCount, 0xFFFFFFFFu);
  EXPECT_EQ(command.CaptureProbability, 10001u) << "no range test";

  // Beyond the signed range the read saturates: 99999999999 becomes 0x7FFFFFFF, and -99999999999
  // becomes 0x80000000, the pattern of the smallest int.
  Fill("42", "99999999999", "-99999999999");
  Ok();
  const PenguinSettingCommand limits = RecordOf<PenguinSettingCommand>(OnlySent());
  EXPECT_EQ(limits.CaptureCount, 0x7FFFFFFFu) << "strtol stops at the signed 32-bit limit";
  EXPECT_EQ(limits.CaptureProbability, 0x80000000u);
}

// With the penguin radio, one empty field is enough to send nothing. With a list radio, an empty
// game id does the same. OK closes the dialog in both cases.
TEST_F(ListAdminDialogTest, AnEmptyFieldSendsNothingButStillCloses) {
  dialog->PenguinRadio()->setSelected(true);
  dialog->Show(true);
  Fill("42", "5", "");
  Ok();
  EXPECT_TRUE(hall->sent.empty());
  EXPECT_FALSE(dialog->IsVisible());
  dialog->BlackRadio()->setSelected(true);
  Fill("");
  Ok();
  EXPECT_TRUE(hall->sent.empty());
}

// Cancel hides the dialog without clearing it, so the typed id and the chosen radio are still
// there at the next Show.
TEST_F(ListAdminDialogTest, CancelSendsNothingAndTheFieldsStayForTheNextOpening) {
  dialog->WhiteRadio()->setSelected(true);
  Fill("77");
  dialog->Show(true);
  dialog->action(Click(dialog->CancelButton()));
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_TRUE(hall->sent.empty());
  dialog->Show(true);
  EXPECT_EQ(dialog->GameIdField()->getText(), "77");
  EXPECT_TRUE(dialog->WhiteRadio()->isSelected());
}

// F5 is only read inside a room frame. The second press comes in a fresh input frame, so the
// rights change is the only difference between the two tries.
TEST_F(ListAdminDialogTest, F5OpensItForAGameMasterOnly) {
  hall->user.Rights = 0;
  fake.PressKey(VK_F5);
  room->Frame(0.03f);
  EXPECT_FALSE(dialog->IsVisible());
  hall->user.Rights = kAdminRightsMask;
  fake.NextInputFrame();
  fake.PressKey(VK_F5);
  room->Frame(0.03f);
  EXPECT_TRUE(dialog->IsVisible());
}

// ArmShot readies a shot, then the mouse button is released and space is held, so any shot must
// come from space. While the game-id field holds the text focus, the frame sends nothing. Once the
// dialog is hidden, the same held space fires exactly once.
TEST_F(ListAdminDialogTest, TypingInItsFieldsIsNoGameKey) {
  ArmShot();
  fake.HoldKey(VK_LBUTTON, false);
  fake.HoldKey(VK_SPACE, true);
  dialog->Show(true);
  dialog->GameIdField()->requestFocus();
  ASSERT_TRUE(dialog->HasTextFocus());
  room->Frame(0.03f);
  EXPECT_EQ(Shots(), 0u) << "a space typed into the field";
  dialog->Show(false);
  room->Frame(0.03f);
  EXPECT_EQ(Shots(), 1u);
}

}  // namespace
