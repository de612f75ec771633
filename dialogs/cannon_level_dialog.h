#pragma once
// The own cannon level (barrels per shot, 1-3): a level mark and a picture of the cannon for the chosen
// level and the current cannon's size, up and down buttons, and OK, which asks the server for the new
// level (the level changes when the answer arrives).

#include <array>
#include <memory>

#include "dialogs/dialog_frame.h"

class CannonLevelDialog final : public DialogFrame {
 public:
  static constexpr int kLevels = 3;

  explicit CannonLevelDialog(GameRoom* room);
  ~CannonLevelDialog() override;

  // Throws what the GUI throws for an image it cannot load.
  bool Init();
  // Showing takes the room's level and cannon type as the proposal.
  void Show(bool show);
  // Shows the level mark and cannon picture of the proposal.
  void Refresh();
  void action(const gcn::ActionEvent& event) override;

  SkinButton* OkButton() const { return okButton.get(); }
  SkinButton* CancelButton() const { return cancelButton.get(); }
  SkinButton* UpButton() const { return upButton.get(); }
  SkinButton* DownButton() const { return downButton.get(); }
  PictureButton* LevelMark(int level) const { return levelMark[level - 1].get(); }
  PictureButton* RaisedCannon(int size) const { return raisedCannon[size - 1].get(); }
  PictureButton* PlainCannon(int size) const { return plainCannon[size - 1].get(); }

  int32_t chosenLevel = 1;  // 1-3
  int32_t cannonType = 1;   // the room's when the dialog was opened

 private:
  using Pictures = std::array<std::unique_ptr<PictureButton>, kLevels>;
  std::unique_ptr<PictureButton> MakePicture(const char* file, int x, int y, bool visible);

  std::unique_ptr<PictureButton> board;
  Pictures plainCannon;
  Pictures raisedCannon;
  Pictures levelMark;
  std::unique_ptr<SkinButton> okButton;
  std::unique_ptr<SkinButton> cancelButton;
  std::unique_ptr<SkinButton> upButton;
  std::unique_ptr<SkinButton> downButton;
};
