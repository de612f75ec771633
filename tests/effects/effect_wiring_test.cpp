// The effects as the room drives them: a catch sprays coins to the catching seat, the black water kind
// leaves its ink, bullets hit nothing while the scene switches, and hall texts reach the broadcast bar.

#include <gtest/gtest.h>

#include "game/effects/broadcast_bar.h"
#include "game/effects/coin_spray.h"
#include "game/effects/scene_backdrop.h"
#include "game/effects/seat_medallion.h"
#include "game/seats/cannon_panel.h"
#include "tests/targets/target_fixture.h"

namespace {

class EffectWiringTest : public TargetFixture {};

TEST_F(EffectWiringTest, ACatchSpraysCoinsFromTheTargetToTheCatchingSeat) {
  // A target of kind 5 with id 7 at (400, 300).
  SpawnAt(5, 7, 400, 300);
  // Killing an id that was never spawned sprays nothing.
  manager->KillById(4, 99, 5000);
  EXPECT_EQ(room->GetCoinSpray()->Size(), 0u);
  // Seat 4 catches for 5000, which gives 3 coins, each path ending on that seat's cannon-panel
  // position.
  manager->KillById(4, 7, 5000);
  CoinSpray& coins = *room->GetCoinSpray();
  ASSERT_EQ(coins.Size(), 3u);
  PathPoint2 seat;
  room->GetCannonPanel()->SeatPosition(&seat, 4);
  EXPECT_EQ(coins.At(0).path.back().x, seat.x);
  EXPECT_EQ(coins.At(0).path.back().y, seat.y);
}

TEST_F(EffectWiringTest, ASpecialKillSpraysCoinsForItsMainTargetOnly) {
  SpawnAt(5, 1, 400, 300);
  SpawnAt(5, 2, 500, 300);
  const uint32_t victims[] = {2};
  // The special kill takes victim 2 as well, yet only the main target sprays, and its 50 gives one
  // coin.
  manager->KillWithVictims(1, 1, 50, victims, 1);
  EXPECT_EQ(room->GetCoinSpray()->Size(), 1u);
}

TEST_F(EffectWiringTest, TheBlackWaterKindLeavesItsInk) {
  SpawnAt(47, 1, 400, 300);
  // Kind 47 leaves no ink; kind 48 does.
  manager->KillById(4, 1, 10);
  EXPECT_FALSE(room->GetBlackWaterOverlay()->Active());
  SpawnAt(48, 2, 400, 300);
  manager->KillById(4, 2, 10);
  EXPECT_TRUE(room->GetBlackWaterOverlay()->Active());
}

TEST_F(EffectWiringTest, BulletsHitNothingWhileTheSceneSwitches) {
  SpawnAt(5, 1, 400, 400);
  SceneBackdrop& scene = *room->GetSceneBackdrop();
  // While the switch runs, a bullet over a live target hits nothing; Update returns true only at
  // the switch's end.
  scene.BeginSwitch();
  EXPECT_FALSE(manager->HitTestBullet(Bullet(400, 400)));
  while (!scene.Update(0.5f)) {
  }
  EXPECT_TRUE(manager->HitTestBullet(Bullet(400, 400)));
}

TEST_F(EffectWiringTest, HallTextsReachTheBarAndTheTideWarningJumpsTheQueue) {
  room->GameRoom::ShowMessage("first", 0);
  room->GameRoom::ShowMessage("second", 1);
  // This byte string is expected to arrive as the system warning checked below, at the front of
  // the queue.
  room->GameRoom::ShowMessage("\xCF\xB5\xCD\xB3\x3A\xB3\xB1\xCB\xAE\xBC\xB4\xBD\xAB\xC0\xB4\xCF\xAE\x21", 1);
  // A null text adds nothing, which leaves three records.
  room->GameRoom::ShowMessage(nullptr, 1);
  const std::deque<MessageRecord>& queue = room->GetBroadcastBar()->Queue();
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue[0].text, u"系统:潮水即将来袭!");
  EXPECT_EQ(queue[1].text, u"first");
  // The second argument 0 gives a non-system record and 1 a system one, so "second" is the system
  // record at the back.
  EXPECT_FALSE(queue[1].isSystem);
  EXPECT_TRUE(queue[2].isSystem);
}

}  // namespace
