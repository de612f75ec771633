/*
 * Pure functions of the bet ladder, with no shared state; the steps widen at 10, 500 and 1000.
 */
#include "game/room/bet_steps.h"

#include <algorithm>

int32_t BetStepUp(int32_t bet, int32_t minBet, int32_t maxBet, bool* wrapped) {
  *wrapped = bet == maxBet;
  if (*wrapped) return minBet;
  // Up uses "<" and down "<=", so each step back returns the value just left: 475 up gives 500,
  // 500 down gives 475.
  const int64_t step = bet < 10 ? 1 : bet < 500 ? 25 : bet < 1000 ? 100 : 1000;
  return static_cast<int32_t>(std::min<int64_t>(bet + step, maxBet));
}

int32_t BetStepDown(int32_t bet, int32_t minBet, int32_t maxBet) {
  if (bet == minBet) return maxBet;
  const int64_t step = bet <= 10 ? 1 : bet <= 500 ? 25 : bet <= 1000 ? 100 : 1000;
  return static_cast<int32_t>(std::max<int64_t>(bet - step, minBet));
}

int32_t CannonTypeForBet(int32_t cannonType, int32_t bet) {
  const int32_t group = cannonType / 4 * 4;
  return group + (bet < 200 ? 1 : bet < 700 ? 2 : 3);
}

int32_t AffordableBet(int64_t score, int32_t barrels, int32_t minBet) {
  // The step comes from the whole score and a score below 10 takes 1000: score 750 over 2 barrels
  // gives step 100, 375 per barrel, so 300.
  const int64_t step = score >= 10 && score < 500 ? 25 : score >= 500 && score < 1000 ? 100 : 1000;
  const int64_t perBarrel = barrels > 1 ? score / barrels : score;
  return static_cast<int32_t>(std::max<int64_t>(perBarrel / step * step, minBet));
}
