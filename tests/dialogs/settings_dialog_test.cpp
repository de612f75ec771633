// The settings dialog on the recording engine and the ini stand-in: what it shows when opened, what OK
// applies to the engine, keeps in the room and writes to the settings file, and what Cancel and the
// upload button do; no shots while it is open.

#include <sys/stat.h>

#include <string>

#include "dialogs/music_upload_dialog.h"
#include "dialogs/settings_dialog.h"
#include "game/room/game_files.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

// The user id the room reports. The exit-tip setting is stored under this number in the settings
// file.
constexpr uint32_t kUserId = 4711;

class SettingsDialogTest : public DialogFixture {
 protected:
  // The stream and effect volumes are set to 40 and 60 before Init, which reads them. The upload
  // dialog is built as well, because the upload button opens it.
  void SetUp() override {
    DialogFixture::SetUp();
    hall->user.UserId = kUserId;
    ASSERT_EQ(0, mkdir("Raviv", 0700));
    fake.System_SetState(HGE_STREAMVOLUME, 40);
    fake.System_SetState(HGE_FXVOLUME, 60);
    settings = room->GetSettingsDialog();
    ASSERT_NE(settings, nullptr);
    auto lock = GuiRoot::Lock();
    ASSERT_TRUE(settings->Init());
    ASSERT_TRUE(room->GetMusicUploadDialog()->Init());
  }

  // The value of a key of the settings file; "-" when it is not there.
  static std::string Written(const char* key) {
    char value[64] = {};
    GetPrivateProfileStringA("config", key, "-", value, sizeof value, SettingsFile().c_str());
    return value;
  }
  int EngineVolume(hgeIntState state) { return fake.System_GetState(state); }
  void Ok() { settings->action(Click(settings->OkButton())); }

  SettingsDialog* settings = nullptr;
};

TEST_F(SettingsDialogTest, InitTakesTheEngineVolumesAndBuildsAMovableHiddenWindow) {
  EXPECT_EQ(settings->musicVolume, 40);
  EXPECT_EQ(settings->effectVolume, 60);
  EXPECT_FALSE(settings->IsVisible());
  // Init places the controls: the effect slider at 140, the music slider at 206 and the exit-tip
  // box at 301. These checks catch any change to that layout.
  EXPECT_EQ(settings->EffectSlider()->getY(), 140) << "the effect slider lies between the two boxes";
  EXPECT_EQ(settings->MusicSlider()->getY(), 206);
  EXPECT_EQ(settings->ExitTipBox()->getY(), 301);
}

// Show reads the room. musicOff 1 clears the music box, and effectsOff 0 ticks the sound box. A
// volume of 150 shows as a full slider (1.0), 35 shows as 0.35, and exitTipOff 1 clears the
// exit-tip box.
TEST_F(SettingsDialogTest, OpeningShowsTheRoomsSettingsAndTheCursor) {
  room->musicOff = 1;
  room->effectsOff = 0;
  room->musicVolume = 150;
  room->effectVolume = 35;
  room->exitTipOff = 1;
  settings->Show(true);
  EXPECT_TRUE(settings->IsVisible());
  EXPECT_EQ(HideMouse(), 0);
  EXPECT_FALSE(settings->MusicBox()->isSelected());
  EXPECT_TRUE(settings->SoundBox()->isSelected());
  EXPECT_DOUBLE_EQ(settings->MusicSlider()->getValue(), 1.0);
  EXPECT_DOUBLE_EQ(settings->EffectSlider()->getValue(), 0.35);
  EXPECT_FALSE(settings->ExitTipBox()->isSelected());
}

// Every volume comes back as itself: a slider showing 57 x 0.01 does not write 56.
TEST_F(SettingsDialogTest, OkWithoutAChangeKeepsEveryVolumeAsItWas) {
  // All 101 volumes must round-trip. The slider holds volume / 100, and OK must turn it back into
  // the same integer, so 57 shown as 0.57 must come back as 57.
  for (int volume = 0; volume <= 100; ++volume) {
    room->musicVolume = volume;
    room->effectVolume = 100 - volume;
    settings->Show(true);
    Ok();
    ASSERT_EQ(room->musicVolume, volume);
    ASSERT_EQ(room->effectVolume, 100 - volume);
    ASSERT_EQ(EngineVolume(HGE_STREAMVOLUME), volume);
    ASSERT_EQ(EngineVolume(HGE_FXVOLUME), 100 - volume);
    ASSERT_EQ(Written("strstream_volume"), std::to_string(volume));
  }
}

// A room volume of 150 shows as a full slider and is written as 100. A slider at 0.999 gives 99,
// because the value is cut toward zero, not rounded.
TEST_F(SettingsDialogTest, OkAppliesWritesAndClosesAVolumeAbove100BecomesIt) {
  room->musicVolume = 150;
  settings->Show(true);
  settings->EffectSlider()->setValue(0.999);
  Ok();
  EXPECT_FALSE(settings->IsVisible());
  EXPECT_EQ(HideMouse(), 1);
  EXPECT_EQ(Written("strstream_volume"), "100");
  EXPECT_EQ(Written("streffect_volume"), "99") << "cut toward zero";
  EXPECT_EQ(Written("back_music"), "0");
  EXPECT_EQ(Written("game_sound"), "0");
  EXPECT_EQ(EngineVolume(HGE_MUSVOLUME), 100);
  EXPECT_EQ(settings->musicVolume, 100);
  EXPECT_EQ(room->effectVolume, 99);
}

// Clearing the music box sets both the stream and music volumes in the engine to 0. The slider's
// 50 is still written to the file and kept in the room.
TEST_F(SettingsDialogTest, AClearedMusicBoxSilencesBothMusicVolumesButKeepsTheSlidersValue) {
  settings->Show(true);
  settings->MusicBox()->setSelected(false);
  settings->MusicSlider()->setValue(0.5);
  Ok();
  EXPECT_EQ(EngineVolume(HGE_STREAMVOLUME), 0);
  EXPECT_EQ(EngineVolume(HGE_MUSVOLUME), 0);
  EXPECT_EQ(EngineVolume(HGE_FXVOLUME), 100);
  EXPECT_EQ(Written("back_music"), "1");
  EXPECT_EQ(Written("strstream_volume"), "50");
  EXPECT_EQ(room->musicOff, 1);
  EXPECT_EQ(room->musicVolume, 50);
}

// OK with no change writes no key. Each real change writes 1 for off or 0 for on under the user
// id, and updates the room to match.
TEST_F(SettingsDialogTest, TheExitTipIsWrittenUnderTheOwnUserIdOnlyWhenItChanges) {
  const std::string key = std::to_string(kUserId);
  settings->Show(true);
  Ok();
  EXPECT_EQ(Written(key.c_str()), "-");

  settings->Show(true);
  settings->ExitTipBox()->setSelected(false);
  Ok();
  EXPECT_EQ(Written(key.c_str()), "1");
  EXPECT_EQ(room->exitTipOff, 1);

  settings->Show(true);
  EXPECT_FALSE(settings->ExitTipBox()->isSelected());
  settings->ExitTipBox()->setSelected(true);
  Ok();
  EXPECT_EQ(Written(key.c_str()), "0");
  EXPECT_EQ(room->exitTipOff, 0);
}

// A stored value of 2 shows as a cleared box, and OK leaves it alone whichever state the box is
// in. With hasUser false, a change to the box is neither written nor kept.
TEST_F(SettingsDialogTest, AnExitTipValueOtherThan0Or1IsNeverWritten) {
  const std::string key = std::to_string(kUserId);
  room->exitTipOff = 2;
  settings->Show(true);
  EXPECT_FALSE(settings->ExitTipBox()->isSelected());
  Ok();
  settings->Show(true);
  settings->ExitTipBox()->setSelected(true);
  Ok();
  EXPECT_EQ(Written(key.c_str()), "-");
  EXPECT_EQ(room->exitTipOff, 2);

  hall->hasUser = false;
  room->exitTipOff = 0;
  settings->Show(true);
  settings->ExitTipBox()->setSelected(false);
  Ok();
  EXPECT_EQ(room->exitTipOff, 0) << "no own record: the key is not written and the field stays";
}

// A second Show while the dialog is open keeps the edited music box and slider. It reloads only
// the exit-tip box from the room, where exitTipOff is still 0.
TEST_F(SettingsDialogTest, ShowingAnOpenDialogReloadsOnlyTheExitTipBox) {
  settings->Show(true);
  settings->MusicBox()->setSelected(false);
  settings->MusicSlider()->setValue(0.25);
  settings->ExitTipBox()->setSelected(false);
  settings->Show(true);
  EXPECT_FALSE(settings->MusicBox()->isSelected());
  EXPECT_DOUBLE_EQ(settings->MusicSlider()->getValue(), 0.25);
  EXPECT_TRUE(settings->ExitTipBox()->isSelected());
}

// Cancel leaves the key absent from the file, the room at its starting volume of 100 and the
// engine at the 40 set in SetUp.
TEST_F(SettingsDialogTest, CancelAppliesAndWritesNothing) {
  settings->Show(true);
  settings->MusicSlider()->setValue(0.1);
  settings->action(Click(settings->CancelButton()));
  EXPECT_FALSE(settings->IsVisible());
  EXPECT_EQ(HideMouse(), 1);
  EXPECT_EQ(Written("strstream_volume"), "-");
  EXPECT_EQ(room->musicVolume, 100);
  EXPECT_EQ(EngineVolume(HGE_STREAMVOLUME), 40);
}

// The upload button hands over: the settings dialog hides, the upload dialog shows, and the cursor
// stays visible.
TEST_F(SettingsDialogTest, TheUploadButtonClosesItAndOpensTheUploadDialog) {
  settings->Show(true);
  settings->action(Click(settings->UploadButton()));
  EXPECT_FALSE(settings->IsVisible());
  EXPECT_TRUE(room->GetMusicUploadDialog()->IsVisible());
  EXPECT_EQ(HideMouse(), 0);
}

TEST_F(SettingsDialogTest, F4OpensIt) {
  fake.PressKey(VK_F4);
  room->Frame(0.03f);
  EXPECT_TRUE(settings->IsVisible());
}

// ArmShot holds the left button over the own seat. No shot goes out while either dialog is open.
// Once the upload dialog is hidden, the next frame fires exactly once.
TEST_F(SettingsDialogTest, NoShotWhileItOrTheUploadDialogIsOpen) {
  ArmShot();
  settings->Show(true);
  room->Frame(0.03f);
  EXPECT_EQ(Shots(), 0u);
  settings->action(Click(settings->UploadButton()));
  room->Frame(0.03f);
  EXPECT_EQ(Shots(), 0u);
  room->GetMusicUploadDialog()->Show(false);
  room->Frame(0.03f);
  EXPECT_EQ(Shots(), 1u);
}

}  // namespace
