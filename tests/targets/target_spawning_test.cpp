// The spawn, burst and formation handlers over a room whose path worker runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "game/room/game_commands.h"
#include "target_fixture.h"

namespace {

using gamecmd::FormationRecord;
using gamecmd::KindFormationRecord;
using gamecmd::TargetSpawnRecord;

// Builds a zero-initialised straight record from (100,50) to (900,50), so PathType is 0 and every
// other point stays zero unless a test sets it.
TargetSpawnRecord SpawnRecord(int32_t kind, uint32_t id, int32_t group = 0) {
  TargetSpawnRecord r{};
  r.Points[0][0] = 100;
  r.Points[0][1] = 50;
  r.Points[1][0] = 900;
  r.Points[1][1] = 50;
  r.PointCount = 2;
  r.Kind = kind;
  r.TargetId = id;
  r.GroupId = group;
  return r;
}

// Packs the records back to back as raw bytes, the form OnTargetSpawn reads. The memcpy is skipped
// for an empty list because an empty vector's data() may be null.
std::vector<uint8_t> Batch(const std::vector<TargetSpawnRecord>& records) {
  std::vector<uint8_t> bytes(records.size() * sizeof(TargetSpawnRecord));
  if (!records.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
  return bytes;
}

class TargetSpawningTest : public TargetFixture {
 protected:
  // Every kind gets speed 4 and multiplier k + 2, so kind 5 reads 7 and kind 23 reads 25 in the
  // checks below. A live cap base of 1000 keeps the cap out of the way except where a test lowers
  // it. The 30 fps is what the delay arithmetic below assumes, for example 30 x 1.5 s = 45 frames.
  void SetUp() override {
    TargetFixture::SetUp();
    for (int k = 0; k < gamecmd::kKindCount; ++k) {
      room->kindSpeed[k] = 4;
      room->kindMultiplier[k] = k + 2;
    }
    room->liveCapBase = 1000;
    fake.SetFPS(30);
  }

  bool Spawn(const std::vector<TargetSpawnRecord>& records) {
    const std::vector<uint8_t> bytes = Batch(records);
    // An empty batch is passed as a null pointer with length 0. The length is narrowed to
    // uint16_t, so a batch must stay within 65535 bytes.
    return room->OnTargetSpawn(bytes.empty() ? nullptr : bytes.data(), static_cast<uint16_t>(bytes.size()));
  }
  // Waits (generously: the machine may be loaded) until the worker has built every waiting path.
  void AwaitPaths() {
    // The worker builds paths on its own thread, so this polls Waiting() every millisecond. The
    // assert afterwards makes a stuck worker fail the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (room->GetPathWorker().Waiting() > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(0u, room->GetPathWorker().Waiting());
  }
  // Frames until the scene switch that a formation started has ended.
  void FinishSceneSwitch() {
    // Each Frame(0.5f) advances the room half a second, so the switch gets at most 50 s of game
    // time to finish.
    for (int i = 0; i < 100 && !room->sceneReady; ++i) room->Frame(0.5f);
    ASSERT_TRUE(room->sceneReady);
  }
  std::vector<uint32_t> Ids() {
    // Lists ids in manager order, which the checks below compare against record order.
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < manager->Size(); ++i) ids.push_back(manager->At(i)->id);
    return ids;
  }
};

TEST_F(TargetSpawningTest, BatchesOfNoneOneAndSeveralRecords) {
  ASSERT_TRUE(room->StartPathWorker());
  // An empty batch is accepted and creates nothing.
  EXPECT_TRUE(Spawn({}));
  EXPECT_EQ(0u, manager->Size());
  TargetSpawnRecord bezier = SpawnRecord(5, 11);
  bezier.PathType = 1;
  bezier.PointCount = 3;
  bezier.Points[2][0] = 500;
  bezier.Points[2][1] = 700;
  EXPECT_TRUE(Spawn({bezier}));
  EXPECT_TRUE(Spawn({SpawnRecord(1, 21), SpawnRecord(23, 22), SpawnRecord(2, 23)}));
  AwaitPaths();
  // Across two batches, and with one record needing a three-point curve, the targets still come
  // out in record order.
  EXPECT_EQ((std::vector<uint32_t>{11, 21, 22, 23}), Ids());
  const Target& first = *manager->At(0);
  EXPECT_TRUE(first.ready);
  EXPECT_EQ(1, first.pathType);
  EXPECT_EQ(7, first.multiplier);  // the kind's multiplier
  EXPECT_EQ(4.0f, first.speed);
  // Design space to the window (1366 x 768: the same), the line sampled 4 pixels apart.
  const Target& line = *manager->At(1);
  EXPECT_EQ(100.0f, line.path.front().x);
  EXPECT_EQ(900.0f, line.path.back().x);
  // 100 to 900 is 800 pixels; 800 / 4 gives 200 steps, plus the start point, for 201 points.
  EXPECT_EQ(201u, line.path.size());
  // Kind 23 without a multiplier of its own takes the kind's.
  EXPECT_EQ(25, manager->At(2)->multiplier);
}

TEST_F(TargetSpawningTest, RefusedBatchesLeaveNoTrace) {
  // One stray byte makes the length no multiple of the record size, and the whole batch is
  // refused.
  std::vector<uint8_t> bytes = Batch({SpawnRecord(1, 1)});
  bytes.push_back(0);
  EXPECT_FALSE(room->OnTargetSpawn(bytes.data(), static_cast<uint16_t>(bytes.size())));
  EXPECT_FALSE(Spawn({SpawnRecord(72, 1)}));
  TargetSpawnRecord nan = SpawnRecord(1, 1);
  nan.Points[1][0] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Spawn({nan}));
  // Bad length, kind 72 and a NaN point are each refused before any target is created.
  EXPECT_EQ(0u, manager->Size());
}

// Records whose target could never swim are skipped; the records after them spawn.
TEST_F(TargetSpawningTest, SkippedRecordsAndTheRecordsAfterThem) {
  TargetSpawnRecord one = SpawnRecord(1, 2), six = SpawnRecord(1, 3), curve = SpawnRecord(1, 4);
  one.PointCount = 1;
  six.PointCount = 6;
  curve.PathType = 2;
  room->kindSpeed[9] = 0;
  // Skipped here are kind 63, a one-point path, a six-point path, path type 2 and kind 9 whose
  // speed is 0. The batch still returns true.
  EXPECT_TRUE(Spawn({SpawnRecord(1, 1), SpawnRecord(63, 9), one, six, curve, SpawnRecord(9, 5), SpawnRecord(2, 6)}));
  EXPECT_EQ((std::vector<uint32_t>{1, 6}), Ids());
}

TEST_F(TargetSpawningTest, TheLiveCapLimitsABatchOutsideATide) {
  // The cap is 10 + 5 x 1 seated player + 0 = 15. The 13 counted targets leave room for two of the
  // four records, giving 15 counted plus the formation member, for 16 in total.
  room->liveCapBase = 10;
  room->liveCapPerPlayer = 5;
  room->liveCapRandom = 0;
  // One seated player (the own seat): cap 15; 13 counted targets, and formation members do not count.
  for (uint32_t id = 1; id <= 13; ++id) manager->Create(1, id, 1, 1, 1, 1, 0);
  manager->Create(1, 99, 1, 1, 1, 1, 0)->formationMember = true;
  EXPECT_TRUE(Spawn({SpawnRecord(2, 100), SpawnRecord(2, 101), SpawnRecord(2, 102), SpawnRecord(2, 103)}));
  EXPECT_EQ(16u, manager->Size());
  EXPECT_TRUE(Spawn({SpawnRecord(2, 104)}));
  EXPECT_EQ(16u, manager->Size());

  // The first kSubTide lets twenty single-record batches spawn past the cap. The next one is
  // dropped at 36, and after the second kSubTide a record spawns again, giving 37.
  room->gameCommandsAccepted = true;
  ASSERT_TRUE(room->DispatchGameCommand(gamecmd::kSubTide, nullptr, 0));
  for (int batch = 0; batch < 20; ++batch) EXPECT_TRUE(Spawn({SpawnRecord(3, 200 + batch)}));
  EXPECT_EQ(36u, manager->Size());
  EXPECT_TRUE(Spawn({SpawnRecord(3, 300)}));
  EXPECT_EQ(36u, manager->Size());
  ASSERT_TRUE(room->DispatchGameCommand(gamecmd::kSubTide, nullptr, 0));
  EXPECT_TRUE(Spawn({SpawnRecord(3, 301)}));
  EXPECT_EQ(37u, manager->Size());
}

TEST_F(TargetSpawningTest, AGroupSpawnsItsFirstRecordOnceAtATime) {
  ASSERT_TRUE(room->StartPathWorker());
  // Only the group's first record spawns. A later record of group 7 spawns nothing while that
  // member lives.
  EXPECT_TRUE(Spawn({SpawnRecord(4, 1, 7), SpawnRecord(4, 2, 7), SpawnRecord(4, 3, 7)}));
  AwaitPaths();
  EXPECT_EQ((std::vector<uint32_t>{1}), Ids());
  EXPECT_EQ(7, manager->At(0)->groupId);
  EXPECT_TRUE(Spawn({SpawnRecord(4, 4, 7)}));
  EXPECT_EQ(1u, manager->Size());
}

TEST_F(TargetSpawningTest, ATopRowPlayerSeesSpawnPointsTurnedByHalfATurn) {
  fake.SetScreenSize(1000, 500);
  hall->user.Chair = 1;
  ASSERT_TRUE(room->StartPathWorker());
  EXPECT_TRUE(Spawn({SpawnRecord(1, 1)}));
  AwaitPaths();
  const Target& t = *manager->At(0);
  // The point is scaled from the 1366 x 768 design space to 1000 x 500 and then mirrored. For
  // example, x = 1000 - 100 x 0.732 ≈ 926.8 and y = 500 - 50 x 0.651 ≈ 467.4.
  EXPECT_FLOAT_EQ(1000 - 100 * (1000 / 1366.0f), t.path.front().x);
  EXPECT_FLOAT_EQ(500 - 50 * (500 / 768.0f), t.path.front().y);
}

TEST_F(TargetSpawningTest, ABurstLeavesTheCentreInWavesOfThirty) {
  ASSERT_TRUE(room->StartPathWorker());
  KindFormationRecord r{};
  r.CenterX = 683;
  r.CenterY = 384;
  r.Kind = 12;
  r.Speed = 6;
  r.Count = 31;
  r.Spacing = 1.5f;
  for (uint32_t k = 0; k < 120; ++k) r.Ids[k] = 500 + k;
  r.SpecialIndex = 3;
  // A record one byte short is refused.
  EXPECT_FALSE(room->OnKindFormation(&r, sizeof r - 1));
  ASSERT_TRUE(room->OnKindFormation(&r, sizeof r));
  AwaitPaths();
  ASSERT_EQ(31u, manager->Size());
  const Target& first = *manager->At(0);
  EXPECT_TRUE(first.formationMember);
  EXPECT_EQ(0, first.delay);
  // Member 30 opens the second wave: it waits 45 frames and starts on the same point as member 0.
  EXPECT_EQ(45, manager->At(30)->delay);  // 30 fps x 1.5 s
  // With SpecialIndex 3, the member at position 2 is marked sameKind and position 1 is not.
  EXPECT_TRUE(manager->At(2)->sameKind);
  EXPECT_FALSE(manager->At(1)->sameKind);
  EXPECT_EQ(6.0f, first.speed);
  // Straight out from the inner ring (radius 10) along slot 0, 6 pixels a step, to the outer ring.
  EXPECT_EQ(693.0f, first.path.front().x);
  EXPECT_EQ(384.0f + 0, first.path.front().y);
  // The path ends at the outer ring: 683 + 1366 = 2049.
  EXPECT_EQ(683.0f + 1366, first.path.back().x);
  EXPECT_EQ(manager->At(0)->path.front().x, manager->At(30)->path.front().x);
  // A count beyond the 120 ids filled is refused.
  r.Count = 121;
  EXPECT_FALSE(room->OnKindFormation(&r, sizeof r));
}

FormationRecord Formation(int32_t type, int32_t count) {
  // Kinds cycle 0 to 17, ids run from 1000 up, and every record has speed 5 and spacing 2.
  FormationRecord r{};
  r.Type = type;
  r.Count = count;
  for (int i = 0; i < gamecmd::kFormationMembers; ++i) {
    r.Kinds[i] = i % 18;
    r.Ids[i] = 1000 + i;
  }
  r.Speed = 5;
  r.Spacing = 2;
  return r;
}

TEST_F(TargetSpawningTest, AFormationOfTheWrongCountSwitchesTheSceneButMakesNoMember) {
  Target* old = manager->Create(1, 1, 1, 1, 1, 1, 0);
  old->path = Line(10, 10, 20);
  old->ready = true;
  room->sceneReady = true;
  const FormationRecord r = Formation(2, 241);
  // With 241 members the record is refused, yet the scene switch has already begun. The old target
  // is marked, and it is only removed when the switch ends.
  EXPECT_FALSE(room->OnFormation(&r, sizeof r));
  EXPECT_FALSE(room->sceneReady);
  EXPECT_EQ(1u, manager->MarkCount());
  EXPECT_EQ(1u, manager->Size());
  FinishSceneSwitch();
  EXPECT_TRUE(room->sceneReady);
  EXPECT_EQ(0u, manager->Size());
}

TEST_F(TargetSpawningTest, BatchesDuringTheSceneSwitchLeaveNoTrace) {
  const FormationRecord f = Formation(6, 3);
  ASSERT_TRUE(room->OnFormation(&f, sizeof f));
  // These markers show that a batch dropped during the switch touches neither the activity time
  // nor the dead-link flag.
  room->lastServerActivity = 7;
  room->linkLooksDead = true;
  EXPECT_TRUE(Spawn({SpawnRecord(1, 500)}));
  EXPECT_EQ(3u, manager->Size());
  EXPECT_EQ(7u, room->lastServerActivity);
  EXPECT_TRUE(room->linkLooksDead);
  FinishSceneSwitch();
  EXPECT_TRUE(Spawn({SpawnRecord(1, 501)}));
  // Once the switch ends, batches spawn again, and the total goes from 3 to 4.
  EXPECT_EQ(4u, manager->Size());
}

TEST_F(TargetSpawningTest, TableFormationsCopyTheirPathsAndPauses) {
  // Builds the formation tables for a 1366 x 768 window at 30 fps, which the type 1 formation
  // below copies from.
  room->formationTables.Build({1366, 768, false}, 30, [] { return 4; });
  const FormationRecord r = Formation(1, 114);
  ASSERT_TRUE(room->OnFormation(&r, sizeof r));
  ASSERT_EQ(114u, manager->Size());
  // Table members wait unready until the scene switch ends.
  for (size_t i = 0; i < manager->Size(); ++i) ASSERT_FALSE(manager->At(i)->ready);
  const Target& column = *manager->At(7);
  // Column members copy their table column's path, pause index and pause length.
  EXPECT_EQ(room->formationTables.Table(1)[7].size(), column.path.size());
  EXPECT_EQ(static_cast<uint32_t>(room->formationTables.ColumnPause()[7]), column.pauseIndex);
  EXPECT_EQ(static_cast<uint32_t>(room->formationTables.ColumnPauseUpdates()), column.pauseFrames);
  const Target& crosser = *manager->At(105);
  EXPECT_EQ(0u, crosser.pauseIndex);
  // Member 105 is a crosser: it has no pause point and only the crosser wait.
  EXPECT_EQ(static_cast<uint32_t>(room->formationTables.CrosserWait()), crosser.pauseFrames);
  FinishSceneSwitch();
  EXPECT_TRUE(manager->At(0)->ready);
}

TEST_F(TargetSpawningTest, TrackFormationMembersFollowTheirKindBand) {
  FormationRecord r = Formation(6, 12);
  r.Kinds[10] = 7;  // slot (10 - 150) mod 20 = 0 of the 20-point rings
  r.Kinds[11] = 40;  // another kind keeps the track before it
  ASSERT_TRUE(room->OnFormation(&r, sizeof r));
  ASSERT_EQ(12u, manager->Size());
  const Target& member = *manager->At(10);
  EXPECT_TRUE(member.formationMember);
  // 7 x 60 = 420 frames.
  EXPECT_EQ(7 * 60, member.delay);  // kind x (30 fps x 2 s)
  EXPECT_FLOAT_EQ(683 + 10, member.path.front().x);
  EXPECT_FLOAT_EQ(384, member.path.front().y);
  EXPECT_FLOAT_EQ(683 + 1366, member.path.back().x);
  // Member 11, of kind 40, shares member 10's track start and length.
  EXPECT_EQ(member.path.front().x, manager->At(11)->path.front().x);
  EXPECT_EQ(member.path.size(), manager->At(11)->path.size());
  // 501 members is refused.
  r.Count = 501;
  EXPECT_FALSE(room->OnFormation(&r, sizeof r));
}

// A formation that arrives while the worker builds a batch: the batch's targets leave with the old scene.
TEST_F(TargetSpawningTest, AFormationArrivingWhileTheWorkerIsBusy) {
  ASSERT_TRUE(room->StartPathWorker());
  std::vector<TargetSpawnRecord> records;
  for (uint32_t id = 1; id <= 64; ++id) {
    TargetSpawnRecord r = SpawnRecord(1 + id % 10, id);
    r.PathType = 1;
    r.PointCount = 4;
    r.Points[2][0] = 300;
    r.Points[2][1] = 700;
    r.Points[3][0] = 1300;
    r.Points[3][1] = 100;
    records.push_back(r);
  }
  // Sixty-four four-point curves keep the worker busy while the formation arrives.
  ASSERT_TRUE(Spawn(records));
  const FormationRecord f = Formation(6, 40);
  ASSERT_TRUE(room->OnFormation(&f, sizeof f));
  FinishSceneSwitch();
  // The worker's queue is drained, and none of the batch's targets survives; only the 40 members
  // remain.
  EXPECT_EQ(0u, room->GetPathWorker().Waiting());
  ASSERT_EQ(40u, manager->Size());
  for (size_t i = 0; i < manager->Size(); ++i) EXPECT_TRUE(manager->At(i)->formationMember);
}

}  // namespace
