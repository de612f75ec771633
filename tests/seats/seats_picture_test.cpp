// The seats drawn by the real engine from the generated content, headless: six seats with cannons of
// every family, bets, scores and names, a lock line, bullets in flight and an open net. The frame is
// also written to a PNG in the temporary folder for a look by eye.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/seats/bullet_manager.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "kit/resources/resource_manager.h"
#include "tests/game_room/room_picture_fixture.h"

namespace {

constexpr float kPi = 3.1415927f;

// Six players; the own one at chair 4.
class FullTable : public RecordingHall {
 public:
  // Fills the six records with user ids 500 to 505, all playing; snprintf cuts each nickname to
  // the size of NickName and always ends it with a null byte.
  FullTable() {
    const char* names[6] = {"甲板上的鱼", "Skipper", "海风", "Long Name Of Thirty-Two Bytes!!", "玩家四", "渔夫"};
    for (uint16_t seat = 0; seat < 6; ++seat) {
      users[seat].UserId = 500 + seat;
      users[seat].Status = UserStatusPlaying;
      std::snprintf(users[seat].NickName, sizeof users[seat].NickName, "%s", names[seat]);
    }
  }
  // Chairs 0 to 5 map to the records; any other chair returns null, so the room sees it as empty.
  UserRecord* GetUserAtViewChair(uint16_t seat) override { return seat < 6 ? &users[seat] : nullptr; }
  UserRecord* GetMyUserRecord() override { return &users[4]; }
  UserRecord users[6] = {};
};

class SeatsPictureTest : public RoomPictureTest {
 protected:
  SeatsPictureTest() : RoomPictureTest("seats") {}
  void SetUp() override {
    StartRoom(std::make_unique<FullTable>());
    // A fatal failure inside StartRoom leaves no room to use, so the setup stops here.
    if (HasFatalFailure()) return;
    panel = room->GetCannonPanel();
    locks = room->GetLockDisplay();
    bullets = room->GetBulletManager();
    ASSERT_TRUE(panel->LoadResources(resources.get()));
    ASSERT_TRUE(locks->LoadResources(resources.get()));
    ASSERT_TRUE(bullets->LoadResources(resources.get()));
  }

  CannonPanel* panel = nullptr;
  LockDisplay* locks = nullptr;
  BulletManager* bullets = nullptr;
};

TEST_F(SeatsPictureTest, SixSeatsWithCannonsNumbersNamesLockAndBullets) {
  const int32_t types[6] = {1, 2, 3, 5, 1, 7};
  const int32_t barrels[6] = {1, 2, 3, 1, 3, 2};
  // Bets run from 0 to the largest int32_t and scores up to fifteen digits, so the widest numbers
  // are drawn too.
  const int32_t bets[6] = {0, 250, 9900, 1000, 2147483647, 50};
  const int64_t scores[6] = {0, 1234567, 98765432, 5, 123456789012345, 42};
  for (uint16_t seat = 0; seat < 6; ++seat) {
    panel->SetCannonType(seat, types[seat]);
    panel->SetBarrels(seat, barrels[seat]);
    panel->SetBet(seat, bets[seat]);
    panel->AddScore(seat, scores[seat]);
    // Seats 0 to 2 aim around pi and seats 3 to 5 around 0: seat 0 gets pi - 0.3, seat 1 pi, seat
    // 2 pi + 0.3, seat 3 -0.4, seat 4 0 and seat 5 0.4.
    panel->SetAngle(seat, seat < 3 ? kPi + 0.3f * (seat - 1) : 0.4f * (seat - 4));
  }
  panel->busy[2] = 1;
  locks->lockId[4] = 3;
  locks->lockKind[4] = 30;
  // The lock line of seat 4 ends at (420, 300), the point the ink check below looks at.
  locks->SetLine(4, 420, 300);
  locks->Update(0);  // turns seat 4 towards the lock
  for (uint16_t seat : {0, 3, 4, 5}) {
    PathPoint2 anchor, muzzle;
    panel->SeatPosition(&anchor, seat, &muzzle);
    // Each bullet starts at its seat's muzzle and uses that seat's cannon type.
    bullets->Fire(muzzle.x, muzzle.y, seat < 3 ? kPi + 0.2f : 0.3f, types[seat], 1, 10, 1, seat, 12, 0, 0xFFFF, 0);
  }
  // Twenty steps of 1/30 s carry the bullets two thirds of a second away from the muzzles.
  for (int i = 0; i < 20; ++i) bullets->Update(1.0f / 30);
  // Bullets() must not be empty here; the first bullet opens its net and one more step follows
  // before drawing.
  bullets->Bullets().front()->OpenNet();
  bullets->Update(1.0f / 30);

  const std::string png = (std::filesystem::temp_directory_path() / "seats-picture.png").string();
  ASSERT_TRUE(screen.Frame([&] {
    // Drawn in this order, the lock display lies over the cannons and the cannons over the
    // bullets.
    bullets->Render(0, 0, 1, 1);
    panel->Render(0, 0, 1, 1);
    locks->Render(0, 0, 1, 1);
  }, png.c_str()));
  // Counts the pixels unlike kBackground in the square of side 2r + 1 round (cx, cy), skipping
  // those off screen; r = 15 looks at up to 961 pixels and r = 10 at up to 441.
  auto inkAround = [&](float cx, float cy, int r) {
    int ink = 0;
    for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y)
      for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x)
        if (x >= 0 && y >= 0 && x < screen.Width() && y < screen.Height()) ink += screen.Pixel(x, y) != kBackground;
    return ink;
  };
  for (uint16_t seat = 0; seat < 6; ++seat) {
    PathPoint2 anchor;
    panel->SeatPosition(&anchor, seat);
    EXPECT_GT(inkAround(anchor.x, anchor.y, 15), 200) << "seat " << seat;
  }
  EXPECT_GT(inkAround(420, 300, 10), 50) << "the lock flag at the target";
  std::printf("frame written to %s\n", png.c_str());
}

}  // namespace
