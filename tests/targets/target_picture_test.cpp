// Targets of every look drawn by the real engine from the generated content, headless. Each frame is
// also written to a PNG in the temporary folder for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/sound/sound_manager.h"
#include "game/targets/target_manager.h"
#include "kit/engine/engine_animation.h"
#include "kit/resources/resource_manager.h"
#include "platform/engine/reefcore_capture.h"
#include "tests/game_room/room_fixture.h"

namespace {

bool NoFrame() { return false; }

constexpr uint32_t kBackground = 0xFF102030;

class TargetPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hge = hgeCreate(HGE_VERSION);
    logFile = (std::filesystem::temp_directory_path() / "targets-picture.log").string();
    hge->System_SetState(HGE_LOGFILE, logFile.c_str());
    hge->System_SetState(HGE_WINDOWED, true);
    hge->System_SetState(HGE_USESOUND, true);
    hge->System_SetState(HGE_SCREENWIDTH, 1366);
    hge->System_SetState(HGE_SCREENHEIGHT, 768);
    hge->System_SetState(HGE_PACKETFILES, true);
    hge->System_SetState(HGE_FRAMEFUNC, &NoFrame);
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    Engine_KeepFrames(true);
    resources = std::make_unique<ResourceManager>();
    resources->ChangeScript("Raviv\\content.packet");
    room = std::make_unique<TestRoom>(std::make_unique<RecordingHall>());
    manager = room->GetTargetManager();
    ASSERT_TRUE(manager->LoadResources(resources.get()));
  }
  void TearDown() override {
    room.reset();
    resources.reset();
    hge->System_Shutdown();
    hge->Release();
  }

  Target* Place(int32_t kind, int32_t roomType, float x, float y, float angle, int32_t multiplier = 10) {
    room->roomType = roomType;
    Target* t = manager->Create(kind, next++, multiplier, 1, 80, 40, 0);
    t->path = {{x, y, angle}, {x + std::cos(angle), y + std::sin(angle), angle}};
    t->ready = true;
    t->Update(1.0f / 30, false);
    spots.push_back({x, y});
    return t;
  }

  // Draws the targets into one frame, writes it to a PNG and checks that every target shows ink.
  void DrawAndCheck(const std::string& name) {
    const std::string png = (std::filesystem::temp_directory_path() / (name + ".png")).string();
    // The second frame shows the red tint that the first drawing leaves on a same-kind member.
    for (int frame = 0; frame < 2; ++frame) {
      if (frame == 1) {
        ASSERT_TRUE(Engine_CaptureFrame(png.c_str(), 1));
      }
      ASSERT_TRUE(hge->Gfx_BeginScene());
      hge->Gfx_Clear(kBackground);
      manager->Render(0, 0, 1, 1);
      hge->Gfx_EndScene();
    }
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(Engine_GetLastFrame(&pixels, &w, &h));
    ASSERT_EQ(w, 1366);
    for (const PathPoint2& spot : spots) {
      int ink = 0;
      for (int y = static_cast<int>(spot.y) - 12; y <= static_cast<int>(spot.y) + 12; ++y)
        for (int x = static_cast<int>(spot.x) - 12; x <= static_cast<int>(spot.x) + 12; ++x)
          ink += pixels[static_cast<size_t>(y) * w + x] != kBackground;
      EXPECT_GT(ink, 50) << name << ": nothing drawn at " << spot.x << "," << spot.y;
    }
    std::printf("frame written to %s\n", png.c_str());
  }

  HGE* hge = nullptr;
  std::string logFile;
  std::unique_ptr<ResourceManager> resources;
  std::unique_ptr<TestRoom> room;
  TargetManager* manager = nullptr;
  std::vector<PathPoint2> spots;
  uint32_t next = 1;
};

TEST_F(TargetPictureTest, EveryPlainKindSwimsTurnedByItsHeading) {
  const int32_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23, 40, 57};
  for (size_t i = 0; i < std::size(kinds); ++i) {
    const float x = 100 + static_cast<float>(i % 6) * 230;
    const float y = 90 + static_cast<float>(i / 6) * 190;
    Place(kinds[i], 2, x, y, static_cast<float>(i) * 0.4f)->sameKind = kinds[i] == 5;
  }
  DrawAndCheck("targets-plain");
}

TEST_F(TargetPictureTest, GroupsHalosNumbersAndADyingTarget) {
  ASSERT_TRUE(SoundManager::Instance()->Init(resources.get()));
  Place(24, 2, 300, 110, 0);           // three fish in dishes
  Place(28, 5, 1000, 110, 0.3f);       // four in plates of room 5
  Place(25, 1, 200, 330, 0);           // trio plate
  Place(29, 1, 560, 380, 0.5f);        // quartet plate
  Place(31, 2, 880, 330, 1.0f);        // halo
  Place(36, 4, 1100, 330, 2.0f);       // halo of room 4
  Place(33, 1, 1260, 330, 0);          // bomb back
  Place(20, 2, 200, 620, 0, 120);      // number target
  Place(66, 2, 420, 620, 1.5708f, 35);
  Place(46, 2, 640, 620, 0);           // spin: no picture of its own
  spots.pop_back();
  Target* dying = Place(12, 2, 900, 620, 0);
  dying->Kill(4, 8800);
  for (int i = 0; i < 8; ++i) dying->Update(1.0f / 30, false);
  Target* top = Place(15, 2, 1180, 620, 0);
  top->Kill(1, 777);
  for (int i = 0; i < 8; ++i) top->Update(1.0f / 30, false);
  DrawAndCheck("targets-groups");
  SoundManager::Destroy();
}

}  // namespace
