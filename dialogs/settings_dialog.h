#pragma once
// The sound settings: background music and effects on or off, their volumes, and the own user's exit
// tip. OK applies the volumes to the engine at once, keeps them in the room and writes them to the
// settings file, which every scene start reads back. Its third button opens the music upload dialog.

#include <memory>

#include "dialogs/dialog_frame.h"
#include "kit/gui/skin_check_box.h"
#include "kit/gui/skin_slider.h"

class SettingsDialog final : public DialogFrame {
 public:
  explicit SettingsDialog(GameRoom* room);
  ~SettingsDialog() override;

  // Throws what the GUI throws for an image it cannot load.
  bool Init();
  // Opening from hidden loads the boxes and sliders from the room; the exit-tip box is loaded always.
  void Show(bool show);
  void action(const gcn::ActionEvent& event) override;

  SkinCheckBox* MusicBox() const { return musicBox.get(); }
  SkinCheckBox* SoundBox() const { return soundBox.get(); }
  SkinCheckBox* ExitTipBox() const { return exitTipBox.get(); }
  SkinSlider* MusicSlider() const { return musicSlider.get(); }
  SkinSlider* EffectSlider() const { return effectSlider.get(); }
  SkinButton* OkButton() const { return okButton.get(); }
  SkinButton* CancelButton() const { return cancelButton.get(); }
  SkinButton* UploadButton() const { return uploadButton.get(); }

  // The engine's volumes after Init, the last applied ones after each OK (0-100).
  int32_t musicVolume = 100;
  int32_t effectVolume = 100;

 private:
  void Apply();
  void WriteExitTip(const std::string& file);

  std::unique_ptr<SkinCheckBox> musicBox;
  std::unique_ptr<SkinCheckBox> soundBox;
  std::unique_ptr<SkinCheckBox> exitTipBox;
  std::unique_ptr<SkinSlider> musicSlider;
  std::unique_ptr<SkinSlider> effectSlider;
  std::unique_ptr<SkinButton> okButton;
  std::unique_ptr<SkinButton> cancelButton;
  std::unique_ptr<SkinButton> uploadButton;
};
