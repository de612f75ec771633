#pragma once
// A room over a recording hall with the dialogs' resources on the recording engine, a real window for
// the engine window, the GUI root set up and the game folder's ini files in a folder of the test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kit/gui/gui_root.h"
#include "kit/resources/resource_manager.h"
#include "platform/win/path_map.h"
#include "platform/win/winapi.h"
#include "tests/dialogs/dialog_test_support.h"
#include "tests/game_room/room_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_engine.h"
#include "tests/support/test_window.h"

class DialogRoom : public TestRoom {
 public:
  using TestRoom::TestRoom;
  void LoadResources() {
    resourceManager = std::make_unique<ResourceManager>();
    resourceManager->ChangeScript("Raviv\\content.packet");
  }
};

// The recording engine made ready for the dialogs at 1366 x 768: the engine window, the Song face file,
// the GUI root, the resource script of DialogScript and the dialogs' images. False when the GUI root
// cannot start.
inline bool PrepareDialogEngine(FakeEngine& fake) {
  fake.Reset();
  fake.SetWindow(TestEngineWindow());
  fake.SetScreenSize(1366, 768);
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, sizeof windows);
  const std::string fontFile = std::string(windows) + "\\fonts\\SIMSUN.TTC";
  fake.AddFile(fontFile, ReadWholeFile(ResolveWindowsPath(fontFile)));
  if (!GuiRoot::Instance()->Init(1366, 768)) return false;
  fake.AddFile("Raviv\\content.packet", DialogScript());
  ProvideDialogImages(fake);
  return true;
}

class DialogFixture : public ::testing::Test {
 protected:
  static constexpr float kCx = 683, kCy = 384;  // the centre of a 1366 x 768 screen

  void SetUp() override {
    ASSERT_EQ(0, chdir(folder.Path().c_str()));
    ASSERT_TRUE(PrepareDialogEngine(fake));
    auto channel = std::make_unique<RecordingHall>();
    hall = channel.get();
    room = std::make_unique<DialogRoom>(std::move(channel));
    room->LoadResources();
    room->UseSeats(&seats);
    FakeNowMs() = 100000;
    SetMillisecondClockForTesting(&FakeClock);
  }
  void TearDown() override {
    SetMillisecondClockForTesting(nullptr);
    room.reset();
    GuiRoot::DestroyInstance();
    ASSERT_EQ(0, chdir(previousFolder.c_str()));
  }

  // The last value the code gave the engine's cursor state; -1 when it set none.
  int HideMouse() {
    int value = -1;
    for (const auto& set : fake.StateSets())
      if (set.kind == FakeEngine::StateKind::Bool && set.state == HGE_HIDEMOUSE) value = set.boolValue;
    return value;
  }
  static gcn::ActionEvent Click(gcn::Widget* source) { return gcn::ActionEvent(source, ""); }

  // All a shot of the own seat (chair 4, bottom row) needs: the scene ready, a score, the mouse in front
  // of the seat and the left button held.
  void ArmShot() {
    room->sceneReady = true;
    seats.score[4] = 100000;
    fake.SetMousePos(kCx, 300);
    fake.HoldKey(VK_LBUTTON, true);
  }
  // The one command sent since the last call; fails when there is not exactly one.
  SentCommand OnlySent() {
    EXPECT_EQ(hall->sent.size(), 1u);
    SentCommand command = hall->sent.empty() ? SentCommand{} : hall->sent.front();
    hall->sent.clear();
    return command;
  }
  // Shots sent since the last call; the clock moves on past the shot interval.
  size_t Shots() {
    size_t shots = 0;
    for (const SentCommand& sent : hall->sent) shots += sent.sub == gamecmd::kSubFire;
    hall->sent.clear();
    FakeNowMs() += 1000;
    return shots;
  }

  const std::string previousFolder = std::filesystem::current_path().string();
  TempFolder folder{"dialogs"};
  FakeEngine& fake = FakeEngine::Get();
  RecordingHall* hall = nullptr;
  std::unique_ptr<DialogRoom> room;
  FakeSeats seats;
};
