// The target manager: creation, lookups, the formation switch, nets and catch requests, kills, the lock
// choice, special kills and the sums of the catch request.
// Packed record fields are compared through a copy (unary +): a reference to one may be misaligned.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "target_fixture.h"

namespace {

class TargetManagerTest : public TargetFixture {};

TEST_F(TargetManagerTest, FindsTheFirstReadyTargetInCreationOrder) {
  Target* waiting = manager->Create(5, 7, 1, 1, 10, 10, 0);
  Target* first = SpawnAt(6, 7, 300, 300);
  SpawnAt(8, 7, 300, 300);
  // Target 7 waiting was created first but is not ready, so the lookup skips it.
  EXPECT_EQ(manager->FindById(7), first);
  waiting->ready = true;
  // Once ready, the earlier-created target wins, because creation order decides.
  EXPECT_EQ(manager->FindById(7), waiting);
  EXPECT_EQ(manager->FindById(99), nullptr);
}

TEST_F(TargetManagerTest, CountsByKindAndByGroup) {
  manager->Create(5, 1, 1, 1, 10, 10, 0)->groupId = 3;
  SpawnAt(5, 2, 300, 300)->groupId = 3;
  Target* member = SpawnAt(5, 3, 300, 300);
  member->formationMember = true;
  member->groupId = 3;
  // Targets 1 and 2 are counted even though target 1 is not ready; the formation member is left
  // out.
  EXPECT_EQ(manager->CountByKind(5), 2u);  // ready or not, formation members left out
  EXPECT_EQ(manager->CountByKind(72), 0u);
  // The two ready targets are counted, formation member included; the unready target 1 is not.
  EXPECT_EQ(manager->CountByGroup(3), 2u);  // ready ones only
  EXPECT_EQ(manager->CountByGroup(0), 0u);
}

TEST_F(TargetManagerTest, FinishedTargetsLeaveTheListUnlessASwitchIsPending) {
  // A two-point path is finished after the updates below.
  Spawn(5, 1, Line(300, 300, 2));
  SpawnAt(5, 2, 300, 300);
  // Marks targets 1 and 2. Target 3, created afterwards, is the incoming formation and stays
  // unready.
  manager->MarkExisting();
  Target* incoming = manager->Create(6, 3, 1, 1, 10, 10, 0);
  incoming->path = Line(400, 400, 10);
  for (int i = 0; i < 3; ++i) manager->Update(0.1f, false);
  EXPECT_EQ(manager->Size(), 3u);
  EXPECT_NE(manager->FindById(1), nullptr);  // finished, kept until the switch ends
  // The incoming target is not ready yet, so a bullet on its path hits nothing.
  EXPECT_FALSE(manager->HitTestBullet(Bullet(400, 400)));

  // The switch deletes every marked target, makes the incoming one ready and clears the marks.
  manager->ActivateFormation();
  ASSERT_EQ(manager->Size(), 1u);
  EXPECT_EQ(manager->At(0), incoming);
  EXPECT_TRUE(incoming->ready);
  EXPECT_EQ(manager->MarkCount(), 0u);
  manager->Update(0.1f, false);
  // The update places the incoming target on its first point at 400, 400, where the bullet now
  // hits.
  EXPECT_TRUE(manager->HitTestBullet(Bullet(400, 400)));
}

TEST_F(TargetManagerTest, AFinishedTargetIsDeletedAtOnce) {
  Spawn(5, 1, Line(300, 300, 2));
  // The first update reaches the last of the two points; the next one passes the end and deletes
  // the target.
  manager->Update(0.1f, false);
  EXPECT_EQ(manager->Size(), 1u);
  manager->Update(0.1f, false);
  EXPECT_EQ(manager->Size(), 0u);
}

TEST_F(TargetManagerTest, ANetSendsAtMostTwoCatchRequestsInListOrder) {
  // Four targets stacked at the centre of the 1366 by 768 screen, all under one net.
  for (uint32_t id = 1; id <= 4; ++id) SpawnAt(5, id, 683, 384);
  BulletReading net = Bullet(683, 384);
  net.lockId = 0;
  manager->HitTestNet(net);
  const auto sent = SentOf(gamecmd::kSubHit);
  ASSERT_EQ(sent.size(), 2u);
  const auto first = RecordOf<gamecmd::HitCommand>(sent[0]);
  // Ids 1 and 2 go first, by list order. Chair, bullet number and bet come from the Bullet
  // defaults.
  EXPECT_EQ(+first.TargetId, 1u);
  EXPECT_EQ(+first.Chair, 4);
  EXPECT_EQ(+first.BulletNo, 77u);
  EXPECT_EQ(+first.Bet, 100);
  EXPECT_EQ(+RecordOf<gamecmd::HitCommand>(sent[1]).TargetId, 2u);
}

TEST_F(TargetManagerTest, OnlyNetsThisClientReportsSendRequests) {
  SpawnAt(5, 1, 683, 384);
  // A net from seat 1 whose reporter is chair 4, this client's chair, is sent.
  manager->HitTestNet(Bullet(683, 384, 0, 1, 4));  // another seat naming this client as reporter
  ASSERT_EQ(SentOf(gamecmd::kSubHit).size(), 1u);
  EXPECT_EQ(+RecordOf<gamecmd::HitCommand>(SentOf(gamecmd::kSubHit)[0]).Chair, 4);
  hall->sent.clear();
  manager->HitTestNet(Bullet(683, 384, 0, 1, 2));
  // Reporter chair 2, or no reporter at all, sends nothing.
  manager->HitTestNet(Bullet(683, 384, 0, 1, HallChannel::kNoChair));
  EXPECT_TRUE(hall->sent.empty());
}

TEST_F(TargetManagerTest, CatchRequestsCarryTheSumsOfTheHitTargetsKind) {
  // The halo with multiplier 40 is hit. The sum counts the on-screen kind-5 targets, 7 plus 8 is
  // 15, leaving out the halo's own 40 and the off-screen 100.
  SpawnAt(35, 1, 683, 384, 40);  // halo of kind 5
  SpawnAt(5, 2, 100, 100, 7);
  SpawnAt(5, 3, 200, 100, 8);
  SpawnAt(5, 4, -100, 100, 100);  // off screen
  manager->HitTestNet(Bullet(683, 384));
  const auto sent = SentOf(gamecmd::kSubHit);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(+RecordOf<gamecmd::HitCommand>(sent[0]).VictimMultiplierSum, 15u);
}

TEST_F(TargetManagerTest, KillsFindReadyTargetsOnly) {
  Target* waiting = manager->Create(5, 1, 1, 1, 10, 10, 0);
  // Killing an unready target leaves it in kNew.
  manager->KillById(4, 1, 100);
  EXPECT_EQ(waiting->state, Target::kNew);
  // Kind 60 freezes the room when killed, and its popup shows the kill's score.
  Target* freezer = SpawnAt(60, 2, 300, 300);
  manager->KillById(4, 2, 100);
  EXPECT_EQ(freezer->state, Target::kDying);
  EXPECT_EQ(freezer->popup->score, 100);
  EXPECT_TRUE(room->frozen);
}

TEST_F(TargetManagerTest, VictimsDieWithAnEmptyPopup) {
  Target* main = SpawnAt(23, 1, 300, 300);
  Target* a = SpawnAt(5, 2, 300, 300);
  Target* b = SpawnAt(6, 3, 300, 300);
  const uint32_t ids[] = {2, 3, 42};
  // Id 42 has no target and is skipped. The victims die with a popup score of 0, and kind 23 does
  // not freeze the room.
  manager->KillWithVictims(4, 1, 900, ids, 3);
  EXPECT_EQ(main->popup->score, 900);
  EXPECT_EQ(a->state, Target::kDying);
  EXPECT_EQ(a->popup->score, 0);
  EXPECT_EQ(b->state, Target::kDying);
  EXPECT_FALSE(room->frozen);
}

TEST_F(TargetManagerTest, VictimCountIsBoundedByTheRecord) {
  gamecmd::SpecialKillResult result{};
  // Count claims far more ids than the record holds, so the kill reads at most kSpecialKillIds of
  // them. Id 1299 sits at index 299.
  result.Count = 100000;
  for (uint32_t i = 0; i < gamecmd::kSpecialKillIds; ++i) result.Ids[i] = 1000 + i;
  SpawnAt(23, 1, 300, 300);
  Target* last = SpawnAt(5, 1299, 300, 300);
  manager->KillWithVictims(4, 1, 10, result.Ids, result.Count);
  EXPECT_EQ(last->state, Target::kDying);
}

TEST_F(TargetManagerTest, SetMultiplierChangesNumberTargetsOnly) {
  Target* number = manager->Create(48, 1, 10, 1, 10, 10, 0);
  Target* plain = SpawnAt(5, 2, 300, 300, 10);
  // Target 1 of kind 48 changes even though it is not ready. The plain kind-5 target keeps its
  // multiplier, and id 3 matches no target.
  manager->SetMultiplier(0, 1, 77);
  manager->SetMultiplier(0, 2, 77);
  manager->SetMultiplier(0, 3, 77);
  EXPECT_EQ(number->multiplier, 77);
  EXPECT_EQ(plain->multiplier, 10);
}

TEST_F(TargetManagerTest, LookAheadStopsAtThePathsEnd) {
  Spawn(5, 1, Line(100, 100, 10));
  PathPoint3 out{};
  // From the first point, 3 ahead is x 103.
  ASSERT_TRUE(manager->LookAhead(1, 3, out));
  EXPECT_FLOAT_EQ(out.x, 103);
  // A count past the end clamps to the last point at x 109; the maximum unsigned count does the
  // same without wrapping.
  ASSERT_TRUE(manager->LookAhead(1, 500, out));
  EXPECT_FLOAT_EQ(out.x, 109);
  ASSERT_TRUE(manager->LookAhead(1, 0xFFFFFFFFu, out));
  EXPECT_FLOAT_EQ(out.x, 109);
  // No target has id 2.
  EXPECT_FALSE(manager->LookAhead(2, 1, out));
}

TEST_F(TargetManagerTest, LockChoiceTakesTheNextKindInListOrder) {
  SpawnAt(3, 1, 300, 300);           // too small a kind
  SpawnAt(20, 2, 300, 300);
  SpawnAt(18, 3, 300, 300);
  SpawnAt(18, 4, 300, 300);
  SpawnAt(70, 5, 300, 300);          // kind 69 and more are never locked
  SpawnAt(3, 6, 300, 300)->sameKind = true;
  SpawnAt(30, 7, -300, 300);         // off screen
  int32_t kind = -1;
  // Kind 72 is the no-lock value (it comes back when nothing is lockable), so the first eligible
  // target in list order, id 2 of kind 20, is chosen. Kind 3 is eligible only through sameKind,
  // and off-screen targets are never eligible.
  EXPECT_EQ(manager->NextLockTarget(&kind, 0, 72), 2u);
  EXPECT_EQ(kind, 20);
  EXPECT_EQ(manager->NextLockTarget(&kind, 2, 20), 6u);  // after 20 the kinds wrap to 3
  EXPECT_EQ(kind, 3);
  // From kind 3 the next kind present is 18, and its first target in list order, id 3, is chosen.
  EXPECT_EQ(manager->NextLockTarget(&kind, 6, 3), 3u);
  EXPECT_EQ(kind, 18);
  EXPECT_EQ(manager->NextLockTarget(&kind, 3, 18), 2u);  // the next kind, not the same kind again
  EXPECT_EQ(manager->NextLockTarget(&kind, 4, 71), 6u);  // after 71 comes kind 0 first
  // The kind pointer may be null.
  EXPECT_EQ(manager->NextLockTarget(nullptr, 2, 300), 6u);
}

TEST_F(TargetManagerTest, WithoutAnotherTargetTheLockStaysOrIsNone) {
  SpawnAt(20, 2, 300, 300);
  int32_t kind = -1;
  // With only the current target, the lock stays on it.
  EXPECT_EQ(manager->NextLockTarget(&kind, 2, 20), 2u);
  EXPECT_EQ(kind, 20);
  manager->At(0)->Kill(4, 1);
  // A killed target is not lockable, so the answer is id 0 with kind 72.
  EXPECT_EQ(manager->NextLockTarget(&kind, 0, 72), 0u);
  EXPECT_EQ(kind, 72);
}

TEST_F(TargetManagerTest, ATargetWithIdZeroIsNeverLockedForAnUnlockedSeat) {
  SpawnAt(20, 0, 300, 300);
  int32_t kind = -1;
  // Id 0 means no lock, so a target with that id is never chosen.
  EXPECT_EQ(manager->NextLockTarget(&kind, 0, 72), 0u);
  EXPECT_EQ(kind, 72);
}

TEST_F(TargetManagerTest, LockLinesFollowTheirTargets) {
  LockDisplay* locks = room->GetLockDisplay();
  Spawn(20, 9, Line(300, 300, 50));
  locks->lockId[1] = 9;
  locks->lockKind[1] = 20;
  manager->Update(0.1f, false);
  PathPoint2 end{};
  locks->GetLockPoint(&end, 1);
  // One update moved the target one pixel along its line, and the lock point follows it.
  EXPECT_FLOAT_EQ(end.x, 301);
  EXPECT_FLOAT_EQ(end.y, 300);
  EXPECT_EQ(locks->lockId[1], 9);
}

TEST_F(TargetManagerTest, OwnLockMovesOnWhenItsTargetSwimsOff) {
  LockDisplay* locks = room->GetLockDisplay();
  Spawn(20, 9, Line(-2, 300, 50, 3.14159f));  // swims off at its first step
  // Rewrites the path to run leftwards from x 1, so the first step takes the target off screen.
  for (uint32_t p = 0; p < 50; ++p) manager->At(0)->path[p].x = 1.0f - static_cast<float>(p);
  SpawnAt(5, 10, 400, 300);                   // too small a kind
  SpawnAt(16, 11, 500, 300);
  locks->lockId[4] = 9;  // own seat
  locks->lockKind[4] = 20;
  locks->lockId[2] = 9;  // another seat
  manager->Update(0.1f, false);
  // The own seat moves on: id 10 is too small a kind, so it takes id 11 of kind 16.
  EXPECT_EQ(locks->lockId[4], 11);
  EXPECT_EQ(locks->lockKind[4], 16);
  // Any other seat locked on it is cleared to id 0 and kind 72.
  EXPECT_EQ(locks->lockId[2], 0);
  EXPECT_EQ(locks->lockKind[2], 72);
}

TEST_F(TargetManagerTest, OwnLockBecomesNoneWithoutAnotherTarget) {
  LockDisplay* locks = room->GetLockDisplay();
  Spawn(20, 9, Line(300, 300, 2));
  SpawnAt(3, 10, 400, 300);
  locks->lockId[4] = 9;
  locks->lockKind[4] = 20;
  manager->Update(0.1f, false);
  EXPECT_EQ(locks->lockId[4], 9);
  manager->Update(0.1f, false);  // past its path's end: deleted
  EXPECT_EQ(manager->Size(), 1u);
  // The only target left is kind 3, too small to lock, so the own lock becomes none.
  EXPECT_EQ(locks->lockId[4], 0);
  EXPECT_EQ(locks->lockKind[4], 72);
}

TEST_F(TargetManagerTest, DyingTargetsLoseTheirLocks) {
  LockDisplay* locks = room->GetLockDisplay();
  SpawnAt(20, 9, 300, 300);
  locks->lockId[1] = 9;
  manager->KillById(4, 9, 10);
  manager->Update(0.1f, false);
  // The update clears locks on a dying target.
  EXPECT_EQ(locks->lockId[1], 0);
}

TEST_F(TargetManagerTest, ATargetWithIdZeroNeverTakesAnUnlockedSeatsLine) {
  LockDisplay* locks = room->GetLockDisplay();
  SpawnAt(20, 0, 300, 300);
  manager->Update(0.1f, false);
  // The preset 1, 1 shows that GetLockPoint overwrites the point for an unlocked seat.
  PathPoint2 end{1, 1};
  locks->GetLockPoint(&end, 4);
  EXPECT_FLOAT_EQ(end.x, 0);
  EXPECT_EQ(locks->lockId[4], 0);
}

TEST_F(TargetManagerTest, AimInFrontComparesOnlyTheHeight) {
  PathPoint2 seat{};
  room->GetCannonPanel()->SeatPosition(&seat, 4);
  // For bottom seat 4, in front means a height no greater than the seat's; x does not matter.
  EXPECT_TRUE(room->IsAimInFront(4, {seat.x + 300, seat.y}));
  EXPECT_TRUE(room->IsAimInFront(4, {seat.x, seat.y - 1}));
  EXPECT_FALSE(room->IsAimInFront(4, {seat.x, seat.y + 1}));
  room->GetCannonPanel()->SeatPosition(&seat, 1);
  // Top seat 1 is mirrored: in front means a height no smaller than the seat's.
  EXPECT_TRUE(room->IsAimInFront(1, {seat.x, seat.y}));
  EXPECT_TRUE(room->IsAimInFront(1, {seat.x, seat.y + 1}));
  EXPECT_FALSE(room->IsAimInFront(1, {seat.x, seat.y - 1}));
  // Seat 6 is out of range and is never in front.
  EXPECT_FALSE(room->IsAimInFront(6, {seat.x, seat.y}));
}

TEST_F(TargetManagerTest, SumsOverReadyTargetsOnScreen) {
  SpawnAt(5, 1, 100, 100, 3);
  SpawnAt(71, 2, 200, 100, 4);
  SpawnAt(71, 3, 900, 600, 5);
  SpawnAt(35, 4, 900, 600, 6);
  SpawnAt(5, 5, -10, 100, 100);  // off screen
  manager->Create(5, 6, 1000, 1, 10, 10, 0)->path = Line(100, 100, 5);  // not ready
  // Counts the four ready on-screen targets; the off-screen target and the unready target are not
  // counted.
  EXPECT_EQ(manager->CountOnScreen(), 4u);
  // Sums 3, 4, 5 and 6 to 18.
  EXPECT_EQ(manager->SumMultipliersOnScreen(), 18u);
  EXPECT_EQ(manager->CountKind71OnScreen(), 2u);
  // Halo kind 35 stands for kind 5: only target 1's 3 counts, the off-screen 100 and the unready
  // 1000 excluded.
  EXPECT_EQ(manager->SumBaseKindOnScreen(35), 3u);
  // The two kind-71 targets give 4 plus 5, which is 9.
  EXPECT_EQ(manager->SumSameKindOnScreen(71), 9u);
  TargetTraits traits{};
  ASSERT_TRUE(manager->FindReady(4, &traits));
  EXPECT_EQ(traits.kind, 35);
  EXPECT_FALSE(manager->FindReady(6, &traits));
}

TEST_F(TargetManagerTest, RegionSumsAndChoice) {
  SpawnAt(51, 1, 1000, 600, 50);  // bottom right
  SpawnAt(5, 2, 1100, 100, 3);    // top right
  SpawnAt(5, 3, 1100, 700, 4);    // bottom right
  SpawnAt(23, 4, 1100, 700, 100);
  SpawnAt(5, 5, 200, 700, 7);     // bottom left
  // Right half: targets 2 and 3 give 3 plus 4, which is 7.
  EXPECT_EQ(manager->SumRegion(1, 1), 7u);   // right half, main and kind 23 left out
  // Bottom half: targets 3 and 5 give 4 plus 7, which is 11.
  EXPECT_EQ(manager->SumRegion(1, 2), 11u);  // bottom half
  EXPECT_EQ(manager->SumRegion(2, 1), 0u);
  for (int i = 0; i < 20; ++i) {
    const int32_t region = manager->ChooseRegion(1);
    EXPECT_TRUE(region == 1 || region == 2) << region;
  }
  EXPECT_EQ(manager->ChooseRegion(2), 2);
  EXPECT_EQ(manager->ChooseRegion(99), 0);
}

TEST_F(TargetManagerTest, RegionSpecialKillListsTheRightHalfOnly) {
  SpawnAt(51, 1, 300, 300);
  SpawnAt(5, 2, 1000, 300);
  SpawnAt(23, 3, 1000, 300);
  SpawnAt(5, 4, 1000, 300)->sameKind = true;
  SpawnAt(5, 5, 200, 300);
  for (uint32_t id = 100; id < 400; ++id) SpawnAt(6, id, 1200, 500);
  // The main target 1 of kind 51 lists the right half only. Kind 23, the sameKind target 4 and the
  // left-hand target 5 are left out.
  manager->CollectSpecialKill(4, 1, 1);
  const auto sent = SentOf(gamecmd::kSubSpecialKillRequest);
  ASSERT_EQ(sent.size(), 1u);
  const auto r = RecordOf<gamecmd::SpecialKillRequest>(sent[0]);
  EXPECT_EQ(+r.Chair, 4);
  EXPECT_EQ(+r.TargetId, 1u);
  EXPECT_EQ(+r.SameKind, 0);
  // 301 targets qualify (id 2 and ids 100 to 399), but the list holds 300, so it ends at 398 and
  // 399 is dropped.
  ASSERT_EQ(+r.Count, 300u);
  EXPECT_EQ(+r.Ids[0], 2u);
  EXPECT_EQ(+r.Ids[1], 100u);
  EXPECT_EQ(+r.Ids[299], 398u);
}

TEST_F(TargetManagerTest, SpecialKillVictimsByMainKind) {
  struct Case {
    int32_t mainKind;
    bool sameKind;
    std::vector<uint32_t> victims;
    uint8_t sameKindFlag;
    bool sent;
  } cases[] = {
      {23, false, {2, 3, 4, 5}, 0, true},
      {35, false, {2}, 0, true},        // kind 5, not sameKind
      {5, true, {2, 4}, 1, true},       // the main's kind, sameKind members included
      {5, false, {}, 0, false},         // an ordinary kind sends nothing
  };
  for (const Case& c : cases) {
    hall->sent.clear();
    // Repeated switches delete every target of the previous case, since all existing targets are
    // marked and deleted.
    while (manager->Size() > 0) {
      manager->MarkExisting();
      manager->ActivateFormation();
    }
    // Kind 23 takes every other on-screen target. Halo 35 takes the plain kind-5 targets without
    // sameKind. A sameKind main of kind 5 takes its kind, sameKind targets included.
    SpawnAt(c.mainKind, 1, 300, 300)->sameKind = c.sameKind;
    SpawnAt(5, 2, 400, 300);
    SpawnAt(6, 3, 400, 300);
    SpawnAt(5, 4, 400, 300)->sameKind = true;
    SpawnAt(71, 5, 400, 300);
    SpawnAt(5, 6, -400, 300);  // off screen
    manager->CollectSpecialKill(4, 1, 0);
    const auto sent = SentOf(gamecmd::kSubSpecialKillRequest);
    ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << c.mainKind;
    if (!c.sent) continue;
    const auto r = RecordOf<gamecmd::SpecialKillRequest>(sent[0]);
    EXPECT_EQ(+r.SameKind, c.sameKindFlag);
    // The ids are copied out of the packed record by offset, bounded by the record's capacity, as
    // with the packed fields above.
    std::vector<uint32_t> ids(std::min<size_t>(r.Count, gamecmd::kSpecialKillIds));
    std::memcpy(ids.data(), reinterpret_cast<const char*>(&r) + offsetof(gamecmd::SpecialKillRequest, Ids),
                ids.size() * sizeof(uint32_t));
    EXPECT_EQ(ids, c.victims) << c.mainKind;
  }
}

TEST_F(TargetManagerTest, SpecialKillNeedsTheSeatsUser) {
  SpawnAt(23, 1, 300, 300);
  SpawnAt(5, 2, 400, 300);
  // Seat 3 has no seated user, so nothing is sent. Moving the own user to no chair then silences
  // seat 4 as well.
  manager->CollectSpecialKill(3, 1, 0);
  hall->user.Chair = HallChannel::kNoChair;
  manager->CollectSpecialKill(4, 1, 0);
  EXPECT_TRUE(hall->sent.empty());
}

TEST_F(TargetManagerTest, RenderDrawsInListOrderWithTheShakeOffsets) {
  SpawnAt(5, 1, 300, 300);
  SpawnAt(6, 2, 500, 300);
  fake.ClearDrawing();
  manager->Render(10, -5, 1, 1);
  const auto quads = fake.Quads();
  ASSERT_EQ(quads.size(), 2u);
  // Shake 10 moves the first target from 300 to 310, and shake -5 moves the second from 300 to
  // 295.
  EXPECT_FLOAT_EQ((quads[0].v[0].x + quads[0].v[2].x) / 2, 310);
  EXPECT_FLOAT_EQ((quads[1].v[0].y + quads[1].v[2].y) / 2, 295);
}

}  // namespace
