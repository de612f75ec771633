/*
 * Builds and runs the sound settings window. Init reads the engine's current volumes and lays out
 * three check boxes, two sliders and three buttons on a skinned window. Show fills those controls
 * from the values the room keeps, and action routes the three button clicks. OK runs Apply: it
 * turns the slider positions into 0-100 volumes, hands them to the engine, stores them in the room
 * and writes them under the "config" section of the settings file. The exit-tip flag is written
 * under a key made from the own user's id.
 */
#include "dialogs/settings_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/room/game_files.h"
#include "game/room/game_room.h"
#include "platform/win/winapi.h"

namespace {

// Every image is a Windows-style path to a packet file, handed to the skin widgets by name.
const char kBackground[] = "Raviv\\images\\gui\\setDlg.packet";
const char kCheckImage[] = "Raviv\\images\\gui\\setDlgCheck1.packet";
const char kTrack[] = "Raviv\\images\\gui\\setDlgSlider.packet";
const char kFill[] = "Raviv\\images\\gui\\SetDlgPitch.packet";
const char kMarker[] = "Raviv\\images\\gui\\setDlgThumb.packet";
const char kOkImage[] = "Raviv\\images\\gui\\BT_OK.packet";
const char kCancelImage[] = "Raviv\\images\\gui\\BT_CANCLE.packet";
const char kUploadImage[] = "Raviv\\images\\gui\\btUpload.packet";
// Apply and WriteExitTip write all of their values under this one section.
const char kSection[] = "config";

// A slider's value 0-1 as a volume 0-100, cut toward zero. A volume shown as volume x 0.01 comes back
// as itself (0.57 x 100 is just below 57 in binary).
int32_t VolumeOf(double value) { return static_cast<int32_t>(value * 100 + 1e-6); }

// Values above 100 are capped so the slider stops at its end: 57 gives 0.57, and 150 gives 1.0.
double SliderValueOf(int32_t volume) { return std::min(volume * 0.01, 1.0); }

// Each box starts ticked, and Show sets its real state. The window is given only a raw pointer, so
// the returned unique_ptr is what owns the box and must outlive the window's use of it.
std::unique_ptr<SkinCheckBox> MakeBox(gcn::Window* window, int x, int y) {
  auto box = std::make_unique<SkinCheckBox>();
  box->setImage(kCheckImage);
  box->setSelected(true);
  box->setPosition(x, y);
  window->add(box.get());
  return box;
}

// The value given here only lasts until Show loads the room's volume into the slider.
std::unique_ptr<SkinSlider> MakeSlider(gcn::Window* window, int x, int y, double value) {
  auto slider = std::make_unique<SkinSlider>();
  slider->setImages(kTrack, kFill, kMarker);
  slider->setPosition(x, y);
  slider->setValue(value);
  window->add(slider.get());
  return slider;
}

void WriteValue(const char* key, int32_t value, const std::string& file) {
  char text[16];
  // Sixteen bytes hold any 32-bit value as decimal text, which is at most 11 characters plus the
  // terminator.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  WritePrivateProfileStringA(kSection, key, text, file.c_str());
}

}  // namespace

SettingsDialog::SettingsDialog(GameRoom* owner) : DialogFrame(owner) {}

SettingsDialog::~SettingsDialog() = default;

bool SettingsDialog::Init() {
  if (window) return true;  // a second loading keeps the first one's window
  if (!GuiReady()) return false;
  musicVolume = engine->System_GetState(HGE_STREAMVOLUME);
  effectVolume = engine->System_GetState(HGE_FXVOLUME);
  // The window must exist before the helpers below run, because each of them adds its widget to
  // window.get().
  MakeSkinWindow(kBackground, true);
  musicBox = MakeBox(window.get(), 38, 106);
  soundBox = MakeBox(window.get(), 38, 172);
  exitTipBox = MakeBox(window.get(), 38, 301);
  // The music slider sits below the effect slider (y 206 against 140); both start values are
  // replaced by Show.
  musicSlider = MakeSlider(window.get(), 38, 206, 0.8);
  effectSlider = MakeSlider(window.get(), 38, 140, 1.0);
  okButton = MakeButton(kOkImage, 30, 340);
  cancelButton = MakeButton(kCancelImage, 205, 340);
  uploadButton = MakeButton(kUploadImage, 100, 250);
  AddHiddenToTop();
  return true;
}

void SettingsDialog::Show(bool show) {
  if (!window) return;
  // Reloading happens only on the change from hidden to shown, so showing an already visible
  // dialog keeps slider moves that were not applied.
  if (show && !IsVisible()) {
    musicBox->setSelected(room->musicOff == 0);
    soundBox->setSelected(room->effectsOff == 0);
    musicSlider->setValue(SliderValueOf(room->musicVolume));
    effectSlider->setValue(SliderValueOf(room->effectVolume));
  }
  ShowWindow(show);
  exitTipBox->setSelected(room->exitTipOff == 0);
}

void SettingsDialog::action(const gcn::ActionEvent& event) {
  const gcn::Widget* source = event.getSource();
  if (source == okButton.get()) {
    Apply();
  } else if (source == cancelButton.get()) {
    Close();
  } else if (source == uploadButton.get()) {
    Close();
    // This dialog is closed before the room opens the upload dialog.
    room->OpenMusicUploadDialog();
  }
}

void SettingsDialog::Apply() {
  // A slider at 0.57 gives VolumeOf(0.57) = 57.
  musicVolume = VolumeOf(musicSlider->getValue());
  effectVolume = VolumeOf(effectSlider->getValue());
  const bool music = musicBox->isSelected(), sound = soundBox->isSelected();
  // An unticked box sends 0 to the engine, but the slider's volume is still stored and written, so
  // ticking the box again brings that volume back.
  engine->System_SetState(HGE_STREAMVOLUME, music ? musicVolume : 0);
  engine->System_SetState(HGE_MUSVOLUME, music ? musicVolume : 0);
  engine->System_SetState(HGE_FXVOLUME, sound ? effectVolume : 0);
  // Keeps the engine's own cursor hidden, as the engine thread set it at start.
  engine->System_SetState(HGE_HIDEMOUSE, true);

  const std::string file = SettingsFile();
  // The stored flags are inverted: 0 means the sound is on.
  room->musicOff = music ? 0 : 1;
  WritePrivateProfileStringA(kSection, "back_music", music ? "0" : "1", file.c_str());
  room->effectsOff = sound ? 0 : 1;
  WritePrivateProfileStringA(kSection, "game_sound", sound ? "0" : "1", file.c_str());
  WriteValue("strstream_volume", musicVolume, file);
  WriteValue("streffect_volume", effectVolume, file);
  room->musicVolume = musicVolume;
  room->effectVolume = effectVolume;
  WriteExitTip(file);
  window->setVisible(false);
}

// Written only when the box changes the own user's setting between 0 and 1.
void SettingsDialog::WriteExitTip(const std::string& file) {
  HallChannel* channel = room->GetHallChannel();
  const UserRecord* own = channel ? channel->GetMyUserRecord() : nullptr;
  if (!own) return;
  const bool tipOn = exitTipBox->isSelected();
  int32_t next;
  // A stored flag other than 0 or 1 matches neither branch, so nothing is written for it.
  if (tipOn && room->exitTipOff == 1) {
    next = 0;
  } else if (!tipOn && room->exitTipOff == 0) {
    next = 1;
  } else {
    return;
  }
  char key[16];
  // The key is the own user's id as decimal text, so each user has a separate flag in the same
  // section.
  std::snprintf(key, sizeof key, "%d", static_cast<int>(own->UserId));
  WriteValue(key, next, file);
  room->exitTipOff = next;
}
