// The HUD's click areas at two window sizes, and the HUD's rules run frame by frame through Render on
// the recording fake engine: the help overlay and its check box written to setting.ini and read back at
// the next scene start, the bottom strip's help button, the tips of a fire attempt with the recharge
// page, the chair tip, the mission button and the cursor.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "game/hud/hud_layout.h"
#include "game/seats/cannon_panel.h"
#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "platform/win/winapi.h"
#include "tests/game_room/room_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_engine.h"

using namespace gamecmd;

namespace {

// ---- The click areas as a table of points ----

struct AreaCase {
  // The window size. The layout scales from 1366 × 768 by w / 1366 and h / 768.
  float w, h;
  float x, y;
  HudButton button;
  // The expected hit for each area at the point (x, y).
  bool checkBox, tipBox, recharge, closesChat, missionClose, taskButton, rankIcon;
};

class HudAreas : public ::testing::TestWithParam<AreaCase> {};

// Task button 60 wide, rank icon 80 wide (design pixels).
TEST_P(HudAreas, PointsFallInTheirAreas) {
  const AreaCase& c = GetParam();
  // The layout gets the window size together with its two scales, just as Render would derive
  // them.
  const HudLayout layout{c.w, c.h, c.w / 1366, c.h / 768};
  EXPECT_EQ(c.button, layout.ButtonAt(c.x, c.y));
  EXPECT_EQ(c.checkBox, layout.HelpCheckBox().TestPoint(c.x, c.y));
  EXPECT_EQ(c.tipBox, layout.TipBox().TestPoint(c.x, c.y));
  EXPECT_EQ(c.recharge, layout.RechargeButton().TestPoint(c.x, c.y));
  EXPECT_EQ(c.closesChat, layout.ClosesChatWindow(c.x, c.y));
  EXPECT_EQ(c.missionClose, layout.MissionCloseButton().TestPoint(c.x, c.y));
  // 60 and 80 are the widths, in design pixels, that the caller passes for the task button and the
  // rank icon.
  EXPECT_EQ(c.taskButton, layout.TaskButton(60).TestPoint(c.x, c.y));
  EXPECT_EQ(c.rankIcon, layout.OverRankIcon(c.x, c.y, 80));
}

using B = HudButton;
// The rows trace the edges. The check box starts at 0.75 × 1366 + 36 = 1060.5 and 0.875 × 768 + 24
// = 696, and its far edges at 1210.5 and 726 are excluded. The tip box spans 383 to 983 around the
// centre (683, 384), with the left edge in and the right edge out. The recharge button, 60 × 50,
// spans 653 to 713. At 1024 × 576, the help button's left edge 1308 becomes 980.5, so 981 hits and
// 980 misses.
INSTANTIATE_TEST_SUITE_P(
    Table, HudAreas,
    ::testing::Values(
        // 1366 x 768: the strip's buttons; their top edge belongs to them, the window's edge does not.
        AreaCase{1366, 768, 1330, 750, B::Help, false, false, false, false, false, false, false},
        AreaCase{1366, 768, 1308, 733, B::Help, false, false, false, false, false, false, false},
        AreaCase{1366, 768, 1308, 732.9f, B::None, false, false, false, false, false, false, false},
        AreaCase{1366, 768, 1307.9f, 740, B::None, false, false, false, false, false, false, false},
        AreaCase{1366, 768, 1144, 740, B::Chat, false, false, false, false, false, false, false},
        AreaCase{1366, 768, 1201, 740, B::None, false, false, false, false, false, false, false},
        AreaCase{1366, 768, 800, 767, B::CannonLevel, false, false, false, false, false, false, false},
        AreaCase{1366, 768, 877, 767, B::None, false, false, false, false, false, false, false},
        // The help overlay's check box at (0.75 W + 36, 0.875 H + 24) to (+186, +54).
        AreaCase{1366, 768, 1060.5f, 696, B::None, true, false, false, true, false, false, false},
        AreaCase{1366, 768, 1210.5f, 696, B::None, false, false, false, true, false, false, false},
        AreaCase{1366, 768, 1100, 726, B::None, false, false, false, false, false, false, false},
        // The middle: tip box 600 x 160 and the recharge button 60 x 50 (screen pixels).
        AreaCase{1366, 768, 683, 384, B::None, false, true, true, false, false, false, false},
        AreaCase{1366, 768, 713, 414, B::None, false, true, false, false, false, false, false},
        AreaCase{1366, 768, 653, 364, B::None, false, true, true, false, false, false, false},
        AreaCase{1366, 768, 383, 304, B::None, false, true, false, true, false, false, false},
        AreaCase{1366, 768, 983, 384, B::None, false, false, false, true, false, false, false},
        // The chat window's 438 x 320 and its strip of 50: outside above it closes, inside does not.
        AreaCase{1366, 768, 463, 384, B::None, false, true, false, true, false, false, false},
        AreaCase{1366, 768, 464, 384, B::None, false, true, false, false, false, false, false},
        AreaCase{1366, 768, 100, 717, B::None, false, false, false, true, false, false, false},
        AreaCase{1366, 768, 100, 718, B::None, false, false, false, false, false, false, false},
        // The mission's close button and task button at the right border; the rank icon above them.
        AreaCase{1366, 768, 1126, 285, B::None, false, false, false, true, true, false, false},
        AreaCase{1366, 768, 1156, 300, B::None, false, false, false, true, false, false, false},
        AreaCase{1366, 768, 1306, 269, B::None, false, false, false, true, false, true, false},
        AreaCase{1366, 768, 1305, 300, B::None, false, false, false, true, false, false, false},
        AreaCase{1366, 768, 1300, 100, B::None, false, false, false, true, false, false, true},
        AreaCase{1366, 768, 1286, 100, B::None, false, false, false, true, false, false, false},
        AreaCase{1366, 768, 1300, 60, B::None, false, false, false, true, false, false, false},
        // 1024 x 576 (scales 0.7496 and 0.75): design areas shrink, the screen-pixel boxes in the middle do not.
        AreaCase{1024, 576, 981, 550, B::Help, false, false, false, false, false, false, false},
        AreaCase{1024, 576, 980, 550, B::None, false, false, false, false, false, false, false},
        AreaCase{1024, 576, 858, 560, B::Chat, false, false, false, false, false, false, false},
        AreaCase{1024, 576, 600, 560, B::CannonLevel, false, false, false, false, false, false, false},
        AreaCase{1024, 576, 657.75f, 550, B::None, false, false, false, false, false, false, false},
        AreaCase{1024, 576, 795, 522, B::None, true, false, false, true, false, false, false},
        AreaCase{1024, 576, 908, 522, B::None, false, false, false, true, false, false, false},
        AreaCase{1024, 576, 512, 288, B::None, false, true, true, false, false, false, false},
        AreaCase{1024, 576, 212, 288, B::None, false, true, false, true, false, false, false},
        AreaCase{1024, 576, 845, 214, B::None, false, false, false, true, true, false, false},
        AreaCase{1024, 576, 980, 230, B::None, false, false, false, true, false, true, false},
        AreaCase{1024, 576, 1000, 75, B::None, false, false, false, true, false, false, true},
        AreaCase{1024, 576, 1000, 106, B::None, false, false, false, true, false, false, false}),
    [](const ::testing::TestParamInfo<AreaCase>& c) {
      // The name is built from the window size and the point, which makes each row's case name
      // unique.
      return CaseNameOf(c.param.w, "by", c.param.h, "at", c.param.x, c.param.y);
    });

// ---- The rules through Render ----

constexpr uint16_t kOwnChair = 4;
// 1100 lies between 1060.5 and 1210.5, and 700 lies between 696 and 726.
constexpr float kCheckX = 1100, kCheckY = 700;  // inside the check box at 1366 x 768
constexpr float kFieldX = 300, kFieldY = 300;   // the play field, outside every box

// Only the own chair holds a user, so every other seat is empty.
class SeatedHall : public RecordingHall {
 public:
  UserRecord* GetUserAtViewChair(uint16_t seat) override { return seat == kOwnChair ? &user : nullptr; }
};

class HudClicksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake screen is kept at the design size, so Render(1, 1) draws in design pixels.
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    // Game time comes from FakeNowMs, starting at 1000. Each Frame adds its step to it.
    FakeNowMs() = 1000;
    SetMillisecondClockForTesting(&FakeClock);
    // setting.ini is opened by a relative path, so the tests work inside the temporary folder.
    // previousFolder was captured when the fixture was constructed, before this chdir.
    ASSERT_EQ(0, chdir(folder.Path().c_str()));
    ASSERT_EQ(0, mkdir("Raviv", 0700));
    // The raw pointer stays usable after the room takes ownership, until room.reset in TearDown.
    hall = new SeatedHall;
    hall->user.Chair = kOwnChair;
    hall->user.Status = UserStatusPlaying;
    room = std::make_unique<HudRoom>(std::unique_ptr<HallChannel>(hall));
    room->gameCommandsAccepted = true;
    // Each name gets a texture of its own, so Drawn can pick out its quads.
    for (const char* name : {"help_tip", "point_tip", "helpcheck1", "helpcheck2", "add_fishScore_tip",
                             "ButtonTask", "cursor1", "cursor2", "selfinfo", "UserChairTip", "sightE"})
      Picture(name);
    room->hud.helpTip = sprites["help_tip"].get();
    room->hud.pointTip = sprites["point_tip"].get();
    room->hud.helpCheck1 = sprites["helpcheck1"].get();
    room->hud.helpCheck2 = sprites["helpcheck2"].get();
    room->hud.exchangeTip = sprites["add_fishScore_tip"].get();
    room->hud.taskButton = sprites["ButtonTask"].get();
    room->hud.cursor1 = sprites["cursor1"].get();
    room->hud.cursor2 = sprites["cursor2"].get();
    room->hud.selfInfo = sprites["selfinfo"].get();
    room->hud.chairTip = animations["UserChairTip"].get();
    room->hud.sight = animations["sightE"].get();
  }
  // The room is destroyed first, while the fake clock is still installed. Then the clock and the
  // opener variable are reset and the working folder is restored.
  void TearDown() override {
    room.reset();
    SetMillisecondClockForTesting(nullptr);
    unsetenv("WINPORT_URL_OPENER");
    ASSERT_EQ(0, chdir(previousFolder.c_str()));
  }

  class HudRoom : public GameRoom {
   public:
    explicit HudRoom(std::unique_ptr<HallChannel> channel) : GameRoom(std::move(channel)) {}
    void CloseGame() override {}
  };

  // A picture of its own texture, 60 x 40, so that its quads can be told apart.
  void Picture(const std::string& name) {
    fake.AddImage(name + ".png", 60, 40);
    textures[name] = fake.Texture_Load((name + ".png").c_str());
    sprites[name] = std::make_unique<EngineSprite>(textures[name], 0, 0, 60, 40);
    animations[name] = std::make_unique<EngineAnimation>(textures[name], 1, 1, 0, 0, 60, 40);
  }
  // Matches by texture among the quads recorded since the last ClearDrawing.
  std::vector<hgeQuad> Drawn(const std::string& name) {
    std::vector<hgeQuad> quads;
    for (const hgeQuad& q : fake.Quads())
      if (q.tex == textures[name]) quads.push_back(q);
    return quads;
  }

  // The file is written with CRLF lines before OnScene, so the scene start reads AutoShowHelp from
  // it.
  void StartScene(int32_t autoShowHelp) {
    std::ofstream("Raviv/setting.ini") << "[config]\r\nAutoShowHelp=" << autoShowHelp << "\r\n";
    SceneAgain();
  }
  void SceneAgain() {
    SceneRecord scene{};
    scene.Version = kSceneVersion;
    ASSERT_TRUE(room->OnScene(100, false, &scene, sizeof scene));
  }
  // One rendered frame `ms` after the last, with the mouse at (x, y) and the left button held or not.
  void Frame(uint64_t ms, float x, float y, bool left) {
    FakeNowMs() += ms;
    fake.SetMousePos(x, y);
    fake.HoldKey(HGEK_LBUTTON, left);
    fake.ClearDrawing();
    room->Render(1, 1);
    fake.NextInputFrame();
  }
  // Returns -1 when the key or the file is missing.
  int FileValue() { return static_cast<int>(GetPrivateProfileIntA("config", "AutoShowHelp", -1, "Raviv\\setting.ini")); }

  FakeEngine& fake = FakeEngine::Get();
  const std::string previousFolder = std::filesystem::current_path().string();
  TempFolder folder{"hud-clicks"};
  SeatedHall* hall = nullptr;
  std::unique_ptr<HudRoom> room;
  std::map<std::string, HTEXTURE> textures;
  std::map<std::string, std::unique_ptr<EngineSprite>> sprites;
  std::map<std::string, std::unique_ptr<EngineAnimation>> animations;
};

// Trace of the test: the first press at +600 ms sets the value to 1 and shows the checked box. At
// +400 ms the press is ignored. At +600 ms it goes back to 0, and the next +600 ms sets 1 again.
// The overlay stays up throughout.
TEST_F(HudClicksTest, TheCheckBoxFlipsTheSettingAtMostEveryHalfSecondAndTheNextSceneReadsIt) {
  StartScene(0);
  ASSERT_TRUE(room->helpShown);
  Frame(600, kCheckX, kCheckY, true);
  EXPECT_EQ(1, room->autoShowHelp);
  EXPECT_EQ(1, FileValue());
  EXPECT_EQ(1u, Drawn("helpcheck2").size());
  // 400 ms after the last handled click: nothing (the press still counts as a handled click).
  Frame(400, kCheckX, kCheckY, true);
  EXPECT_EQ(1, FileValue());
  Frame(600, kCheckX, kCheckY, true);
  EXPECT_EQ(0, FileValue());
  EXPECT_EQ(1u, Drawn("helpcheck1").size());
  Frame(600, kCheckX, kCheckY, true);
  EXPECT_EQ(1, FileValue());
  EXPECT_TRUE(room->helpShown) << "the check box keeps the overlay";

  // The file now holds 1, so the scene start leaves the overlay closed.
  SceneAgain();
  EXPECT_FALSE(room->helpShown) << "AutoShowHelp=1 keeps the help off at the scene start";
  StartScene(0);
  EXPECT_TRUE(room->helpShown);
}

TEST_F(HudClicksTest, TheOverlayIsDrawnOverTheScreenWithItsBobbingPointer) {
  StartScene(0);
  std::vector<float> pointerY;
  // Eleven frames at 33 ms each, with the button up, so the overlay stays open.
  for (int frame = 0; frame < 11; ++frame) {
    Frame(33, kFieldX, kFieldY, false);
    const auto overlay = Drawn("help_tip");
    ASSERT_EQ(1u, overlay.size());
    // v[2] is the quad's far corner. It reaches the screen's size of 1366 × 768.
    EXPECT_FLOAT_EQ(1366, overlay[0].v[2].x);  // stretched to the screen's corner
    EXPECT_FLOAT_EQ(768, overlay[0].v[2].y);
    pointerY.push_back(Drawn("point_tip")[0].v[0].y);
    EXPECT_EQ(1u, Drawn("cursor1").size()) << "the arrow over the overlay";
  }
  // Five frames high (bob 10 to 6), five low (5 to 1), then high again; 20 pixels apart.
  for (int frame = 0; frame < 11; ++frame)
    EXPECT_FLOAT_EQ(pointerY[frame < 5 || frame == 10 ? 0 : 5] , pointerY[frame]) << frame;
  EXPECT_FLOAT_EQ(20, pointerY[5] - pointerY[0]);
}

// The press in the field closes the overlay and leaves the file at its 0. Holding the help button
// at (1340, 750) keeps the overlay open across frames, and releasing it does not close it.
TEST_F(HudClicksTest, APressOutsideClosesTheOverlayAndTheHelpButtonHeldKeepsItShown) {
  StartScene(0);
  Frame(33, kFieldX, kFieldY, true);
  EXPECT_FALSE(room->helpShown);
  EXPECT_EQ(0, FileValue()) << "closing writes nothing";
  for (int frame = 0; frame < 4; ++frame) {
    Frame(33, 1340, 750, true);
    EXPECT_TRUE(room->helpShown) << frame;
  }
  Frame(33, 1340, 750, false);
  EXPECT_TRUE(room->helpShown);
  EXPECT_EQ(1u, Drawn("help_tip").size());
}

// AutoShowHelp=1 keeps the overlay off, so presses reach the field. (683, 440) lies inside the tip
// box, which spans y 304 to 464, but below the recharge button, which spans y 359 to 409.
TEST_F(HudClicksTest, AFireAttemptOnAnEmptySeatRaisesTheNoScoreTipOnlyAboveTheStrip) {
  StartScene(1);
  Frame(600, 600, 750, true);  // in the bottom strip
  EXPECT_FALSE(room->noScoreTip);
  Frame(300, kFieldX, kFieldY, true);
  EXPECT_TRUE(room->noScoreTip);
  EXPECT_EQ(1u, Drawn("add_fishScore_tip").size());
  EXPECT_EQ(1u, Drawn("cursor1").size());
  Frame(100, 683, 440, true);  // inside the box, but within 300 ms
  EXPECT_TRUE(room->noScoreTip);
  // 300 ms after the press that raised the tip, a press inside the box closes it.
  Frame(200, 683, 440, true);
  EXPECT_FALSE(room->noScoreTip);
}

// With 50 points the own seat fires without a tip. Once the score is back to 0, holding space
// raises the tip even with the mouse button up.
TEST_F(HudClicksTest, TheSpaceKeyRaisesTheTipAndASeatWithScoreDoesNot) {
  StartScene(1);
  room->GetCannonPanel()->AddScore(kOwnChair, 50);
  Frame(600, kFieldX, kFieldY, true);
  EXPECT_FALSE(room->noScoreTip);
  room->GetCannonPanel()->AddScore(kOwnChair, -50);
  fake.HoldKey(HGEK_SPACE, true);
  Frame(600, kFieldX, kFieldY, false);
  EXPECT_TRUE(room->noScoreTip);
}

// The opener script writes its first argument to "<script>.out". The test polls for that file up
// to 300 times at 10 ms, about three seconds.
TEST_F(HudClicksTest, TheRechargeButtonOpensTheConfiguredPageAndHidesTheTip) {
  const std::string opener = folder.Path() + "/opener.sh";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out\"\n";
  chmod(opener.c_str(), 0700);
  setenv("WINPORT_URL_OPENER", opener.c_str(), 1);
  StartScene(1);
  // The page is set after the scene start, so it is read when the button is pressed.
  WritePrivateProfileStringA("config", "RechargeUrl", "https://shop.example/pay?table=5", "Raviv\\setting.ini");
  room->noScoreTip = true;
  // (683, 384) is the centre of both the tip box and the recharge button.
  Frame(600, 683, 384, true);
  EXPECT_FALSE(room->noScoreTip);
  std::string opened;
  for (int i = 0; i < 300 && opened.empty(); ++i) {
    usleep(10000);
    opened = ReadWholeFile(opener + ".out");
  }
  EXPECT_EQ("https://shop.example/pay?table=5", opened);
}

// A press clears only one of the set tips. It does not raise the no-score tip either, even though
// the own seat has no score.
TEST_F(HudClicksTest, OnlyTheFirstSetTipTakesThePress) {
  StartScene(1);
  room->exchangeRefusedTip = true;
  room->lockRefusedTip = true;
  Frame(600, 683, 384, true);
  EXPECT_FALSE(room->exchangeRefusedTip);
  EXPECT_TRUE(room->lockRefusedTip);
  EXPECT_FALSE(room->noScoreTip);
  Frame(300, kFieldX, kFieldY, true);  // outside the box: the lock tip stays
  EXPECT_TRUE(room->lockRefusedTip);
  Frame(300, 683, 384, true);
  EXPECT_FALSE(room->lockRefusedTip);
}

TEST_F(HudClicksTest, ALookerOnGetsNoTip) {
  StartScene(1);
  hall->lookon = true;
  Frame(600, kFieldX, kFieldY, true);
  EXPECT_FALSE(room->noScoreTip);
}

// The first frame draws the own seat's chair tip, 70 pixels right of the seat at x 670. Presses
// exactly 500 ms after the last handled click leave the tip, and since each counts as a fire
// attempt the click clock moves each time. Only the press 501 ms later clears the tip.
TEST_F(HudClicksTest, TheChairTipGoesWithTheFirstPressHalfASecondAfterTheLastClick) {
  StartScene(1);
  Frame(0, kFieldX, kFieldY, false);
  ASSERT_EQ(1u, Drawn("UserChairTip").size());
  EXPECT_FLOAT_EQ(670 + 70, Drawn("UserChairTip")[0].v[0].x);  // 70 pixels right of the own seat
  room->hudClickTime = room->GameClockMs();
  Frame(500, kFieldX, kFieldY, true);  // also a handled fire attempt: the clock of the last click moves
  EXPECT_TRUE(room->chairTipShown);
  Frame(500, kFieldX, kFieldY, true);
  EXPECT_TRUE(room->chairTipShown);
  Frame(501, kFieldX, kFieldY, true);
  EXPECT_FALSE(room->chairTipShown);
  Frame(33, kFieldX, kFieldY, false);
  EXPECT_TRUE(Drawn("UserChairTip").empty());
}

// At (1340, 300) the mouse is over the task button, so the hand cursor (cursor2) is drawn.
// Pressing opens the panel and hides the button. A press at (1140, 300) hits the panel's close
// button.
TEST_F(HudClicksTest, TheTaskButtonOpensTheMissionPanelAndTheCursorTurnsToAHand) {
  StartScene(1);
  room->missionShown = true;
  room->missionSeconds = 100;
  Frame(33, 1340, 300, false);
  ASSERT_EQ(1u, Drawn("ButtonTask").size());
  EXPECT_EQ(1u, Drawn("cursor2").size());
  Frame(33, 1340, 300, true);
  EXPECT_TRUE(room->missionPanelOpen);
  Frame(33, 1340, 300, false);
  EXPECT_TRUE(Drawn("ButtonTask").empty());
  Frame(33, 1140, 300, true);  // the panel's close button
  EXPECT_FALSE(room->missionPanelOpen);
  // With no seconds left, the next frame hides the mission.
  room->missionSeconds = 0;
  Frame(33, kFieldX, kFieldY, false);
  EXPECT_FALSE(room->missionShown) << "a mission out of time is hidden";
}

// At exactly 8000 ms after taskFinishedAt the task is still set. At 8001 ms the task, the mission
// and the voucher count are all cleared.
TEST_F(HudClicksTest, AFinishedTaskIsClearedEightSecondsLater) {
  StartScene(1);
  room->missionShown = room->taskFinished = true;
  room->missionSeconds = 100;
  room->voucherCount = 3;
  room->taskFinishedAt = room->GameClockMs();
  Frame(8000, kFieldX, kFieldY, false);
  EXPECT_TRUE(room->taskFinished);
  Frame(1, kFieldX, kFieldY, false);
  EXPECT_FALSE(room->taskFinished);
  EXPECT_FALSE(room->missionShown);
  EXPECT_EQ(0, room->voucherCount);
}

// The listed heights give fixed factors whatever the second argument: 1080 gives 1.334635, 600
// gives 0.5846354 and 960 gives 0.9361979. Any other height, such as 1000, returns the window's
// scale unchanged.
TEST(StripScale, FixedOnTheCommonScreenHeightsElseTheWindowsScale) {
  EXPECT_FLOAT_EQ(1.334635f, StripVScale(1080, 0.5f));
  EXPECT_FLOAT_EQ(0.5846354f, StripVScale(600, 0.5f));
  EXPECT_FLOAT_EQ(0.9361979f, StripVScale(960, 2));
  EXPECT_FLOAT_EQ(0.5f, StripVScale(1000, 0.5f));
}

// The test screen is 1366 x 768: the strip takes that height's factor whatever the window's scale.
TEST_F(HudClicksTest, TheStripAtTheWindowsBottomLeftStretchedByThePhysicalScreenHeight) {
  StartScene(1);
  FakeNowMs() += 33;
  fake.ClearDrawing();
  // The window's scales 0.5 and 0.75 apply to the width, while the height takes the factor for the
  // 768 screen.
  room->Render(0.5f, 0.75f);
  const auto strip = Drawn("selfinfo");
  ASSERT_EQ(1u, strip.size());
  // 40 × 0.9283854 ≈ 37.14 pixels high, and 60 × 0.5 = 30 wide.
  EXPECT_NEAR(40 * 0.9283854f, strip[0].v[2].y - strip[0].v[0].y, 1e-3);
  EXPECT_NEAR(30, strip[0].v[2].x - strip[0].v[0].x, 1e-3);
  EXPECT_FLOAT_EQ(768, strip[0].v[0].y);
}

// The boundary lies between 733 and 733.5: at 733 the sight is drawn, and at 733.5 only the arrow.
TEST_F(HudClicksTest, TheArrowShowsOverTheBottomStripAndTheSightElsewhere) {
  StartScene(1);
  Frame(33, kFieldX, 733, false);
  EXPECT_EQ(1u, Drawn("sightE").size());
  Frame(33, kFieldX, 733.5f, false);
  EXPECT_EQ(1u, Drawn("cursor1").size());
  EXPECT_TRUE(Drawn("sightE").empty());
}


TEST_F(HudClicksTest, AChatLineFromATopRowSeatHangsTurnedBelowItsSeatAndEndsAfter5800Ms) {
  StartScene(1);
  Picture("PopLeft");
  room->hud.popLeft = sprites["PopLeft"].get();
  // The bubble's time equals the game clock, so it lives for 5800 ms and ends at the first frame
  // after that.
  room->lastChatChair = 1;  // own chair 4: server chair 1 is view seat 1, top row at (700, 47)
  room->lastChatText = "hello";
  room->lastChatTime = static_cast<uint32_t>(room->GameClockMs());
  // At exactly 5800 ms the bubble is still drawn and its text kept.
  Frame(5800, kFieldX, kFieldY, false);
  auto bubble = Drawn("PopLeft");
  ASSERT_EQ(1u, bubble.size());
  // Turned by 3.15 about its hot spot at (700, 47 + 20): the first corner lies just left of x and above y.
  EXPECT_NEAR(700, bubble[0].v[0].x, 1);
  EXPECT_NEAR(67, bubble[0].v[0].y, 1);
  EXPECT_EQ("hello", room->lastChatText);
  // One millisecond later the text is emptied and the chair reset to kNoChair. The frame after
  // that draws no bubble.
  Frame(1, kFieldX, kFieldY, false);
  EXPECT_TRUE(room->lastChatText.empty());
  EXPECT_EQ(kNoChair, room->lastChatChair);
  Frame(1, kFieldX, kFieldY, false);
  EXPECT_TRUE(Drawn("PopLeft").empty());
}

TEST_F(HudClicksTest, ALookerOnSeesNoChatBubble) {
  StartScene(1);
  Picture("PopLeft");
  room->hud.popLeft = sprites["PopLeft"].get();
  // The own user is now looking on. Even a fresh chat line is then not drawn.
  hall->user.Status = UserStatusLookingOn;
  room->lastChatChair = 5;
  room->lastChatText = "hi";
  room->lastChatTime = static_cast<uint32_t>(room->GameClockMs());
  Frame(33, kFieldX, kFieldY, false);
  EXPECT_TRUE(Drawn("PopLeft").empty());
}

// A frame with the button up leaves the notice. The first frame with the left button held empties
// it.
TEST_F(HudClicksTest, AnyLeftPressClearsTheAdminNotice) {
  StartScene(1);
  room->adminNoticeText[0] = u'x';
  Frame(33, kFieldX, kFieldY, false);
  EXPECT_EQ(u'x', room->adminNoticeText[0]);
  Frame(33, kFieldX, kFieldY, true);
  EXPECT_EQ(0, room->adminNoticeText[0]);
}

}  // namespace
