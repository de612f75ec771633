#pragma once
// The table server's rules: what each target kind is worth, how fast and how large it is, how often it
// appears, the room configuration built from them, and the catch decision.

#include <cstdint>

#include "game/room/game_commands.h"
#include "tools/hallsim/sim_random.h"

struct KindRule {
  int32_t multiplier;  // 0: the kind is never spawned on its own
  int32_t speed;       // path step per update in design pixels
  int32_t boxWidth;
  int32_t boxHeight;
  int weight;          // relative chance in a spawn batch
};

// Rules of kinds 0-71; any other kind gives a rule with multiplier 0.
const KindRule& KindRuleOf(int32_t kind);
// A kind for a spawn batch, drawn by the weights.
int32_t DrawSpawnKind(SimRandom& random);
// Kinds whose catch starts a special kill (the catching client collects the victims).
bool IsSpecialKillKind(int32_t kind);

struct RoomRules {
  int32_t roomType = 1;
  int32_t exchangeRatio = 1;
  int32_t exchangeDivisor = 1;
  int32_t exchangeStep = 10000;
  int32_t minBet = 10;
  int32_t maxBet = 1000;
  int32_t defaultBet = 100;
  int32_t liveCapBase = 40;
  int32_t liveCapPerPlayer = 6;
};

gamecmd::RoomConfig MakeRoomConfig(const RoomRules& rules);

// The chance that one catch request brings its target down: the return of 95 % spread over the
// multiplier, raised by up to 5 % of that for bets towards the room's maximum.
double CatchChance(int32_t multiplier, int32_t bet, const RoomRules& rules);
// What a catch pays: the multiplier times the shot's stake (bet times barrels).
int64_t CatchScore(int32_t multiplier, int32_t bet, int32_t barrels);
// One seeded decision.
bool DecideCatch(SimRandom& random, int32_t multiplier, int32_t bet, const RoomRules& rules);
