// Targets: life along the path, drawing, hit tests and the kill's effects, over the recording fake engine.
// Packed record fields are compared through a copy (unary +): a reference to one may be misaligned.
#include <cmath>
#include <typeinfo>

#include "game/targets/halo_targets.h"
#include "game/targets/number_target.h"
#include "game/targets/ring_targets.h"
#include "target_fixture.h"

namespace {

// Each case is a kind and room pair, the class that pair must produce, and whether that class
// honours delay and pause.
struct KindCase {
  int32_t kind;
  int32_t roomType;
  const std::type_info& type;
  bool delayAndPause;
};

// One sample of every class, with whether the class honours the delay and the pause.
const KindCase kKinds[] = {
    {0, 2, typeid(Target), true},         {23, 3, typeid(Target), true},
    {21, 2, typeid(Target), true},        {20, 2, typeid(NumberTarget), false},
    {46, 2, typeid(SpinTarget), false},   {24, 2, typeid(RingTarget), false},
    {27, 6, typeid(RingTarget), false},   {24, 1, typeid(TrioTarget), false},
    {28, 1, typeid(QuartetTarget), false}, {33, 4, typeid(HaloTarget), false},
    {33, 1, typeid(BombTarget), false},
};

class TargetLifeTest : public TargetFixture, public ::testing::WithParamInterface<KindCase> {
 protected:
  Target* Make(int32_t multiplier = 10) {
    // The room type is set before Create because the class depends on it. For example, kind 24
    // gives RingTarget in room 2 and TrioTarget in room 1.
    room->roomType = GetParam().roomType;
    Target* t = manager->Create(GetParam().kind, 9, multiplier, 1, 100, 50, 0);
    t->path = Line(100, 100, 20);
    return t;
  }
};

// A target that is not ready stays kNew, its Update returns false, and Render returns false
// without drawing.
TEST_P(TargetLifeTest, IsOfItsKindsClassAndWaitsUntilReady) {
  Target* t = Make();
  EXPECT_EQ(typeid(*t), GetParam().type);
  EXPECT_EQ(t->kind, GetParam().kind);
  EXPECT_FALSE(t->Update(0.1f, false));
  EXPECT_EQ(t->state, Target::kNew);
  fake.ClearDrawing();
  EXPECT_FALSE(t->Render(0, 0, 1, 1));
  EXPECT_TRUE(fake.Quads().empty());
}

TEST_P(TargetLifeTest, DelayHoldsOnlyTheClassesThatHaveOne) {
  Target* t = Make();
  t->delay = 3;
  t->ready = true;
  // Delay-honouring classes spend three updates counting the delay down while still kNew. The
  // fourth update moves them to index 0 and the fifth to index 1. Other classes move at once and
  // are at index 2 by the third update.
  for (int i = 0; i < 3; ++i) t->Update(0.1f, false);
  if (GetParam().delayAndPause) {
    EXPECT_EQ(t->state, Target::kNew);
    EXPECT_EQ(t->delay, 0);
    t->Update(0.1f, false);
    EXPECT_EQ(t->state, Target::kMoving);
    EXPECT_EQ(t->index, 0u);
    t->Update(0.1f, false);
    EXPECT_EQ(t->index, 1u);
  } else {
    EXPECT_EQ(t->state, Target::kMoving);
    EXPECT_EQ(t->index, 2u);
  }
}

TEST_P(TargetLifeTest, PauseHoldsThePointThenClears) {
  Target* t = Make();
  t->ready = true;
  t->SetPause(10, 5);
  // Eleven updates reach index 10, since the first one places the target at 0.
  for (int i = 0; i <= 10; ++i) t->Update(0.1f, false);
  ASSERT_EQ(t->index, 10u);
  for (int i = 0; i < 5; ++i) t->Update(0.1f, false);
  if (GetParam().delayAndPause) {
    // The five pause frames hold index 10 and count down to zero, and the next update moves on.
    // Classes without a pause walk straight to 15.
    EXPECT_EQ(t->index, 10u);
    EXPECT_EQ(t->pauseFrames, 0u);
    t->Update(0.1f, false);
    EXPECT_EQ(t->index, 11u);
  } else {
    EXPECT_EQ(t->index, 15u);
  }
}

TEST_P(TargetLifeTest, FrozenTargetsStayOnTheirPoint) {
  Target* t = Make();
  t->ready = true;
  t->Update(0.1f, false);
  t->Update(0.1f, false);
  // A frozen update returns false and leaves the index at 1.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(t->Update(0.1f, true));
  EXPECT_EQ(t->index, 1u);
}

TEST_P(TargetLifeTest, FinishesWhenThePathRunsOutAndNothingReadsPastIt) {
  Target* t = Make();
  t->ready = true;
  int updates = 0;
  while (!t->Update(0.1f, false)) ASSERT_LT(++updates, 100);
  EXPECT_EQ(updates, 20);  // the start and 19 steps; the 21st update passes the end
  EXPECT_TRUE(t->PastPathEnd());
  EXPECT_FALSE(t->CurrentOnScreen());
  // Render returns true for a finished target, and CurrentPoint stays on the last point, x 119.
  EXPECT_TRUE(t->Render(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(t->CurrentPoint().x, 119);
}

TEST_P(TargetLifeTest, DyingEndsWithinThePopupsLife) {
  Target* t = Make(1000);
  t->ready = true;
  t->Update(0.1f, false);
  t->Kill(4, 1234);
  EXPECT_EQ(t->state, Target::kDying);
  EXPECT_TRUE(t->popup->visible);
  int updates = 0;
  while (!t->Update(1.0f / 30, false)) {
    ASSERT_LT(++updates, 200);
    // A dying target never advances along its path.
    EXPECT_EQ(t->index, 0u);
  }
  EXPECT_GT(updates, 0);
  // At 30 fps, 71 updates is about 2.4 s.
  EXPECT_LE(updates, 71);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TargetLifeTest, ::testing::ValuesIn(kKinds), [](const auto& sample) {
  // The names include the room because the same kind appears in several rooms.
  return "kind" + std::to_string(sample.param.kind) + "_room" + std::to_string(sample.param.roomType);
});

class TargetTest : public TargetFixture {};

TEST_F(TargetTest, AnEmptyReadyPathFinishesAtOnceAndKillsAtTheOrigin) {
  Target* t = manager->Create(5, 1, 10, 1, 100, 50, 0);
  t->ready = true;
  // A ready target with no points finishes on its first update. Its kill popup then sits at (0,0).
  EXPECT_TRUE(t->Update(0.1f, false));
  t->Kill(4, 10);
  EXPECT_FLOAT_EQ(t->popup->x, 0);
  EXPECT_FLOAT_EQ(t->popup->y, 0);
  EXPECT_FALSE(t->CurrentOnScreen());
}

TEST_F(TargetTest, BoxHitsAtItsRotatedEdgesOnly) {
  struct Case {
    float angle, x, y;
    bool hit;
  } cases[] = {
      {0, 733, 409, true},        {0, 733.5f, 384, false},     {0, 633, 359, true},      {0, 683, 409.5f, false},
      {1.5707964f, 708, 434, true}, {1.5707964f, 713, 384, false}, {1.5707964f, 683, 433, true},
  };
  // The box is 50 pixels to each side along the heading and 25 across, with the edges counting as
  // hits. At 0 rad, (733,409) hits and 733.5 misses. Turned a quarter turn, the axes swap:
  // (708,434) hits and 713 misses.
  for (const Case& c : cases) {
    Target* t = Spawn(5, 2, {{683, 384, c.angle}, {684, 384, c.angle}});
    EXPECT_EQ(t->HitTestBullet(Bullet(c.x, c.y)), c.hit) << c.angle << " " << c.x << "," << c.y;
    EXPECT_EQ(t->HitTestNet(Bullet(c.x, c.y)), c.hit);
  }
}

TEST_F(TargetTest, ABoxWithoutAreaIsTestedInFull) {
  // The box has width 0 and height 50.
  Target* line = manager->Create(5, 2, 10, 1, 0, 50, 0);
  line->path = {{683, 384, 0}};
  line->ready = true;
  line->Update(0, false);
  EXPECT_TRUE(line->HitTestBullet(Bullet(683, 10)));  // on the line through it, beyond its end
  EXPECT_FALSE(line->HitTestBullet(Bullet(700, 384)));
}

TEST_F(TargetTest, CircleKindsHitAtTheirRadius) {
  room->roomType = 2;
  for (int32_t kind : {46, 33}) {
    Target* t = SpawnAt(kind, 3, 683, 384);
    EXPECT_TRUE(t->HitTestBullet(Bullet(733, 384))) << kind;
    EXPECT_FALSE(t->HitTestBullet(Bullet(733.1f, 384))) << kind;
    EXPECT_TRUE(t->HitTestBullet(Bullet(683, 334))) << kind;
  }
}

TEST_F(TargetTest, ALockedBulletTouchesOnlyItsTarget) {
  Target* t = SpawnAt(5, 8, 683, 384);
  // A bullet locked on id 7 passes target 8. A lock on 8, 0 or -1 hits.
  EXPECT_FALSE(t->HitTestBullet(Bullet(683, 384, 7)));
  EXPECT_TRUE(t->HitTestBullet(Bullet(683, 384, 8)));
  EXPECT_TRUE(t->HitTestBullet(Bullet(683, 384, 0)));
  EXPECT_TRUE(t->HitTestBullet(Bullet(683, 384, -1)));
}

TEST_F(TargetTest, OnlyMovingTargetsOnScreenAreHit) {
  // Off-screen and dying targets are missed even when the bullet is at their centre.
  Target* off = SpawnAt(5, 1, -50, 384);
  EXPECT_FALSE(off->HitTestBullet(Bullet(-50, 384)));
  Target* dying = SpawnAt(5, 2, 683, 384);
  dying->Kill(4, 10);
  EXPECT_FALSE(dying->HitTestBullet(Bullet(683, 384)));
}

TEST_F(TargetTest, NumberTargetsReportMaximumBetHitsOfThisClient) {
  room->maxBet = 100;
  struct Case {
    int32_t bet;
    uint16_t seat, reporter;
    bool reported;
  } cases[] = {
      {100, 4, HallChannel::kNoChair, true},  // own bullet
      {100, 1, 4, true},                      // another seat's shot that this client reports
      {100, 1, HallChannel::kNoChair, false},
      {99, 4, HallChannel::kNoChair, false},
  };
  // Only a bet equal to maxBet is reported. It must be either this client's own seat 4, or another
  // seat's shot whose reporter is 4.
  for (const Case& c : cases) {
    hall->sent.clear();
    Target* t = SpawnAt(20, 55, 683, 384);
    BulletReading b = Bullet(683, 384, 0, c.seat, c.reporter);
    b.bet = c.bet;
    EXPECT_TRUE(t->HitTestBullet(b));
    const auto sent = SentOf(gamecmd::kSubNumberTargetHit);
    ASSERT_EQ(sent.size(), c.reported ? 1u : 0u) << c.bet << " " << c.seat;
    if (c.reported) {
      EXPECT_EQ(+RecordOf<gamecmd::NumberTargetHit>(sent[0]).TargetId, 55u);
    }
    // A net hit never sends a second report.
    EXPECT_TRUE(t->HitTestNet(b));
    EXPECT_EQ(SentOf(gamecmd::kSubNumberTargetHit).size(), sent.size());
  }
}

TEST_F(TargetTest, KillEffectsByKindGroup) {
  explosions.known = {"一网打尽爆炸", "海啸来袭爆炸", "定海", "鱼雷爆炸"};
  struct Case {
    int32_t kind;
    bool sameKind;
    const char* effect;  // null: none
    bool voice;
  } cases[] = {
      {10, false, nullptr, true},          {5, true, "一网打尽爆炸", false}, {18, false, "一网打尽爆炸", false},
      {16, false, nullptr, true},          {8, false, nullptr, false},      {17, false, "一网打尽爆炸", false},
      {24, false, "海啸来袭爆炸", false},  {35, false, "海啸来袭爆炸", false}, {60, false, "定海", false},
      {51, false, "鱼雷爆炸", false},      {23, false, "鱼雷爆炸", false},   {70, false, "鱼雷爆炸", false},
      {48, false, nullptr, false},         {62, false, "一网打尽爆炸", false},
  };
  room->roomType = 2;
  // Every kill plays effect_catch once. The total plays are 1, plus 1 for the voice, plus 1 when a
  // named explosion starts at the kill point; that explosion also starts the shake and
  // effect_superarm.
  for (const Case& c : cases) {
    fake.Reset();
    explosions.started.clear();
    room->shakeActive = false;
    Target* t = SpawnAt(c.kind, 7, 300, 200);
    t->sameKind = c.sameKind;
    t->Kill(4, 50);
    EXPECT_EQ(Plays("effect_catch"), 1) << c.kind;
    EXPECT_EQ(fake.EffectPlays().size(), 1u + (c.voice ? 1 : 0) + (c.effect ? 1 : 0)) << c.kind;
    if (c.effect) {
      ASSERT_EQ(explosions.started.size(), 1u) << c.kind;
      EXPECT_EQ(explosions.started[0].name, c.effect);
      EXPECT_FLOAT_EQ(explosions.started[0].x, 300);
      EXPECT_FLOAT_EQ(explosions.started[0].y, 200);
    } else {
      EXPECT_TRUE(explosions.started.empty()) << c.kind;
    }
    EXPECT_EQ(room->shakeActive, c.effect != nullptr) << c.kind;
    EXPECT_EQ(Plays("effect_superarm"), c.effect ? 1 : 0) << c.kind;
  }
}

TEST_F(TargetTest, WithoutTheEffectThereIsNoShakeAndNoSecondSound) {
  explosions.known.clear();
  // With no known effects, kind 60 still records a started explosion, but it gets no shake and no
  // superarm sound.
  Target* t = SpawnAt(60, 7, 300, 200);
  t->Kill(4, 50);
  EXPECT_EQ(explosions.started.size(), 1u);
  EXPECT_FALSE(room->shakeActive);
  EXPECT_EQ(Plays("effect_superarm"), 0);
}

TEST_F(TargetTest, SameKindMemberShowsRed) {
  Target* t = SpawnAt(5, 7, 300, 200);
  t->sameKind = true;
  // The first Render leaves the tint, so only the second frame shows it.
  t->Render(0, 0, 1, 1);
  fake.ClearDrawing();
  t->Render(0, 0, 1, 1);
  ASSERT_EQ(fake.Quads().size(), 1u);
  EXPECT_EQ(fake.Quads()[0].v[0].col, 0xFFDC0000u);
}

TEST_F(TargetTest, NumberTargetDrawsItsMultiplierAlongTheHeading) {
  Target* t = SpawnAt(20, 7, 300, 200, 120);
  fake.ClearDrawing();
  t->Render(0, 0, 1, 1);
  const auto quads = fake.Quads();
  ASSERT_EQ(quads.size(), 3u);  // no body: only the three digits
  // Least significant first, ahead along +x; the 1 at the back of the row.
  const float x0 = (quads[0].v[0].x + quads[0].v[2].x) / 2;
  const float x2 = (quads[2].v[0].x + quads[2].v[2].x) / 2;
  EXPECT_GT(x0, x2);
  // The digits sit 20 pixels apart, so the first and third centres are 40 apart.
  EXPECT_FLOAT_EQ(x0 - x2, 40);
}

TEST_F(TargetTest, NegativeMultiplierDrawsItsMagnitude) {
  Target* t = SpawnAt(44, 7, 300, 200, -35);
  fake.ClearDrawing();
  t->Render(0, 0, 1, 1);
  // The magnitude 35 draws two digits.
  EXPECT_EQ(fake.Quads().size(), 2u);
}

TEST_F(TargetTest, RingPopupShowsAtTheKillPoint) {
  room->roomType = 1;
  for (int32_t kind : {24, 28}) {
    Target* t = SpawnAt(kind, 7, 300, 200, 100);
    t->Kill(4, 5);
    t->Update(0, false);  // the popup's start step
    fake.ClearDrawing();
    t->Render(7, 9, 1, 1);
    const hgeQuad q = fake.Quads().back();
    // The x is the kill point 300 plus the render offset 7.
    EXPECT_FLOAT_EQ((q.v[0].x + q.v[2].x) / 2, 307) << kind;
    EXPECT_FLOAT_EQ((q.v[0].y + q.v[2].y) / 2, 208) << kind;  // offset -1 for seat 4
  }
}

TEST_F(TargetTest, RingsDrawARowOfRingsAndFish) {
  room->roomType = 5;
  Target* t = SpawnAt(27, 7, 300, 200);
  fake.ClearDrawing();
  t->Render(0, 0, 1, 1);
  // In room 5, kind 27 draws 8 quads and kind 24 draws 6.
  EXPECT_EQ(fake.Quads().size(), 8u);  // four rings, four fish
  t = SpawnAt(24, 8, 300, 200);
  fake.ClearDrawing();
  t->Render(0, 0, 1, 1);
  EXPECT_EQ(fake.Quads().size(), 6u);
}

TEST_F(TargetTest, PlatesCarryTheirFishAroundTheMiddle) {
  room->roomType = 1;
  auto fishCentres = [this](Target* t) {
    fake.ClearDrawing();
    t->Render(0, 0, 1, 1);
    std::vector<std::pair<float, float>> centres;
    const auto quads = fake.Quads();
    // Quad 0 is the plate, and the fish follow it.
    for (size_t i = 1; i < quads.size(); ++i)
      centres.push_back({(quads[i].v[0].x + quads[i].v[2].x) / 2, (quads[i].v[0].y + quads[i].v[2].y) / 2});
    return centres;
  };
  // Plates 60 wide: the trio's fish 15 apart along the heading, the quartet's 10 from the middle.
  auto trio = fishCentres(SpawnAt(25, 7, 300, 200));
  ASSERT_EQ(trio.size(), 3u);
  EXPECT_FLOAT_EQ(trio[0].first, 315);
  EXPECT_FLOAT_EQ(trio[2].first, 285);
  auto quartet = fishCentres(SpawnAt(29, 8, 300, 200));
  ASSERT_EQ(quartet.size(), 4u);
  // The quartet puts two fish 10 pixels either side of the middle along x and two along y.
  EXPECT_NEAR(quartet[0].first, 290, 1e-3);
  EXPECT_NEAR(quartet[1].first, 310, 1e-3);
  EXPECT_NEAR(quartet[2].second, 190, 1e-3);
  EXPECT_NEAR(quartet[3].second, 210, 1e-3);
}

TEST_F(TargetTest, TurningPicturesTurnByTheirStepAndKeepTurningWhileFrozen) {
  room->roomType = 2;
  auto* halo = static_cast<HaloTarget*>(SpawnAt(31, 7, 300, 200));
  EXPECT_FLOAT_EQ(halo->spinStep, 0.1f);
  EXPECT_FLOAT_EQ(halo->dyingSpinStep, 0.2f);
  const float before = halo->extraLive->GetSpeed();
  // A frozen update still adds spinStep to the picture's speed, yet the target keeps index 0.
  halo->Update(0.1f, true);
  EXPECT_FLOAT_EQ(halo->extraLive->GetSpeed(), before + 0.1f);
  EXPECT_EQ(halo->index, 0u);
}

}  // namespace
