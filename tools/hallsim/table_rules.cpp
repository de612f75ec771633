/*
 * Builds the table of rules for every kind once, on first use, and answers all rule questions from
 * it: kind lookups, weighted spawn draws, the room configuration sent to the client, and the catch
 * chance and payout. The table starts value-initialised, so any kind the builder leaves alone
 * keeps multiplier 0 and weight 0 and is never drawn.
 */
#include "tools/hallsim/table_rules.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace gamecmd;

namespace {

// Kinds 0-19 are single aircraft from small to large; the others are the special kinds that the game
// draws with rings, plates, halos, numbers or a spin.
std::array<KindRule, kKindCount> BuildRules() {
  std::array<KindRule, kKindCount> rules{};
  static const int32_t kSingles[20] = {2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 18, 20, 25, 30, 40, 50, 80, 100};
  for (int kind = 0; kind < 20; ++kind) {
    // Kind 0 is 56 long and 25 high (56 * 45 / 100), and kind 19 is 227 by 102. Weights fall from
    // 30 at kind 0 to 12 at kind 9, then stay at 4.
    const int32_t length = 56 + 9 * kind;
    rules[kind] = {kSingles[kind], kind < 10 ? 3 : 2, length, length * 45 / 100, kind < 10 ? 30 - 2 * kind : 4};
  }
  auto special = [&](int kind, int32_t multiplier, int weight) {
    // This spreads the specials' lengths between 90 and 239. For example, kind 20 gets 90 + 1060 %
    // 150 = 100, a box of 100 by 50.
    const int32_t length = 90 + (kind * 53) % 150;
    rules[kind] = {multiplier, 2, length, length / 2, weight};
  };
  special(20, 30, 2);   // number target
  special(23, 120, 1);  // bomb: takes every target on screen along
  for (int kind = 24; kind <= 29; ++kind) special(kind, 3 * (kind - 20), 1);  // rings of three
  for (int kind = 30; kind <= 33; ++kind) special(kind, 40 + 10 * (kind - 30), 1);  // halos of one kind
  special(40, 60, 1);
  special(46, 50, 1);   // spinner
  special(57, 150, 1);
  return rules;
}

const std::array<KindRule, kKindCount>& Rules() {
  static const std::array<KindRule, kKindCount> rules = BuildRules();
  return rules;
}

// With the kinds set above, the weights add up to 266: 210 for kinds 0-9, 40 for kinds 10-19 and
// 16 for the specials.
int TotalWeight() {
  int total = 0;
  for (const KindRule& rule : Rules()) total += rule.weight;
  return total;
}

}  // namespace

const KindRule& KindRuleOf(int32_t kind) {
  static const KindRule kNone = {0, 0, 0, 0, 0};
  return kind >= 0 && kind < kKindCount ? Rules()[static_cast<size_t>(kind)] : kNone;
}

int32_t DrawSpawnKind(SimRandom& random) {
  static const int total = TotalWeight();
  int roll = random.Below(total);
  // Subtracts each kind's weight until the roll goes negative. A roll of 31 passes kind 0 with 1
  // left and ends at kind 1. A zero-weight kind can never end the walk.
  for (int32_t kind = 0; kind < kKindCount; ++kind) {
    roll -= Rules()[static_cast<size_t>(kind)].weight;
    if (roll < 0) return kind;
  }
  return 0;
}

bool IsSpecialKillKind(int32_t kind) { return kind == 23 || (kind >= 30 && kind <= 33); }

RoomConfig MakeRoomConfig(const RoomRules& rules) {
  RoomConfig config;
  std::memset(&config, 0, sizeof config);
  config.ExchangeRatio = rules.exchangeRatio;
  config.ExchangeDivisor = rules.exchangeDivisor;
  config.ExchangeStep = rules.exchangeStep;
  config.MinBet = rules.minBet;
  config.MaxBet = rules.maxBet;
  config.LiveCapBase = rules.liveCapBase;
  config.LiveCapPerPlayer = rules.liveCapPerPlayer;
  for (int kind = 0; kind < kKindCount; ++kind) {
    const KindRule& rule = KindRuleOf(kind);
    // Zero rules are raised to 1 and zero boxes become 100 by 50, so the client never gets a zero
    // multiplier, speed or box for any kind.
    config.KindMultiplier[kind] = std::max(rule.multiplier, 1);
    config.KindSpeed[kind] = std::max(rule.speed, 1);
    config.KindBoxWidth[kind] = rule.boxWidth > 0 ? rule.boxWidth : 100;
    config.KindBoxHeight[kind] = rule.boxHeight > 0 ? rule.boxHeight : 50;
  }
  static const int32_t kBulletSpeed[kCannonTypeCount] = {12, 12, 13, 14, 15, 15, 16, 17};
  static const int32_t kNetSize[kCannonTypeCount] = {60, 60, 70, 80, 90, 90, 100, 110};
  std::copy(std::begin(kBulletSpeed), std::end(kBulletSpeed), config.BulletSpeed);
  std::copy(std::begin(kNetSize), std::end(kNetSize), config.BulletParam);
  static const char* const kLabels[kRankRows] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  for (int row = 0; row < kRankRows; ++row) std::strncpy(config.RankLabels[row], kLabels[row], 63);
  config.RoomType = rules.roomType;
  config.DefaultBet = rules.defaultBet;
  config.RankBoardEnabled = 1;
  config.FireWhenLagging = 1;
  return config;
}

double CatchChance(int32_t multiplier, int32_t bet, const RoomRules& rules) {
  if (multiplier <= 0) return 0.0;
  // With the default bets of 10 to 1000 and a bet of 100, share is 90 / 990 = 0.09, so a
  // multiplier-2 target has a chance of 0.95 * 1.0045 / 2 = 0.477. The floor of 1 keeps equal
  // minimum and maximum bets from dividing by zero.
  const double span = std::max(rules.maxBet - rules.minBet, 1);
  const double share = std::clamp((bet - rules.minBet) / span, 0.0, 1.0);
  return std::min(1.0, 0.95 * (1.0 + 0.05 * share) / multiplier);
}

int64_t CatchScore(int32_t multiplier, int32_t bet, int32_t barrels) {
  // Negative inputs count as 0, and the product is taken in 64 bits. For example, multiplier 12,
  // bet 100 and two barrels pay 2400.
  return static_cast<int64_t>(std::max(multiplier, 0)) * std::max(bet, 0) * std::max(barrels, 0);
}

bool DecideCatch(SimRandom& random, int32_t multiplier, int32_t bet, const RoomRules& rules) {
  return random.Chance(CatchChance(multiplier, bet, rules));
}
