#pragma once
// The game master's black/white list and penguin capture settings, in Guichan's plain widgets: add a game
// id to the black or the white list or remove it from both, or set the penguin's capture probability (out
// of 10000) and capture count for a game id. The fields and the choice stay between openings.

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/textfield.hpp>

#include <memory>

#include "dialogs/dialog_frame.h"

class ListAdminDialog final : public DialogFrame {
 public:
  explicit ListAdminDialog(GameRoom* room);
  ~ListAdminDialog() override;

  bool Init();
  void Show(bool show);
  void action(const gcn::ActionEvent& event) override;
  // One of its fields has the keyboard: keys typed now are text, not game keys.
  bool HasTextFocus() const;

  gcn::RadioButton* BlackRadio() const { return blackRadio.get(); }
  gcn::RadioButton* WhiteRadio() const { return whiteRadio.get(); }
  gcn::RadioButton* RemoveRadio() const { return removeRadio.get(); }
  gcn::RadioButton* PenguinRadio() const { return penguinRadio.get(); }
  gcn::TextField* GameIdField() const { return gameIdField.get(); }
  gcn::TextField* ProbabilityField() const { return probabilityField.get(); }
  gcn::TextField* CountField() const { return countField.get(); }
  gcn::Button* OkButton() const { return okButton.get(); }
  gcn::Button* CancelButton() const { return cancelButton.get(); }

 private:
  void Submit();

  std::unique_ptr<gcn::RadioButton> blackRadio;
  std::unique_ptr<gcn::RadioButton> whiteRadio;
  std::unique_ptr<gcn::RadioButton> removeRadio;
  std::unique_ptr<gcn::RadioButton> penguinRadio;
  std::unique_ptr<gcn::Label> gameIdLabel;
  std::unique_ptr<gcn::TextField> gameIdField;
  std::unique_ptr<gcn::Label> probabilityLabel;
  std::unique_ptr<gcn::TextField> probabilityField;
  std::unique_ptr<gcn::Label> countLabel;
  std::unique_ptr<gcn::TextField> countField;
  std::unique_ptr<gcn::Button> okButton;
  std::unique_ptr<gcn::Button> cancelButton;
};
