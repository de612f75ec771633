#pragma once
// The bet ladder of the own cannon: the steps of the bet keys, the cannon type a bet gives, and the bet
// a shot falls back to when the seat's score cannot pay it. Worked out in 64 bits: no bet, score or
// room limit can overflow them.

#include <cstdint>

// The bet after one step up: +1 below 10, +25 from 10, +100 from 500, +1000 from 1000, cut to maxBet;
// from maxBet itself the ladder starts again at minBet (wrapped is then set).
int32_t BetStepUp(int32_t bet, int32_t minBet, int32_t maxBet, bool* wrapped);
// The bet after one step down: -1 up to 10, -25 up to 500, -100 up to 1000, -1000 above, raised to
// minBet; from minBet itself the ladder goes round to maxBet.
int32_t BetStepDown(int32_t bet, int32_t minBet, int32_t maxBet);
// The group of the cannon type (normal 0-3, energy 4-7) stays; the bet picks 1, 2 or 3 within it.
int32_t CannonTypeForBet(int32_t cannonType, int32_t bet);
// The bet that a score below the shot's cost falls back to: the score per barrel rounded down to the
// score's step (25 from 10, 100 from 500, else 1000), raised to minBet.
int32_t AffordableBet(int64_t score, int32_t barrels, int32_t minBet);
// What a shot costs: bet times barrels.
inline int64_t ShotCost(int32_t bet, int32_t barrels) { return int64_t{bet} * barrels; }
