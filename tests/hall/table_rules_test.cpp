// The table server's decisions: the seeded catch chance, the books of every seat and the schedule.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/room/game_record_checks.h"
#include "tools/hallsim/table_account.h"
#include "tools/hallsim/table_rules.h"
#include "tools/hallsim/table_schedule.h"
#include "tools/hallsim/target_paths.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Room rules shared by these tests. The worked numbers below assume a 1000-score exchange step,
// 100 score per coin and bets clamped to 10..1000.
RoomRules Rules() {
  RoomRules rules;
  rules.exchangeRatio = 1;
  rules.exchangeDivisor = 100;
  rules.exchangeStep = 1000;
  rules.minBet = 10;
  rules.maxBet = 1000;
  return rules;
}

TEST(SimRandomTest, ASeedReplaysItsSequenceAndAnotherSeedDoesNot) {
  SimRandom a(42), b(42), c(43);
  int same = 0;
  for (int i = 0; i < 100; ++i) {
    const uint64_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    same += x == c.Next();
  }
  // Seeds 42 and 43 must differ at every one of the 100 draws, not just somewhere in the sequence.
  EXPECT_EQ(0, same);
  SimRandom d(7);
  for (int i = 0; i < 1000; ++i) {
    // Between is checked as inclusive at both ends, and Unit as lying in [0, 1).
    const int v = d.Between(-3, 4);
    EXPECT_GE(v, -3);
    EXPECT_LE(v, 4);
    const double u = d.Unit();
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
  // Below(0) gives 0 rather than failing.
  EXPECT_EQ(0, d.Below(0));
}

TEST(CatchRuleTest, TheChanceFallsWithTheMultiplierAndRisesALittleWithTheBet) {
  const RoomRules rules = Rules();
  struct Case {
    int32_t multiplier, bet;
    double chance;
  } cases[] = {
      {1, 10, 0.95},         {2, 10, 0.475},          {10, 10, 0.095},    {100, 10, 0.0095},
      {2, 1000, 0.49875},    {10, 505, 0.0974},       {0, 10, 0.0},       {-5, 10, 0.0},
      {2, 5000, 0.49875},    {2, 1, 0.475},
  };
  for (const Case& c : cases) {
    // The cases fit a chance of 0.95 divided by the multiplier at the minimum bet, raised linearly
    // up to 5% more at the maximum bet. For example, 10 x 505 sits halfway, so 0.095 x 1.025 =
    // 0.0974. Bets of 5000 and 1 are clamped to 1000 and 10. A multiplier of zero or less never
    // catches.
    EXPECT_NEAR(c.chance, CatchChance(c.multiplier, c.bet, rules), 1e-4) << c.multiplier << " x " << c.bet;
  }
  // CatchScore multiplies its three arguments, 25 x 1000 x 3, and gives 0 for a negative
  // multiplier.
  EXPECT_EQ(1000 * 3 * 25, CatchScore(25, 1000, 3));
  EXPECT_EQ(0, CatchScore(-25, 1000, 3));
}

// Over many seeded decisions the catches come as often as the chance says, and the return stays near
// 95-100 % of what was staked whatever the multiplier.
TEST(CatchRuleTest, SeededDecisionsFollowTheChanceAndReturnWhatTheRoomPromises) {
  const RoomRules rules = Rules();
  for (int32_t multiplier : {2, 5, 20, 100}) {
    SimRandom random(1234 + static_cast<uint64_t>(multiplier));
    const int tries = 200000;
    int caught = 0;
    for (int i = 0; i < tries; ++i) caught += DecideCatch(random, multiplier, 100, rules);
    const double expected = CatchChance(multiplier, 100, rules) * tries;
    // The tolerance is five standard deviations of a binomial count, about sqrt(expected) when the
    // chance is small.
    EXPECT_NEAR(expected, caught, 5 * std::sqrt(expected)) << multiplier;
    // The return per stake is chance times multiplier, 0.95..0.9975 by the rule above, so the
    // window 0.9..1.02 leaves room for sampling noise.
    const double returned = static_cast<double>(caught) * multiplier / tries;
    EXPECT_GT(returned, 0.9) << multiplier;
    EXPECT_LT(returned, 1.02) << multiplier;
  }
}

TEST(KindRuleTest, SpawnKindsAreKindsTheGameDrawsAndEveryRuleFitsTheRoomConfiguration) {
  SimRandom random(5);
  std::set<int32_t> seen;
  for (int i = 0; i < 5000; ++i) {
    const int32_t kind = DrawSpawnKind(random);
    ASSERT_GT(KindRuleOf(kind).multiplier, 0) << kind;
    // Kinds 61..68 must never come out of DrawSpawnKind, although other code may still use them.
    ASSERT_TRUE(kind < 61 || kind > 68) << "kinds 61-68 never swim on their own";
    seen.insert(kind);
  }
  EXPECT_GE(seen.size(), 20u);
  // Out-of-range kinds such as 72 and -1 have multiplier 0, which marks them as not a kind.
  EXPECT_EQ(0, KindRuleOf(72).multiplier);
  EXPECT_EQ(0, KindRuleOf(-1).multiplier);

  const gamecmd::RoomConfig config = MakeRoomConfig(Rules());
  EXPECT_TRUE(gamecmd::IsUsable(config));
  EXPECT_EQ(100, config.ExchangeDivisor);
  // Every kind the room configuration carries must have a positive speed, box width and
  // multiplier, or the game could not place or pay it.
  for (int kind = 0; kind < gamecmd::kKindCount; ++kind) {
    EXPECT_GT(config.KindSpeed[kind], 0) << kind;
    EXPECT_GT(config.KindBoxWidth[kind], 0) << kind;
    EXPECT_GT(config.KindMultiplier[kind], 0) << kind;
  }
}

class TableAccountTest : public ::testing::Test {
 protected:
  // Chair 3 holds 5000 score bought with 50 of its 200 coins.
  TableAccountTest() : account(Rules()) { account.Seat(3, 1001, 200, 5000, false); }

  TableAccount account;
  SimRandom random{99};
};

// The fixture starts chair 3 with 200 coins and 5000 score. The second flag's call buys five
// steps, 5000, and coins stay at 200 until the seat is sold.
TEST_F(TableAccountTest, BuyingTakesStepsTheCoinsOutsideTheSeatCoverAndSellingSettlesTheSeat) {
  // 200 coins, 50 of them in the seat: the 150 others buy 15 steps of 1000 at 1 coin per 100.
  ExchangeOutcome buy = account.Exchange(3, true, false, false);
  EXPECT_TRUE(buy.done);
  EXPECT_EQ(1000, buy.delta);
  buy = account.Exchange(3, true, true, false);
  EXPECT_EQ(5000, buy.delta);
  EXPECT_EQ(11000, account.At(3).score);
  EXPECT_EQ(11000, account.At(3).base);
  EXPECT_EQ(200, account.At(3).coins) << "coins move only when the seat is sold";
  // Trace: the seat now holds 11000 score, worth 110 coins, so 90 of the 200 remain outside and
  // buy 9 whole steps, 9000.
  buy = account.Exchange(3, true, false, true);
  EXPECT_EQ(9000, buy.delta) << "to the maximum: the 9 whole steps left";
  EXPECT_FALSE(account.Exchange(3, true, false, false).done) << "no coins left outside the seat";

  ASSERT_TRUE(account.Shoot(3, 1, 1000, 2, 0));
  const ExchangeOutcome sell = account.Exchange(3, false, false, false);
  EXPECT_TRUE(sell.done);
  // 20000 bought less the 2000 shot (1000 x 2 barrels) leaves 18000 sold. Selling settles the
  // coins: 2000 score at 100 per coin is 20 coins.
  EXPECT_EQ(-18000, sell.delta);
  EXPECT_EQ(0, account.At(3).score);
  EXPECT_EQ(0, account.At(3).base);
  EXPECT_EQ(200 - 20, account.At(3).coins) << "the 2000 shot away cost 20 coins";
  EXPECT_FALSE(account.Exchange(3, false, false, false).done) << "nothing to sell";
  // Chair 2 was never seated, so the exchange is refused.
  EXPECT_FALSE(account.Exchange(2, true, false, false).done) << "an empty chair";
  EXPECT_TRUE(account.Balanced());
}

TEST_F(TableAccountTest, AShotIsPaidOnceAndOnlyWhenTheSeatCanPayIt) {
  EXPECT_TRUE(account.Shoot(3, 7, 1000, 3, 0));
  // A shot costs bet times barrels: 5000 - 3 x 1000 = 2000.
  EXPECT_EQ(2000, account.At(3).score);
  EXPECT_FALSE(account.Shoot(3, 7, 10, 1, 0)) << "the same bullet twice";
  EXPECT_FALSE(account.Shoot(3, 8, 1000, 3, 0)) << "3000 with 2000 left";
  EXPECT_FALSE(account.Shoot(3, 9, 0, 1, 0));
  EXPECT_FALSE(account.Shoot(4, 10, 10, 1, 0)) << "an empty chair";
  EXPECT_TRUE(account.ChangeShotBet(7, 500));
  // Lowering bullet 7 from 1000 to 500 a barrel gives back 3 x 500 = 1500, so the score goes from
  // 2000 to 3500.
  EXPECT_EQ(3500, account.At(3).score) << "the reporter lowered the shot to 500 a barrel";
  EXPECT_FALSE(account.ChangeShotBet(12345, 500));
  EXPECT_TRUE(account.Balanced());
}

TEST_F(TableAccountTest, ANetCatchesAtMostTwiceAndEveryTargetOnce) {
  account.AddTarget(50, 0, 1, 0, 60000);  // multiplier 1: nearly every request brings it down
  account.AddTarget(51, 0, 1, 0, 60000);
  account.AddTarget(52, 0, 1, 0, 60000);
  uint32_t bullet = 0;
  CatchOutcome first;
  // Each attempt pays a fresh bullet of 10 x 1; at a chance near 0.95 the first catch nearly
  // always comes within a few tries, and 50 tries bounds the loop.
  while (!first.caught && bullet < 50) {
    ASSERT_TRUE(account.Shoot(3, ++bullet, 10, 1, 0));
    first = account.Hit(bullet, 50, random);
  }
  ASSERT_TRUE(first.caught);
  EXPECT_EQ(3, first.chair);
  EXPECT_EQ(CatchScore(1, 10, 1), first.score);
  EXPECT_FALSE(first.special);
  EXPECT_EQ(nullptr, account.FindTarget(50));
  EXPECT_FALSE(account.Hit(bullet, 50, random).caught) << "a target dies once";
  // The request on dead target 50 still counted as the bullet's second, so target 51 is refused
  // too.
  EXPECT_FALSE(account.Hit(bullet, 51, random).caught) << "the bullet has made its two requests";
  EXPECT_FALSE(account.Hit(999, 52, random).caught) << "an unknown bullet";
  EXPECT_TRUE(account.Balanced());
}

TEST_F(TableAccountTest, ASpecialKillPaysTheKillersAndTheLivingVictimsMultipliersAtTheStake) {
  account.AddTarget(1, 23, 120, 0, 60000);
  account.AddTarget(2, 3, 4, 0, 60000);
  account.AddTarget(3, 5, 6, 0, 60000);
  // Unknown victim 77 pays nothing. (120 + 4 + 6) x stake 100 x 2 = 26000, and the killer and both
  // living victims are removed.
  EXPECT_EQ((120 + 4 + 6) * 100 * 2, account.SpecialKill(3, 1, 120, {2, 3, 77}, 100, 2));
  EXPECT_TRUE(account.Targets().empty());
  EXPECT_EQ(5000 + 26000, account.At(3).score);
  EXPECT_EQ(0, account.SpecialKill(4, 1, 120, {}, 100, 2)) << "an empty chair wins nothing";
  EXPECT_TRUE(account.Balanced());
}

TEST_F(TableAccountTest, TargetsAndShotsAreForgottenWhenTheirTimeIsOver) {
  account.AddTarget(1, 0, 2, 1000, 500);
  account.AddTarget(2, 0, 2, 1000, 5000);
  ASSERT_TRUE(account.Shoot(3, 1, 10, 1, 1000));
  // Target 1 lived from 1000 for 500 ms and is gone at 1500; target 2 lives until 6000. The shot
  // fired at 1000 is kept for 30000 ms, so it expires only by 31000.
  account.Expire(1500, 30000);
  EXPECT_EQ(nullptr, account.FindTarget(1));
  ASSERT_NE(nullptr, account.FindTarget(2));
  EXPECT_EQ(1u, account.ShotsInFlight());
  account.Expire(31000, 30000);
  EXPECT_EQ(0u, account.ShotsInFlight());
}

// Whatever happens in whatever order, every seat's score is what it started with, plus its exchanges,
// less its shots, plus its catches.
TEST(TableBooksTest, TheBooksBalanceAfterAnyMixOfExchangesShotsAndCatches) {
  TableAccount account(Rules());
  account.Seat(0, 1, 100000, 0, true);
  account.Seat(3, 2, 100000, 20000, false);
  SimRandom random(2024);
  uint32_t bullet = 0, target = 0;
  for (int step = 0; step < 20000; ++step) {
    // Chair 0 is seated with the last Seat flag true and chair 3 with it false, so the mix covers
    // both kinds of seat.
    const uint16_t chair = random.Below(2) ? 3 : 0;
    switch (random.Below(6)) {
      case 0: account.Exchange(chair, random.Below(5) != 0, random.Below(2), random.Below(4) == 0); break;
      case 1: account.AddTarget(++target, random.Below(20), random.Between(2, 100), step, 500); break;
      case 2: account.ChangeShotBet(bullet, random.Between(1, 1000)); break;
      // The victims target-1 and target-2 may already be caught, expired or never have existed,
      // which exercises the unknown-victim path.
      case 3: account.SpecialKill(chair, target, 10, {target - 1, target - 2}, 10, 1); break;
      default:
        account.Shoot(chair, ++bullet, random.Between(10, 1000), random.Between(1, 3), step);
        account.Hit(bullet, target - static_cast<uint32_t>(random.Below(3)), random);
        break;
    }
    // Expiring with a 400 ms lifetime at every step keeps the live sets small, so hits often name
    // targets that are already gone.
    account.Expire(step, 400);
    ASSERT_TRUE(account.Balanced()) << "step " << step;
  }
  EXPECT_GT(account.At(3).ledger.won, 0);
  EXPECT_GT(account.At(0).ledger.spent, 0);
}

TEST(TableScheduleTest, EventsComeAtTheirFirstTimeThenByTheirPeriodAndSkipWhatWasMissed) {
  // The mask has one bit per TableEvent; only spawns and notices run here.
  TableSchedule schedule(1u << static_cast<int>(TableEvent::kSpawn) | 1u << static_cast<int>(TableEvent::kNotice));
  // Before Start no event is due at any time.
  EXPECT_TRUE(schedule.Due(100000).empty()) << "nothing before the start";
  schedule.Start(1000);
  const int spawnFirst = InfoOf(TableEvent::kSpawn).firstMs, spawnPeriod = InfoOf(TableEvent::kSpawn).periodMs;
  EXPECT_TRUE(schedule.Due(1000 + spawnFirst - 1).empty());
  EXPECT_THAT(schedule.Due(1000 + spawnFirst), ElementsAre(TableEvent::kSpawn));
  EXPECT_TRUE(schedule.Due(1000 + spawnFirst + spawnPeriod - 1).empty());
  EXPECT_THAT(schedule.Due(1000 + spawnFirst + spawnPeriod), ElementsAre(TableEvent::kSpawn));
  // Far behind: each event once, then the next after a full period.
  const int64_t late = 1000 + InfoOf(TableEvent::kNotice).firstMs + 10 * spawnPeriod;
  // After a long gap each due event comes once, and its next time is counted from the late time
  // rather than replaying the missed periods.
  EXPECT_THAT(schedule.Due(late), ElementsAre(TableEvent::kSpawn, TableEvent::kNotice));
  EXPECT_TRUE(schedule.Due(late + spawnPeriod - 1).empty());
  EXPECT_THAT(schedule.Due(late + spawnPeriod), ElementsAre(TableEvent::kSpawn));
  // Hold moves the spawn's next time forward to the given moment, so nothing is due before it.
  schedule.Hold(TableEvent::kSpawn, late + 10 * spawnPeriod);
  EXPECT_TRUE(schedule.Due(late + 9 * spawnPeriod).empty());
  EXPECT_THAT(schedule.Due(late + 10 * spawnPeriod), ElementsAre(TableEvent::kSpawn));
}

TEST(TableScheduleTest, NamesSwitchSchedulesOnAndOff) {
  uint32_t mask = 0;
  std::string error;
  // "bots" switches on kBotShot; names are separated by commas.
  ASSERT_TRUE(TableSchedule::ParseNames("spawn,bots", &mask, &error));
  TableSchedule some(mask);
  EXPECT_TRUE(some.Runs(TableEvent::kSpawn));
  EXPECT_TRUE(some.Runs(TableEvent::kBotShot));
  EXPECT_FALSE(some.Runs(TableEvent::kFormation));
  ASSERT_TRUE(TableSchedule::ParseNames("none", &mask, &error));
  EXPECT_EQ(0u, mask);
  ASSERT_TRUE(TableSchedule::ParseNames("all", &mask, &error));
  EXPECT_EQ(TableSchedule::kAll, mask);
  EXPECT_FALSE(TableSchedule::ParseNames("spawn,fireworks", &mask, &error));
  EXPECT_THAT(error, HasSubstr("fireworks"));
  // The error names the unknown entry and lists the valid names, one of which is "specials".
  EXPECT_THAT(error, HasSubstr("specials"));
}

TEST(TargetPathsTest, SpawnsAndFormationsAreRecordsTheGameTakes) {
  SimRandom random(11);
  TargetIds ids;
  for (int i = 0; i < 500; ++i) {
    const gamecmd::TargetSpawnRecord record = MakeSpawnRecord(random, DrawSpawnKind(random), ids.Next());
    ASSERT_TRUE(gamecmd::IsUsable(record));
    ASSERT_GE(record.PointCount, 2);
    ASSERT_LE(record.PointCount, 5);
    const float* first = record.Points[0];
    const float* last = record.Points[record.PointCount - 1];
    // The first point lies beyond a 1366 x 768 area, and the path must cover more than 900 units.
    const bool outside = [](const float* p) { return p[0] < 0 || p[0] > 1366 || p[1] < 0 || p[1] > 768; }(first);
    EXPECT_TRUE(outside) << "a target comes in from beyond an edge";
    EXPECT_GT(std::hypot(last[0] - first[0], last[1] - first[1]), 900.0f);
    EXPECT_GT(SpawnLifeMs(record, 2), 15000);
  }
  for (int32_t type = 0; type <= 6; ++type) {
    const gamecmd::FormationRecord formation = MakeFormation(random, type, ids);
    EXPECT_TRUE(gamecmd::IsUsable(formation)) << type;
    // Count must equal the members that FormationMembers counts in the record.
    EXPECT_EQ(formation.Count, FormationMembers(formation));
  }
  // The sizes of formation types 0 and 5 are fixed: 210 and 129.
  EXPECT_EQ(210, MakeFormation(random, 0, ids).Count);
  EXPECT_EQ(129, MakeFormation(random, 5, ids).Count);
  const gamecmd::KindFormationRecord burst = MakeKindFormation(random, ids);
  EXPECT_TRUE(gamecmd::IsUsable(burst));
  EXPECT_EQ(0, burst.Count % 30);
}

}  // namespace
