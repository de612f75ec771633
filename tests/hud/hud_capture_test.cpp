// Whole frames of GameRoom::Render drawn by the real engine from the generated content, headless, at
// the design size and at a smaller window, compared with the reference pictures in reference/: the
// play field with the HUD (bottom strip, player info and the box at another player's seat, chair arrow,
// rank icon, task button, the no-score tip and the arrow cursor), the help overlay, and the rank board.
// HUD_WRITE_REFERENCES=1 writes the references instead; a frame that differs is written beside the
// temporary folder's other captures for a look.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/effects/scene_backdrop.h"
#include "game/seats/cannon_panel.h"
#include "kit/engine/engine_animation.h"
#include "kit/resources/resource_manager.h"
#include "kit/text/gdi_glyph_font.h"
#include "kit/text/text_font.h"
#include "platform/win/winapi.h"
#include "tests/game_room/room_fixture.h"
#include "tests/kit_gui/headless_screen.h"
#include "tests/support/program_folder.h"

using namespace gamecmd;

namespace {

// The local player's chair. FullTable hands back users[4] as the player's own record, and SetUp
// gives the same number to the channel's myChair, so the two always agree.
constexpr uint16_t kOwnChair = 4;

// A hall fake with all six seats taken by playing users at table 4, so every seat's info can be
// drawn. The coins run from 0 through 7 up to 2500000, which gives the digit strips short and long
// values.
class FullTable : public RecordingHall {
 public:
  FullTable() {
    const char* names[6] = {"甲板上的鱼", "Skipper", "海风", "Captain Reef", "玩家四", "渔夫"};
    const uint32_t coins[6] = {1200, 98000, 2500000, 7, 560000, 0};
    for (uint16_t seat = 0; seat < 6; ++seat) {
      // The ids 500 to 505 matter elsewhere: the rank test marks its own row with 500 + kOwnChair.
      users[seat].UserId = 500 + seat;
      users[seat].Chair = seat;
      users[seat].Table = 4;
      users[seat].Coins = coins[seat];
      users[seat].Status = UserStatusPlaying;
      // "%s" through snprintf cuts a name that is longer than NickName and always ends it with a
      // zero.
      std::snprintf(users[seat].NickName, sizeof users[seat].NickName, "%s", names[seat]);
    }
  }
  // The view chair is used directly as the array index, so view seat n here is users[n]. Chairs 6
  // and up resolve to no user.
  UserRecord* GetUserAtViewChair(uint16_t seat) override { return seat < 6 ? &users[seat] : nullptr; }
  UserRecord* GetMyUserRecord() override { return &users[kOwnChair]; }
  // The array is zero-initialised, so fields such as Rights stay 0 until a test sets them.
  UserRecord users[6] = {};
};

// A real GameRoom whose mouse position comes from two fields rather than from the platform, and
// whose CloseGame does nothing.
class CaptureRoom : public GameRoom {
 public:
  explicit CaptureRoom(std::unique_ptr<HallChannel> channel) : GameRoom(std::move(channel)) {}
  void CloseGame() override {}
  // Capture fills mouseX and mouseY in screen pixels just before each Render.
  void ReadMouse(float* x, float* y) override {
    *x = mouseX;
    *y = mouseY;
  }
  // Gives LoadRoom access to the room's backdrop so it can load and pin it.
  SceneBackdrop* Backdrop() { return sceneBackdrop.get(); }
  float mouseX = 0, mouseY = 0;
};

// Pixels are one 32-bit word each, packed row after row with no padding: width × height entries.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// For example, "play_1024x576" becomes <HUD_REFERENCE_DIR under the program
// folder>/play_1024x576.png.
std::string ReferencePath(const std::string& name) { return FromProgramFolder(HUD_REFERENCE_DIR) + "/" + name + ".png"; }

// The words are copied unchanged into cairo's ARGB32 surface, so they are encoded as cairo's
// native layout. The copy goes row by row because the surface's stride may be wider than width ×
// 4.
bool WritePng(const Picture& picture, const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(data + y * stride, picture.pixels.data() + static_cast<size_t>(y) * picture.width,
                static_cast<size_t>(picture.width) * 4);
  // Cairo must be told that its data was written through the raw pointer before it encodes the
  // surface.
  cairo_surface_mark_dirty(surface);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

// Returns false, and leaves picture untouched, when cairo cannot read or decode the file. On
// success, the strided rows are repacked without padding.
bool ReadPng(const std::string& path, Picture* picture) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  // Pending drawing must be finished before the raw data pointer is read.
  cairo_surface_flush(surface);
  picture->width = cairo_image_surface_get_width(surface);
  picture->height = cairo_image_surface_get_height(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height);
  for (int y = 0; y < picture->height; ++y)
    std::memcpy(picture->pixels.data() + static_cast<size_t>(y) * picture->width, data + y * stride,
                static_cast<size_t>(picture->width) * 4);
  cairo_surface_destroy(surface);
  return true;
}

// Rasterisers may differ by a step: a channel may be off by 8, and at most 0.5 % of the pixels by more.
void ExpectLikeReference(const Picture& frame, const std::string& name) {
  // getenv is non-null for any value, even "0" or an empty one. Setting the variable at all turns
  // the run into writing references, and nothing is compared.
  if (std::getenv("HUD_WRITE_REFERENCES")) {
    ASSERT_TRUE(WritePng(frame, ReferencePath(name)));
    return;
  }
  Picture reference;
  // A missing reference fails with its path. It is not written on the fly.
  ASSERT_TRUE(ReadPng(ReferencePath(name), &reference)) << ReferencePath(name);
  // The sizes must match before the loop, because the loop indexes both pixel arrays with the
  // frame's indices.
  ASSERT_EQ(reference.width, frame.width);
  ASSERT_EQ(reference.height, frame.height);
  size_t off = 0;
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    // Only the three low bytes are compared (shifts 0, 8 and 16), so the ARGB32 alpha byte is
    // ignored. The break counts a pixel once, however many of its channels are off.
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = (frame.pixels[i] >> shift) & 0xFF, b = (reference.pixels[i] >> shift) & 0xFF;
      if (std::abs(a - b) > 8) {
        ++off;
        break;
      }
    }
  }
  // This is 0.5 %: 1366 × 768 = 1049088 pixels allows 5245 to differ, and 1024 × 576 = 589824
  // allows 2949.
  const size_t allowed = frame.pixels.size() / 200;
  EXPECT_LE(off, allowed) << name << ": " << off << " pixels differ from " << ReferencePath(name);
  if (off > allowed) {
    // Each run overwrites the file for the same name, for example play_1366x768.actual.png in the
    // temporary folder.
    const std::string actual = (std::filesystem::temp_directory_path() / (name + ".actual.png")).string();
    WritePng(frame, actual);
    std::printf("frame written to %s\n", actual.c_str());
  }
}

// Built from the Windows directory through the platform layer. If that call writes nothing, the
// zeroed buffer leaves the path starting at "\fonts".
std::string FontFile() {
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, sizeof windows);
  return std::string(windows) + "\\fonts\\SIMSUN.TTC";
}

// The parameter is the window's width and height in pixels.
class HudCaptureTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    // Fixes the C library's random sequence, so any use of rand while loading or rendering repeats
    // between runs.
    std::srand(7);
    // The screen is started first and destroyed last. The resources and the room are built after
    // it and released before it in TearDown.
    screen = std::make_unique<HeadlessScreen>(GetParam().first, GetParam().second, "hud");
    std::string error;
    ASSERT_TRUE(screen->Start(&error)) << error;
    resources = std::make_unique<ResourceManager>();
    ASSERT_TRUE(resources->ChangeScript("Raviv\\content.packet"));
    auto channel = std::make_unique<FullTable>();
    // This must be set while the fake is still reachable; the next line moves it into the room.
    channel->myChair = kOwnChair;
    room = std::make_unique<CaptureRoom>(std::move(channel));
    room->gameCommandsAccepted = true;
    // The resources are loaded before OnScene, so the scene starts with every HUD slot filled.
    LoadRoom();
    SceneRecord scene{};
    scene.Version = kSceneVersion;
    // Chairs 2 and 4 have score 0. The play test's info box at seat 2 relies on that seat being
    // without score.
    const int64_t scores[6] = {88000, 1234567, 0, 42, 0, 505000};
    for (int c = 0; c < 6; ++c) scene.Score[c] = scores[c];
    scene.Base[1] = 90;
    // If the scene is refused, the fixture stops here.
    ASSERT_TRUE(room->OnScene(100, false, &scene, sizeof scene));
    // OnScene can raise the help overlay from the settings, as the click tests show. It is cleared
    // afterwards so each frame starts without it; the help test sets it again.
    room->helpShown = false;
    room->rankBoardEnabled = true;
    room->missionShown = true;
    room->missionSeconds = 300;
  }
  // The reverse of the order of creation. The room holds sprites and animations handed out by the
  // resource manager, so the room must go first.
  void TearDown() override {
    room.reset();
    resources.reset();
    screen.reset();
  }

  // Fills each HUD slot through tables of pointers to members. Every name must resolve, and a
  // failure reports the missing name.
  void LoadRoom() {
    ResourceManager& rm = *resources;
    ASSERT_TRUE(room->Backdrop()->LoadResources(&rm));
    // Pins the backdrop to its first cycle so the frames can match the references.
    room->Backdrop()->SetCycle(0);
    ASSERT_TRUE(room->GetCannonPanel()->LoadResources(&rm));
    struct SpriteSlot {
      EngineSprite* HudResources::*slot;
      const char* name;
    };
    const SpriteSlot sprites[] = {
        {&HudResources::selfInfo, "selfinfo"},       {&HudResources::frame, "kuang"},
        {&HudResources::taskButton, "ButtonTask"},   {&HudResources::cursor1, "cursor1"},
        {&HudResources::cursor2, "cursor2"},         {&HudResources::rankIcon, "phbicon"},
        {&HudResources::rankBoard, "phbbg"},         {&HudResources::idleLeaveTip, "outtimeleave"},
        {&HudResources::exchangeErrorTip, "add_fishScore_tip_error"}, {&HudResources::lockTip, "lockfishtip"},
        {&HudResources::netErrorTip, "net_error"},   {&HudResources::upgradeErrorTip, "uperrortip"},
        {&HudResources::pointTip, "point_tip"},      {&HudResources::helpTip, "help_tip"},
        {&HudResources::helpCheck1, "helpcheck1"},   {&HudResources::helpCheck2, "helpcheck2"},
        {&HudResources::popLeft, "PopLeft"},         {&HudResources::exchangeTip, "add_fishScore_tip"},
        {&HudResources::addScoreTip, "add_score_tip"}};
    // The assignment stores the sprite, and ASSERT_TRUE then checks that the stored pointer is
    // non-null.
    for (const SpriteSlot& s : sprites) ASSERT_TRUE(room->hud.*s.slot = rm.GetSprite(s.name)) << s.name;
    struct AnimationSlot {
      EngineAnimation* HudResources::*slot;
      const char* name;
    };
    const AnimationSlot animations[] = {{&HudResources::userScoreDigits, "userscore_num"},
                                        {&HudResources::rankDigits1, "phbnum1"},
                                        {&HudResources::rankDigits2, "phbnum2"},
                                        {&HudResources::sight, "sightE"},
                                        {&HudResources::chairTip, "UserChairTip"}};
    for (const AnimationSlot& a : animations) ASSERT_TRUE(room->hud.*a.slot = rm.GetAnimation(a.name)) << a.name;
    const std::string font = FontFile();
    struct FontSlot {
      TextFont* GameRoom::*slot;
      float size;
      uint32_t color;
    };
    // Two 30-point and two 18-point fonts, all from the same font file. They differ only in the
    // colour set below.
    const FontSlot fonts[] = {{&GameRoom::font30A, 30, 0xFFFFFFFF},
                              {&GameRoom::font30B, 30, 0xFFFF0000},
                              {&GameRoom::font18A, 18, 0xFFFFFFFF},
                              {&GameRoom::font18B, 18, 0xFFFFFFFF}};
    for (const FontSlot& f : fonts) {
      // Create must return a font. The result goes straight into the room's member named by the
      // slot.
      ASSERT_TRUE(room.get()->*f.slot = TextFont::Create(font.c_str(), f.size));
      (room.get()->*f.slot)->SetColor(f.color);
    }
  }

  // The frame with the mouse at a design point.
  Picture Capture(float designX, float designY) {
    // The scale runs from the 1366 × 768 design size to the window. At 1024 × 576, sx = 0.7496 and
    // sy = 0.75, so the design point (420, 330) becomes (314.8, 247.5).
    const float sx = screen->Width() / 1366.0f, sy = screen->Height() / 768.0f;
    room->mouseX = designX * sx;
    room->mouseY = designY * sy;
    Picture picture;
    // The screen runs the lambda as one frame. The pixels are read only after Frame returns.
    EXPECT_TRUE(screen->Frame([&] { room->Render(sx, sy); }));
    picture.width = screen->Width();
    picture.height = screen->Height();
    picture.pixels = screen->Pixels();
    return picture;
  }
  // For example, "help" at 1024 × 576 gives "help_1024x576", the reference's file name.
  std::string Name(const char* frame) const {
    return std::string(frame) + "_" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
  }

  std::unique_ptr<HeadlessScreen> screen;
  std::unique_ptr<ResourceManager> resources;
  std::unique_ptr<CaptureRoom> room;
};

TEST_P(HudCaptureTest, PlayFieldWithTheHudAndTheNoScoreTip) {
  // Seat 2 was given score 0 in SetUp.
  room->infoSeat = 2;  // another player's seat without score: the box beside it, the tip stays
  room->pingRoundTrip = 81;
  room->noScoreTip = true;
  // The cast holds only because SetUp passed a FullTable as the room's channel.
  static_cast<FullTable*>(room->GetHallChannel())->users[kOwnChair].Rights = 0x4000;  // a game master
  const char16_t reading[] = u"库存 123456  抽水 789";
  // begin and end cover the whole array, including its final zero, so the copied text arrives
  // terminated.
  std::copy(std::begin(reading), std::end(reading), room->adminReadingText);
  room->bubbleFont = std::make_unique<GdiGlyphFont>("宋体", 16, true, false, true, true, 144, 50);
  room->bubbleFont->SetColor(0xFFFFFFFF);
  room->lastChatChair = 0;  // view seat 3, bottom row
  room->lastChatText = "大家好!";
  // The time lies one millisecond past the game clock, so the line counts as just said and its
  // bubble is drawn.
  room->lastChatTime = static_cast<uint32_t>(room->GameClockMs() + 1);
  // With the no-score tip up, the arrow cursor is drawn even over the play field, as the click
  // tests check.
  ExpectLikeReference(Capture(420, 330), Name("play"));
}

TEST_P(HudCaptureTest, HelpOverlayWithItsCheckBoxAndPointer) {
  room->helpShown = true;
  // A value of 1 draws the check box in its checked picture (helpcheck2), as the click tests show.
  room->autoShowHelp = 1;
  ExpectLikeReference(Capture(700, 420), Name("help"));
}

TEST_P(HudCaptureTest, RankBoardWhileTheMouseIsOverTheRankIcon) {
  const char* labels[10] = {"冠军", "亚军", "季军", "第四名", "第五名", "第六名", "第七名", "第八名", "第九名", "第十名"};
  const char* names[3] = {"海风", "玩家四", "Skipper"};
  const int64_t scores[3] = {98765432, 1234567, 4500};
  // All ten labels are set, but only the first three rows get names and scores.
  for (int row = 0; row < 10; ++row) std::snprintf(room->rankLabels[row], sizeof room->rankLabels[row], "%s", labels[row]);
  for (int row = 0; row < 3; ++row) {
    std::snprintf(room->rankNames[row], sizeof room->rankNames[row], "%s", names[row]);
    room->rankScores[row] = scores[row];
  }
  // This is users[4]'s id, 504, so the second row is the player's own.
  room->rankUserIds[1] = 500 + kOwnChair;  // the own name in yellow
  room->rankCount = 3;
  // The player's own place falls outside the ten labelled rows.
  room->ownRank = 11;
  room->ownRankScore = 1234;
  room->ownRankExtra = 56;
  std::snprintf(room->rankText, sizeof room->rankText, "%s", "每周一零点结算，前十名获得奖励");
  // The point (1340, 100) lies over the rank icon. At 1024 × 576 it scales to about (1004.8, 75),
  // next to the area table's (1000, 75) hit.
  ExpectLikeReference(Capture(1340, 100), Name("rank"));
  // Render sets the hover flag from the mouse position.
  EXPECT_TRUE(room->rankBoardHover);
}

// The name generator turns each size into a suffix such as "1366x768", which also tells the two
// references apart.
INSTANTIATE_TEST_SUITE_P(Sizes, HudCaptureTest,
                         ::testing::Values(std::make_pair(1366, 768), std::make_pair(1024, 576)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& size) {
                           return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
                         });

}  // namespace
