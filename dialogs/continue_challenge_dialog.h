#pragma once
// Asked of a player whose score is used up during a challenge match: the challenge's three best scores,
// the player's score, rank and attempts left over a box in the middle of the screen. Continue asks the
// server for a new attempt (or, without attempts left, leaves); Cancel leaves the table.

#include <memory>

#include "dialogs/dialog_frame.h"
#include "kit/engine/engine_animation.h"

class ContinueChallengeDialog final : public DialogFrame {
 public:
  explicit ContinueChallengeDialog(GameRoom* room);
  ~ContinueChallengeDialog() override;

  // False when the box or a digit animation is missing. Throws what the GUI throws for an image it
  // cannot load.
  bool Init();
  void Show(bool show);
  // The box and the numbers in screen pixels; the scale factors are not used.
  bool Render(float sx, float sy);
  void action(const gcn::ActionEvent& event) override;

  SkinButton* ContinueButton() const { return continueButton.get(); }
  SkinButton* CancelButton() const { return cancelButton.get(); }

 private:
  std::unique_ptr<SkinButton> continueButton;
  std::unique_ptr<SkinButton> cancelButton;
  // Owned by the resource manager.
  EngineSprite* box = nullptr;
  EngineAnimation* bestDigits = nullptr;
  EngineAnimation* scoreDigits = nullptr;
  EngineAnimation* rankDigits = nullptr;
  EngineAnimation* attemptDigits = nullptr;
};
