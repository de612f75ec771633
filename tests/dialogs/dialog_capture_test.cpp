// Every dialog as the game shows it: the real engine, headless at 1366 x 768, the generated content, the
// dialogs built by the room and drawn by their own Render and by the GUI. Each frame is compared with
// the window's place (its picture inside, the cleared screen outside) and written as a PNG into
// $DIALOG_CAPTURE_DIR when that is set.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/cannon_level_dialog.h"
#include "dialogs/chat_window.h"
#include "dialogs/continue_challenge_dialog.h"
#include "dialogs/list_admin_dialog.h"
#include "dialogs/music_upload_dialog.h"
#include "dialogs/settings_dialog.h"
#include "kit/gui/gui_root.h"
#include "kit/resources/resource_manager.h"
#include "platform/engine/engine_host.h"
#include "platform/win/win_engine_host.h"
#include "tests/game_room/room_fixture.h"
#include "tests/kit_gui/headless_screen.h"

namespace {

constexpr int kWidth = 1366, kHeight = 768;

class CaptureRoom : public TestRoom {
 public:
  using TestRoom::TestRoom;
  bool LoadResources() {
    resourceManager = std::make_unique<ResourceManager>();
    return resourceManager->ChangeScript("Raviv\\content.packet");
  }
};

class DialogCaptureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Engine_SetHost(WinEngineHost()); }

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(screen.Start(&error)) << error;
    ASSERT_TRUE(GuiRoot::Instance()->Init(kWidth, kHeight));
    auto channel = std::make_unique<RecordingHall>();
    hall = channel.get();
    room = std::make_unique<CaptureRoom>(std::move(channel));
    ASSERT_TRUE(room->LoadResources());
  }
  void TearDown() override {
    room.reset();
    GuiRoot::DestroyInstance();
  }

  // The dialog's window built as the loading builds it.
  template <class Dialog>
  static bool Built(Dialog* dialog) {
    auto lock = GuiRoot::Lock();
    return dialog && dialog->Init();
  }
  // Draws the dialog's own part and the GUI; writes <name>.png when captures are asked for.
  void Capture(const char* name, const std::function<void()>& own) {
    const char* folder = getenv("DIALOG_CAPTURE_DIR");
    const std::string path = folder ? std::string(folder) + "/" + name + ".png" : "";
    ASSERT_TRUE(screen.Frame(
        [&] {
          screen.Engine()->Gfx_Clear(kBackdrop);
          own();
          GuiRoot::Instance()->Draw();
        },
        folder ? path.c_str() : nullptr));
  }
  // Share of the pixels of the rectangle that differ from the cleared screen.
  double Covered(int x, int y, int w, int h) const {
    int covered = 0;
    for (int row = y; row < y + h; ++row)
      for (int col = x; col < x + w; ++col) covered += (screen.Pixel(col, row) & 0xFFFFFF) != (kBackdrop & 0xFFFFFF);
    return static_cast<double>(covered) / (w * h);
  }
  void ExpectWindowShown(const gcn::Widget* window) {
    ASSERT_NE(window, nullptr);
    const int x = window->getX(), y = window->getY(), w = window->getWidth(), h = window->getHeight();
    EXPECT_EQ(x, (kWidth - w) / 2);
    EXPECT_GT(Covered(x + w / 4, y + h / 4, w / 2, h / 2), 0.9) << "the window's picture";
    EXPECT_EQ(Covered(0, 0, 40, 40), 0.0) << "the screen outside";
  }

  static constexpr uint32_t kBackdrop = 0xFF103050;
  HeadlessScreen screen{kWidth, kHeight, "dialogs"};
  RecordingHall* hall = nullptr;
  std::unique_ptr<CaptureRoom> room;
};

TEST_F(DialogCaptureTest, ChatWindow) {
  ChatWindow* chat = room->GetChatWindow();
  ASSERT_TRUE(Built(chat));
  chat->Show(true);
  for (int i = 1; i <= 14; ++i) chat->AddLine("玩家" + std::to_string(i) + ":大家好 hello " + std::to_string(i));
  Capture("chat_window", [&] { chat->Render(1, 1); });
  ExpectWindowShown(chat->SendButton()->getParent());
  EXPECT_EQ(chat->topLine, 3) << "the newest eleven lines";
  chat->Show(false);
}

TEST_F(DialogCaptureTest, SettingsDialog) {
  SettingsDialog* settings = room->GetSettingsDialog();
  ASSERT_TRUE(Built(settings));
  room->musicVolume = 60;
  room->effectsOff = 1;
  settings->Show(true);
  Capture("settings_dialog", [] {});
  ExpectWindowShown(settings->OkButton()->getParent());
}

TEST_F(DialogCaptureTest, MusicUploadDialog) {
  MusicUploadDialog* upload = room->GetMusicUploadDialog();
  ASSERT_TRUE(Built(upload));
  upload->Show(true);
  Capture("music_upload_dialog", [] {});
  ExpectWindowShown(upload->OkButton()->getParent());
}

TEST_F(DialogCaptureTest, CannonLevelDialog) {
  CannonLevelDialog* dialog = room->GetCannonLevelDialog();
  ASSERT_TRUE(Built(dialog));
  room->cannonType = 2;
  room->cannonLevel = 3;
  dialog->Show(true);
  Capture("cannon_level_dialog", [] {});
  ExpectWindowShown(dialog->OkButton()->getParent());
}

// Each cannon picture ends above the level mark below it: the mark's pixels are the same with the
// cannon shown and hidden, for every cannon size and level.
TEST_F(DialogCaptureTest, TheCannonLevelDialogsCannonLeavesItsLevelMarkWhole) {
  CannonLevelDialog* dialog = room->GetCannonLevelDialog();
  ASSERT_TRUE(Built(dialog));
  auto markPixels = [&](const gcn::Widget* mark) {
    int x = 0, y = 0;
    mark->getAbsolutePosition(x, y);
    std::vector<uint32_t> pixels;
    for (int row = y; row < y + mark->getHeight(); ++row)
      for (int col = x; col < x + mark->getWidth(); ++col) pixels.push_back(screen.Pixel(col, row));
    return pixels;
  };
  for (int size = 1; size <= 3; ++size) {
    for (int level = 1; level <= 3; ++level) {
      room->cannonType = size;
      room->cannonLevel = level;
      dialog->Show(true);
      PictureButton* cannon = level > 1 ? dialog->RaisedCannon(size) : dialog->PlainCannon(size);
      ASSERT_TRUE(cannon->isVisible());
      const std::string name = "cannon_level_" + std::to_string(size) + "_" + std::to_string(level);
      Capture(name.c_str(), [] {});
      const std::vector<uint32_t> withCannon = markPixels(dialog->LevelMark(level));
      cannon->setVisible(false);
      Capture((name + "_no_cannon").c_str(), [] {});
      EXPECT_EQ(withCannon, markPixels(dialog->LevelMark(level))) << "size " << size << ", level " << level;
      dialog->Show(false);
    }
  }
}

TEST_F(DialogCaptureTest, ListAdminDialog) {
  ListAdminDialog* dialog = room->GetListAdminDialog();
  ASSERT_TRUE(Built(dialog));
  dialog->GameIdField()->setText("10086");
  dialog->Show(true);
  Capture("list_admin_dialog", [] {});
  ExpectWindowShown(dialog->OkButton()->getParent());
}

TEST_F(DialogCaptureTest, ContinueChallengeDialog) {
  ContinueChallengeDialog* dialog = room->GetContinueChallengeDialog();
  ASSERT_TRUE(Built(dialog));
  room->bestScores[0] = 98765;
  room->bestScores[1] = 4321;
  room->bestScores[2] = 0;
  room->challengeScoreA = 1200;
  room->matchRank = 7;
  room->challengeAttempts = 3;
  room->challengeAttemptsUsed = 1;
  dialog->Show(true);
  Capture("continue_challenge_dialog", [&] { dialog->Render(1, 1); });
  ExpectWindowShown(dialog->ContinueButton()->getParent());
}

}  // namespace
