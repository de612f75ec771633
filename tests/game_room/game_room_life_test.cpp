// GameRoom's life: loading, the scene start and the teardown, over the fake engine and a recording hall.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <filesystem>

#include <fstream>
#include <sstream>
#include <string>

#include "game/room/ansi_to_wide.h"
#include "game/seats/cannon_panel.h"
#include "kit/engine/engine_animation.h"
#include "kit/gui/gui_root.h"
#include "panels/treasure_wheel_list.h"
#include "room_fixture.h"
#include "tests/dialogs/dialog_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_engine.h"
#include "tests/support/test_window.h"
#include "platform/win/path_map.h"
#include "platform/win/winapi.h"

namespace {

// Sprite names that HudScript declares on the single "hud" texture. A test drops one by passing
// its name as the one to leave out, and Init should then stop at the step that needs it.
const char* const kHudSprites[] = {"selfinfo",   "kuang",     "ButtonTask", "cursor1",     "cursor2",
                                   "phbicon",    "phbbg",     "outtimeleave", "add_fishScore_tip_error",
                                   "lockfishtip", "net_error", "uperrortip", "point_tip", "help_tip",
                                   "helpcheck1", "helpcheck2", "PopLeft",   "add_fishScore_tip", "add_score_tip",
                                   "BlackWater", "Mission_bg", "Reel", "TaskFinshTip", "MatchState",
                                   "ChallengeMatchkuang", "MatchOver"};
// Animation names, declared like the sprites but with two frames each.
const char* const kHudAnimations[] = {"userscore_num", "phbnum1", "phbnum2", "sightE", "UserChairTip",
                                      "Mission_Time", "hitfishnum", "needfishnum", "jiangquannum",
                                      "finishjiangquan", "MatchStateMyRank", "MatchStateCount", "MatchStateScore",
                                      "MatchStateTime", "MatchOverTime"};
// Names declared as Stream entries. They all point at the same sound.wav, so only whether each
// name is declared matters.
const char* const kStreams[] = {"bgm_normal1", "bgm_normal2", "bgm_normal3", "bgm_normal4", "rotaryturn"};
// Names declared as Sound entries over the shared sound.wav. Dropping the last one makes the
// loading stop at 90%.
const char* const kEffects[] = {"effect_cannon_switch", "effect_casting", "effect_catch",  "effect_fire",
                                "effect_superarm",      "effect_bingo",   "effect_wave_1", "effect_wave_2",
                                "effect_fish10_1",      "effect_fish10_2", "effect_fish11_1", "effect_fish11_2",
                                "effect_fish12_1",      "effect_fish12_2", "effect_fish13_1", "effect_fish13_2",
                                "effect_fish14_1",      "effect_fish14_2", "effect_fish15_1", "effect_fish15_2",
                                "effect_fish16_1",      "effect_fish16_2", "effect_fish17_1_1", "effect_fish17_1_2",
                                "effect_fish17_2_1",    "effect_fish17_2_2", "effect_fish17_3_1", "effect_fish17_3_2"};

// Builds the resource script text: the texture, then each name of the four tables as a sprite,
// animation, stream or sound over 8 x 8 rects of hud.png, then the dialog script. The entry equal
// to without is skipped. The comparison is by content because without is a std::string, so the
// default empty string drops nothing. For example, HudScript("Reel") yields every declaration but
// the Reel sprite.
std::string HudScript(const std::string& without) {
  std::ostringstream s;
  s << "Texture \"hud\" { filename = \"hud.png\" }\n";
  for (const char* name : kHudSprites)
    if (name != without) s << "Sprite \"" << name << "\" { texture = \"hud\" rect = 0, 0, 8, 8 }\n";
  for (const char* name : kHudAnimations)
    if (name != without) s << "Animation \"" << name << "\" { texture = \"hud\" rect = 0, 0, 8, 8 frames = 2 }\n";
  for (const char* name : kStreams)
    if (name != without) s << "Stream \"" << name << "\" { filename = \"sound.wav\" }\n";
  for (const char* name : kEffects)
    if (name != without) s << "Sound \"" << name << "\" { filename = \"sound.wav\" }\n";
  return s.str() + DialogScript();
}

// The real bytes of a host file, used to serve the system font through the fake engine.
std::string FileBytes(const std::string& path) { return ReadWholeFile(path); }

// The room as the program builds it: every sink slot is the room's own.
class LifeRoom : public GameRoom {
 public:
  // Takes ownership of the channel; the fixture keeps only a raw pointer to it as hall.
  explicit LifeRoom(std::unique_ptr<HallChannel> channel) : GameRoom(std::move(channel)) {}
};

// Each test starts with a reset fake engine and a fresh room in a temporary working folder. There
// is no GUI root until InitGui makes one.
class GameRoomLifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake engine is one shared object, so it is reset first to drop the files, logs and
    // recorded plays of the previous test.
    fake.Reset();
    fake.SetWindow(TestEngineWindow());
    ASSERT_FALSE(folder.Path().empty());
    // Working inside the temporary folder makes relative paths such as Raviv/setting.ini land
    // there.
    ASSERT_EQ(0, chdir(folder.Path().c_str()));
    // The font path is the Windows directory plus \fonts\SIMSUN.TTC. ProvideFont serves the real
    // file under exactly this name.
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, sizeof windows);
    fontFile = std::string(windows) + "\\fonts\\SIMSUN.TTC";
    // The raw pointer is taken before the channel moves into the room, which then owns it. hall
    // stays valid until room is reset.
    auto channel = std::make_unique<RecordingHall>();
    hall = channel.get();
    room = std::make_unique<LifeRoom>(std::move(channel));
  }
  void TearDown() override {
    // The room is released before the GUI root singleton is destroyed, so the next test's InitGui
    // builds a new root.
    room.reset();
    GuiRoot::DestroyInstance();
    // Returns to the folder captured when the fixture was constructed, before SetUp changed it.
    ASSERT_EQ(0, chdir(previousFolder.c_str()));
  }

  // Serves the host's copy of the font under its Windows path. This must come before InitGui,
  // which takes its font from the engine at that moment.
  void ProvideFont() { fake.AddFile(fontFile, FileBytes(ResolveWindowsPath(fontFile))); }
  // The GUI root as the engine thread makes it before the loading starts; its font comes from the font
  // file as the engine serves it at that moment.
  void InitGui() { ASSERT_TRUE(GuiRoot::Instance()->Init(1366, 768)); }
  // The log lines written after the first count lines. The min keeps a count larger than the log
  // from running past the end; that case yields an empty list.
  std::vector<std::string> LogSince(size_t count) {
    const std::vector<std::string> lines = fake.LogLines();
    return std::vector<std::string>(lines.begin() + std::min(count, lines.size()), lines.end());
  }
  void ProvideAll() {
    // Order matters: font, then GUI root, then script. InitGui without the font leaves the root
    // fontless, and Init then fails at 0%.
    ProvideFont();
    InitGui();
    ProvideScript();
  }
  void ProvideScript(const std::string& without = "") {
    // Serves each file the script names: the texture image, the shared sound, the dialog images,
    // and the script itself at Raviv\content.packet.
    fake.AddImage("hud.png", 16, 16);
    fake.AddFile("sound.wav", std::string("RIFF"));
    ProvideDialogImages(fake);
    fake.AddFile("Raviv\\content.packet", HudScript(without));
  }

  // A scene record of the given version and flag, with base scores 100 to 105 by chair. Chair c
  // gets 100 + c, so chair 4 gets 104.
  gamecmd::SceneRecord Scene(int32_t version = gamecmd::kSceneVersion, uint8_t flag = 0) {
    gamecmd::SceneRecord scene{};
    scene.Version = version;
    scene.Flag = flag;
    for (int c = 0; c < 6; ++c) scene.Base[c] = 100 + c;
    return scene;
  }

  // The last integer value the room set for the state, or -1 when it never set it. Later sets
  // overwrite earlier ones in the loop.
  int StateSet(hgeIntState state) {
    int value = -1;
    for (const auto& set : fake.StateSets())
      if (set.kind == FakeEngine::StateKind::Int && set.state == state) value = set.intValue;
    return value;
  }

  // Initialized when the fixture is constructed, which is before SetUp moves into the temporary
  // folder.
  const std::string previousFolder = std::filesystem::current_path().string();
  TempFolder folder{"game-room-life"};
  FakeEngine& fake = FakeEngine::Get();
  std::string fontFile;
  RecordingHall* hall = nullptr;
  std::unique_ptr<LifeRoom> room;
  // Starts at -1 so a test can tell whether Init wrote any progress at all.
  std::atomic<int32_t> progress{-1};
};

TEST_F(GameRoomLifeTest, InitLoadsFontsAndHudThenAcceptsCommands) {
  ProvideAll();
  ASSERT_TRUE(room->Init(&progress));
  EXPECT_EQ(100, progress.load());
  // Only a loading that reaches 100% switches the room to accepting game commands.
  EXPECT_TRUE(room->gameCommandsAccepted);
  EXPECT_NE(nullptr, room->tipFont.load());
  EXPECT_NE(nullptr, room->font30B);
  ASSERT_NE(nullptr, room->hud.sight);
  EXPECT_TRUE(room->hud.sight->IsPlaying());
  EXPECT_TRUE(room->hud.chairTip->IsPlaying());
  ASSERT_EQ(fake.StreamPlays().size(), 1u);  // the first music
  EXPECT_TRUE(fake.StreamPlays()[0].loop);
}

TEST_F(GameRoomLifeTest, UsersComingAndGoingResetTheirViewSeat) {
  // The panel keeps scores and busy flags by view seat, which the recording hall maps from chairs.
  CannonPanel* panel = room->GetCannonPanel();
  ASSERT_NE(panel, nullptr);
  // Gives a view seat 50 points and a busy flag, so a reset shows as score 0 and not busy.
  auto dirty = [panel](uint16_t seat) {
    panel->AddScore(seat, 50);
    panel->busy[seat] = 1;
  };
  dirty(4);
  // With the hall's own chair at 4, chair 4 maps to itself, so entering on chair 4 clears view
  // seat 4.
  room->OnUserEnter(nullptr, 4, 0);
  EXPECT_EQ(panel->GetScore(4), 0);
  EXPECT_FALSE(panel->IsBusy(4));

  hall->myChair = 1;  // the top row turns: chair 2 is view seat 5
  dirty(5);
  dirty(2);
  // Leaving chair 2 with own chair 1 clears view seat (2 + 3) % 6 = 5 and leaves view seat 2
  // untouched.
  room->OnUserLeave(nullptr, 2, 0);
  EXPECT_EQ(panel->GetScore(5), 0);
  EXPECT_EQ(panel->GetScore(2), 50);
  // Chair 9 and the no-chair value 0xFFFF must leave view seat 2 as it was.
  room->OnUserEnter(nullptr, 9, 0);
  room->OnUserLeave(nullptr, 0xFFFF, 0);
  EXPECT_EQ(panel->GetScore(2), 50);
}

TEST_F(GameRoomLifeTest, PrizeWheelsTurnEachFrameAndGoWithTheirLeavingPlayer) {
  TreasureWheelList* wheels = room->GetTreasureWheels();
  ASSERT_NE(wheels, nullptr);
  // Wheels for chairs 2 and 3; the leave on chair 2 should remove only its own wheel.
  ASSERT_TRUE(wheels->Add(2, 1));
  ASSERT_TRUE(wheels->Add(3, 0));
  room->OnUserLeave(nullptr, 2, 0);
  ASSERT_EQ(wheels->Count(), 1u);
  EXPECT_EQ(wheels->At(0).Chair(), 3);
  room->Frame(1.0f / 30);
  EXPECT_FLOAT_EQ(wheels->At(0).GrowScale(), 0.1f);
}

// Each dropped declaration makes Init fail, and the last progress it reported shows which step
// stopped. It is 50 for the first sprite, 40 for the panel pictures, 85 for a late sprite and 90
// for the last sound.
TEST_F(GameRoomLifeTest, InitStopsWhereTheFirstMissingHudPictureIs) {
  ProvideFont();
  InitGui();
  ProvideScript("selfinfo");
  EXPECT_FALSE(room->Init(&progress));
  EXPECT_EQ(50, progress.load());

  // Progress stops at 40 for these, lower than the 50 for selfinfo, so these pictures are loaded
  // in an earlier step.
  for (const char* panelPicture :
       {"Reel", "finishjiangquan", "MatchStateTime", "MatchOverTime", "ChallengeMatchkuang"}) {
    ProvideScript(panelPicture);
    EXPECT_FALSE(room->Init(&progress)) << panelPicture;
    EXPECT_EQ(40, progress.load()) << panelPicture;
  }

  ProvideScript("add_score_tip");
  EXPECT_FALSE(room->Init(&progress));
  EXPECT_EQ(85, progress.load());

  ProvideScript("effect_fish17_3_2");
  EXPECT_FALSE(room->Init(&progress));
  EXPECT_EQ(90, progress.load());
  // Even a failure as late as 90% leaves game commands refused.
  EXPECT_FALSE(room->gameCommandsAccepted);
}

// The script declares no cannon pictures, which the loading passes over; the dialogs' failure later on
// is logged with its own reason, not with the last picture that was passed over.
TEST_F(GameRoomLifeTest, AFailedLoadingIsLoggedWithTheReasonOfTheStepThatFailed) {
  ProvideAll();
  // With the dialog packet gone, the loading gets through every HUD step and fails at 95%.
  fake.RemoveFile("Raviv\\images\\gui\\setDlg.packet");
  EXPECT_FALSE(room->Init(&progress));
  ASSERT_EQ(95, progress.load());
  // Lines logged by Init itself are counted off, so only what LogLoadingFailure writes is checked.
  const size_t before = fake.LogLines().size();
  room->LogLoadingFailure(progress.load());
  const std::vector<std::string> logged = LogSince(before);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_THAT(logged[0], ::testing::StartsWith("Loading failed at 95% (dialogs and path worker): "));
  EXPECT_THAT(logged[0], ::testing::HasSubstr("setDlg.packet"));
  EXPECT_THAT(logged[0], ::testing::Not(::testing::HasSubstr("not declared")));
}

// A GUI without its font and a resource script that cannot be read each fail the loading before its
// first step.
TEST_F(GameRoomLifeTest, AMissingGuiFontOrScriptFailsTheLoadingAtItsStart) {
  // The font is served but InitGui is not called. The GUI root then has no font, and Init fails
  // before reporting any step.
  ProvideFont();
  ProvideScript();
  EXPECT_FALSE(room->Init(&progress)) << "the GUI root has made no font";
  EXPECT_EQ(0, progress.load());

  InitGui();
  // Now the GUI is ready and only the script is missing. The two expected log lines come from the
  // resource load and from the script lookup.
  fake.RemoveFile("Raviv\\content.packet");
  const size_t logged = fake.LogLines().size();
  EXPECT_FALSE(room->Init(&progress));
  EXPECT_EQ(0, progress.load());
  EXPECT_EQ((std::vector<std::string>{"Resource_Load: Raviv\\content.packet cannot be read",
                                      "Script 'Raviv\\content.packet' not found."}),
            LogSince(logged));
  EXPECT_FALSE(room->gameCommandsAccepted);
}

TEST_F(GameRoomLifeTest, ASecondLoadingKeepsTheFontsOfTheFirst) {
  ProvideAll();
  ASSERT_TRUE(room->Init(&progress));
  // Pointers taken after the first load. The second Init must leave these same objects in place,
  // not new ones.
  const TextFont* const fonts[] = {room->font30A, room->font30B, room->font18A, room->font18B, room->tipFont};
  const GdiGlyphFont* bubble = room->bubbleFont.get();
  ASSERT_TRUE(room->Init(&progress));
  const TextFont* const again[] = {room->font30A, room->font30B, room->font18A, room->font18B, room->tipFont};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fonts[i], again[i]) << i;
  EXPECT_EQ(bubble, room->bubbleFont.get());
}

TEST_F(GameRoomLifeTest, SceneIsCheckedAndHeldUntilLoadingHasEnded) {
  // Status, version and size of each OnScene call, and whether the room takes it. Status 100 and 0
  // are taken and 1 is not; version 2041 and size 100 are refused.
  struct Case {
    uint8_t status;
    int32_t version;
    uint16_t size;
    bool taken;
  } cases[] = {
      {100, 2042, 101, true}, {0, 2042, 101, true}, {1, 2042, 101, false},
      {100, 2041, 101, false}, {100, 2042, 100, false},
  };
  for (const Case& c : cases) {
    const gamecmd::SceneRecord scene = Scene(c.version);
    EXPECT_EQ(c.taken, room->OnScene(c.status, false, &scene, c.size)) << int(c.status) << " " << c.version;
  }
  EXPECT_FALSE(room->sceneReceived);  // held: the room still loads

  // Accepting commands lets the next frame apply the held scene.
  room->gameCommandsAccepted = true;
  room->Frame(0.033f);
  EXPECT_TRUE(room->sceneReceived);
  EXPECT_TRUE(room->sceneReady);
  EXPECT_TRUE(room->rankIconAllowed);
  // Own chair 4 sits in the bottom row as it is: base scores by view seat equal those by chair.
  EXPECT_EQ(104, room->baseScore[4]);
}

TEST_F(GameRoomLifeTest, SceneReadsTheSettingsAndSetsTheVolumes) {
  room->gameCommandsAccepted = true;
  // Relative to the temporary folder set in SetUp, so each test starts without this folder.
  ASSERT_EQ(0, mkdir("Raviv", 0700));
  std::ofstream("Raviv/setting.ini") << "[config]\r\nback_music=1\r\nstreffect_volume=40\r\nAutoShowHelp=1\r\n";
  const gamecmd::SceneRecord scene = Scene();
  // back_music=1 turns music off, which shows as stream and music volumes of 0. The effect volume
  // 40 is set as read.
  ASSERT_TRUE(room->OnScene(100, false, &scene, sizeof scene));
  EXPECT_EQ(1, room->musicOff);
  EXPECT_EQ(100, room->musicVolume);  // missing key: the default
  EXPECT_EQ(40, room->effectVolume);
  EXPECT_FALSE(room->helpShown);
  EXPECT_EQ(0, StateSet(HGE_STREAMVOLUME));
  EXPECT_EQ(0, StateSet(HGE_MUSVOLUME));
  EXPECT_EQ(40, StateSet(HGE_FXVOLUME));
}

// The tables follow the window (800 x 600 here) and the own seat: a top-row player's wave enters from the
// left, the mirror of the bottom row's.
TEST_F(GameRoomLifeTest, EverySceneStartRebuildsTheFormationTables) {
  room->gameCommandsAccepted = true;
  const gamecmd::SceneRecord scene = Scene();
  ASSERT_TRUE(room->OnScene(100, false, &scene, sizeof scene));
  for (int type = 0; type < FormationTables::kTypes; ++type)
    EXPECT_EQ(static_cast<size_t>(FormationTables::kSizes[type]), room->formationTables.Table(type).size());
  // Own chair 4 in the bottom row puts the first point of table 0 at x = 1212.5. For own chair 1
  // it mirrors across the 800-pixel width to 800 - 1212.5 = -412.5.
  EXPECT_EQ(1212.5f, room->formationTables.Table(0)[0].front().x);
  // The change of own seat is made on the user record's chair, with myChair left at 4.
  hall->user.Chair = 1;
  ASSERT_TRUE(room->OnScene(100, false, &scene, sizeof scene));
  EXPECT_EQ(-412.5f, room->formationTables.Table(0)[0].front().x);
}

TEST_F(GameRoomLifeTest, ABlockedSellSceneBuysAnEmptyOwnSeatUpAndShowsTheMaximumBet) {
  // Flag 1 with the own chair's base score at 0 is the blocked-sell case. The room raises the bet
  // to maxBet, picks cannon type 3 and sends one exchange command.
  room->gameCommandsAccepted = true;
  room->maxBet = 990;
  hall->user.Coins = 100000;
  gamecmd::SceneRecord scene = Scene(gamecmd::kSceneVersion, 1);
  scene.Base[4] = 0;
  ASSERT_TRUE(room->OnScene(100, false, &scene, sizeof scene));
  EXPECT_EQ(990, room->bet);
  EXPECT_EQ(3, room->cannonType);
  EXPECT_TRUE(room->sellBlocked);
  ASSERT_EQ(1u, hall->sent.size());
  EXPECT_EQ(gamecmd::kSubExchange, hall->sent[0].sub);
}

TEST(GameRoomInstance, DestroyingTwiceIsHarmless) {
  // Instance creates the singleton on demand and returns the same pointer each time. The second
  // DestroyInstance must cope with it already being gone.
  ASSERT_NE(nullptr, GameRoom::Instance());
  EXPECT_EQ(GameRoom::Instance(), GameRoom::Instance());
  GameRoom::DestroyInstance();
  GameRoom::DestroyInstance();
}

TEST(AnsiToWide, ConvertsWithTheTerminatorWithinTheBuffer) {
  // sizeof buffer is 16 bytes, or 8 char16_t units. The return counts the units written with the
  // terminator: 3 for two characters, and 0 when they do not fit or the input is null.
  char16_t buffer[8];
  EXPECT_EQ(3, AnsiToWide("资源", buffer, sizeof buffer));
  EXPECT_EQ(std::u16string(u"资源"), std::u16string(buffer));
  EXPECT_EQ(0, AnsiToWide("资源加载失败了啊", buffer, sizeof buffer));  // 9 units do not fit in 8
  EXPECT_EQ(0, AnsiToWide(nullptr, buffer, sizeof buffer));
}

}  // namespace
