// The continue-challenge dialog: Continue asks for a new attempt while attempts are left and leaves the
// table without; Cancel leaves; the box and its numbers are drawn at their places.

#include <cstring>
#include <vector>

#include "dialogs/continue_challenge_dialog.h"
#include "tests/dialogs/dialog_fixture.h"

using namespace gamecmd;

namespace {

class ContinueChallengeDialogTest : public DialogFixture {
 protected:
  // Every test starts with 3 attempts allowed, with the dialog built under the GUI lock.
  void SetUp() override {
    DialogFixture::SetUp();
    dialog = room->GetContinueChallengeDialog();
    ASSERT_NE(dialog, nullptr);
    auto lock = GuiRoot::Lock();
    ASSERT_TRUE(dialog->Init());
    room->challengeAttempts = 3;
    seats.score[4] = 0;
  }
  void Press(gcn::Widget* button) { dialog->action(Click(button)); }

  ContinueChallengeDialog* dialog = nullptr;
};

TEST_F(ContinueChallengeDialogTest, ContinueAsksForAnotherAttemptEachTimeWhileAttemptsAreLeft) {
  dialog->Show(true);
  EXPECT_EQ(HideMouse(), 0);
  Press(dialog->ContinueButton());
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(HideMouse(), 1);
  EXPECT_EQ(OnlySent().sub, kSubContinueChallenge);
  Press(dialog->ContinueButton());
  EXPECT_EQ(OnlySent().sub, kSubContinueChallenge) << "pressed again before the answer";
  EXPECT_FALSE(room->exitRequested);
}

TEST_F(ContinueChallengeDialogTest, WithoutAttemptsLeftContinueLeavesTheTable) {
  // All 3 attempts are used, so Continue asks nothing of the server. It requests leaving the table
  // and keeps the dialog up.
  room->challengeAttemptsUsed = 3;
  dialog->Show(true);
  Press(dialog->ContinueButton());
  EXPECT_TRUE(room->exitRequested);
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_TRUE(hall->sent.empty());
  // Frame returns true once leaving has been requested.
  EXPECT_TRUE(room->Frame(0.03f)) << "the game ends at its next frame";
}

TEST_F(ContinueChallengeDialogTest, CancelLeavesTheTable) {
  dialog->Show(true);
  Press(dialog->CancelButton());
  EXPECT_TRUE(room->exitRequested);
  EXPECT_TRUE(hall->sent.empty());
}

TEST_F(ContinueChallengeDialogTest, ABestScoreOf0IsNotDrawnAScoreOf0Is) {
  room->bestScores[0] = 0;
  room->bestScores[1] = 0;
  room->bestScores[2] = 0;
  room->challengeScoreA = 0;
  room->matchRank = 0;
  room->challengeAttemptsUsed = 3;
  fake.ClearDrawing();
  dialog->Render(1, 1);
  // With every best score at 0 none is drawn. The four quads are the box plus one digit each for a
  // score of 0, rank 0 and 3 attempts used.
  EXPECT_EQ(fake.Quads().size(), 4u) << "the box and one digit each for score, rank and attempts";
  room->bestScores[1] = 25;
  fake.ClearDrawing();
  dialog->Render(1, 1);
  // A best score of 25 adds its two digits: 4 + 2 = 6 quads.
  EXPECT_EQ(fake.Quads().size(), 6u);
}

// An exchange result during a challenge hides the offer; without a challenge it stays.
TEST_F(ContinueChallengeDialogTest, AnExchangeResultDuringAChallengeHidesTheDialog) {
  room->gameCommandsAccepted = true;
  ExchangeResult r{};
  r.Chair = 2;
  r.ScoreDelta = 100;
  std::vector<uint8_t> bytes(sizeof r);
  // The record's bytes are copied into a buffer so they can be dispatched as a raw game command
  // payload.
  std::memcpy(bytes.data(), &r, sizeof r);
  // With 0 attempts there is no challenge, so the exchange result leaves the dialog shown.
  room->challengeAttempts = 0;
  dialog->Show(true);
  ASSERT_TRUE(room->DispatchGameCommand(kSubExchangeResult, bytes.data(), static_cast<uint16_t>(bytes.size())));
  EXPECT_TRUE(dialog->IsVisible());
  // With attempts allowed a challenge is running, and the same result hides the dialog and hides
  // the cursor again.
  room->challengeAttempts = 2;
  ASSERT_TRUE(room->DispatchGameCommand(kSubExchangeResult, bytes.data(), static_cast<uint16_t>(bytes.size())));
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(HideMouse(), 1);
}

}  // namespace
