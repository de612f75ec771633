#pragma once
// Adds an mp3 of the player's own to the game's music: the chosen file is written next to itself in the
// game's ".packet" form, copied into the next of four custom-music slots below the game folder, the slot
// is recorded in the custom-music ini file, and the sound manager plays it at once. Nothing leaves the
// machine.

#include <guichan/widgets/label.hpp>

#include <memory>
#include <string>

#include "dialogs/dialog_frame.h"
#include "dialogs/upload_prompts.h"

class MusicUploadDialog final : public DialogFrame {
 public:
  static constexpr int kSlots = 4;

  MusicUploadDialog(GameRoom* room, std::unique_ptr<UploadPrompts> prompts);
  ~MusicUploadDialog() override;

  // Throws what the GUI throws for an image it cannot load.
  bool Init();
  // Either way the chosen file is forgotten and the hint shows again.
  void Show(bool show);
  void action(const gcn::ActionEvent& event) override;
  // Writes the ".packet" form next to the file (Windows-style path), installs it in the next slot and
  // records the slot; false when any of it fails.
  bool ConvertToPacket(const std::string& path);

  SkinButton* OkButton() const { return okButton.get(); }
  SkinButton* CancelButton() const { return cancelButton.get(); }
  SkinButton* BrowseButton() const { return browseButton.get(); }
  gcn::Label* PathLabel() const { return pathLabel.get(); }
  const std::string& ChosenPath() const { return chosenPath; }

 private:
  void Browse();
  void Upload();

  std::unique_ptr<UploadPrompts> prompts;
  std::unique_ptr<gcn::Label> pathLabel;
  std::unique_ptr<SkinButton> okButton;
  std::unique_ptr<SkinButton> cancelButton;
  std::unique_ptr<SkinButton> browseButton;
  std::string chosenPath;
};
