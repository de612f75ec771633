/*
 * Draws the dialog offered when a challenge score runs out and handles its two buttons. Init
 * fetches the box sprite and four digit animations, with the best scores and the player's score
 * sharing one, then builds the skinned window with Continue and Cancel. Render draws the box at
 * the screen centre and the room's numbers at offsets from the box's top-left corner. Continue
 * asks the room for a new attempt only while attempts remain; otherwise it flags the room to exit,
 * as Cancel does.
 */
#include "dialogs/continue_challenge_dialog.h"

#include "game/room/game_room.h"
#include "kit/resources/resource_manager.h"
#include "panels/digit_drawer.h"

namespace {

const char kBackground[] = "Raviv\\images\\ContinueChallengeDlg\\ContinueChallengekuangAlpa.packet";
const char kContinueImage[] = "Raviv\\images\\ContinueChallengeDlg\\bt_ContinueChall.packet";
const char kCancelImage[] = "Raviv\\images\\ContinueChallengeDlg\\bt_CancelChall.packet";

// Places of the numbers from the box's top-left corner, screen pixels.
constexpr float kBestX[] = {150, 330, 510};
// All three best scores sit on one row, with their x taken from kBestX.
constexpr float kBestY = 145;
constexpr float kScoreX = 245, kScoreY = 210;
constexpr float kRankX = 175, kRankY = 278;
constexpr float kAttemptsX = 252, kAttemptsY = 338;

// Fixes the remaining DrawNumber arguments so every number here is drawn the same way.
void Draw(EngineAnimation* digits, int32_t value, float x, float y) {
  DrawNumber(digits, value, x, y, 0, 1.0f, 1.0f, false);
}

}  // namespace

ContinueChallengeDialog::ContinueChallengeDialog(GameRoom* owner) : DialogFrame(owner) {}

ContinueChallengeDialog::~ContinueChallengeDialog() = default;

bool ContinueChallengeDialog::Init() {
  if (window) return true;  // a second loading keeps the first one's window
  ResourceManager* rm = room->GetResourceManager();
  if (!rm || !GuiReady()) return false;
  // Returning false before the window is made lets a later Init try again.
  if (!(box = rm->GetSprite("ContinueChallengekuang")) || !(bestDigits = rm->GetAnimation("bestscorenum")) ||
      !(scoreDigits = rm->GetAnimation("bestscorenum")) || !(rankDigits = rm->GetAnimation("userranknum")) ||
      !(attemptDigits = rm->GetAnimation("challtimesnum")))
    return false;
  MakeSkinWindow(kBackground, false);
  continueButton = MakeButton(kContinueImage, 440, 400);
  cancelButton = MakeButton(kCancelImage, 100, 400);
  AddHiddenToTop();
  return true;
}

void ContinueChallengeDialog::Show(bool show) { ShowWindow(show); }

bool ContinueChallengeDialog::Render(float, float) {
  if (!box) return false;
  const float w = engine->System_GetState(HGE_SCREENWIDTH), h = engine->System_GetState(HGE_SCREENHEIGHT);
  const int boxW = static_cast<int>(box->GetWidth()), boxH = static_cast<int>(box->GetHeight());
  // The corner is truncated to whole pixels. On an 800-pixel screen with a 321-pixel box, (800 -
  // 321) * 0.5 = 239.5 gives x0 = 239.
  const float x0 = static_cast<float>(static_cast<int>((w - boxW) * 0.5f));
  const float y0 = static_cast<float>(static_cast<int>((h - boxH) * 0.5f));
  box->RenderEx(w * 0.5f, h * 0.5f, 0, 1.0f, 1.0f);
  for (int i = 0; i < 3; ++i)
    if (room->bestScores[i] > 0) Draw(bestDigits, room->bestScores[i], x0 + kBestX[i], y0 + kBestY);
  Draw(scoreDigits, room->challengeScoreA, x0 + kScoreX, y0 + kScoreY);
  Draw(rankDigits, room->matchRank, x0 + kRankX, y0 + kRankY);
  // Attempts left are the total minus those used. For example, 5 and 3 show 2.
  Draw(attemptDigits, room->challengeAttempts - room->challengeAttemptsUsed, x0 + kAttemptsX, y0 + kAttemptsY);
  return false;
}

void ContinueChallengeDialog::action(const gcn::ActionEvent& event) {
  const gcn::Widget* source = event.getSource();
  if (source == continueButton.get()) {
    // With no attempts left, Continue acts like Cancel.
    if (room->challengeAttempts - room->challengeAttemptsUsed > 0) {
      room->SendContinueChallenge();
      Close();
    } else {
      room->exitRequested = true;
    }
  } else if (source == cancelButton.get()) {
    room->exitRequested = true;
  }
}
