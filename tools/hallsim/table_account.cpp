/*
 * Keeps the table's books. Each seat has a score, coins, a base and a ledger; live shots are kept
 * by bullet number and live targets by id. Exchange moves value between coins and score, Shoot
 * spends score, and Hit and SpecialKill add winnings. Each change to a score is also written to
 * that seat's ledger, so Balanced can check that score equals start plus exchanged, minus spent,
 * plus won. Expire drops old targets and shots.
 */
#include "tools/hallsim/table_account.h"

#include <algorithm>

namespace {

// Truncating integer division: with ratio 1 and divisor 10, a score of 95 is worth 9 coins. A
// divisor of 0 or less is worth 0.
int64_t CoinsFor(int64_t score, const RoomRules& rules) {
  return rules.exchangeDivisor > 0 ? score * rules.exchangeRatio / rules.exchangeDivisor : 0;
}

}  // namespace

void TableAccount::Seat(uint16_t chair, uint32_t userId, int64_t coins, int64_t score, bool bot) {
  // A chair outside the table is ignored. Seating a chair again resets the whole seat, its ledger
  // included, and starts the ledger at the given score.
  if (chair >= kChairs) return;
  SeatAccount& seat = seats_[chair];
  seat = SeatAccount();
  seat.seated = true;
  seat.bot = bot;
  seat.userId = userId;
  seat.coins = coins;
  seat.score = score;
  seat.base = score;
  seat.ledger.start = score;
}

bool TableAccount::Balanced() const {
  for (const SeatAccount& seat : seats_) {
    const SeatLedger& l = seat.ledger;
    if (seat.score != l.start + l.exchanged - l.spent + l.won) return false;
  }
  return true;
}

ExchangeOutcome TableAccount::Exchange(uint16_t chair, bool buy, bool bigStep, bool toMax) {
  ExchangeOutcome outcome;
  if (!Seated(chair) || rules_.exchangeStep <= 0 || rules_.exchangeDivisor <= 0) return outcome;
  SeatAccount& seat = seats_[chair];
  // Buying does not take coins away; it raises base, and base holds back coins from later buys.
  // Selling settles the difference. Example with ratio 1, divisor 10 and step 100: coins 100, buy
  // one step, so base is 100 and score is 100. Play until the score is 150, then sell: coins
  // become 100 + 15 - 10 = 105, delta is -150, and score and base go to 0.
  if (!buy) {
    if (seat.score <= 0) return outcome;
    seat.coins += CoinsFor(seat.score, rules_) - CoinsFor(seat.base, rules_);
    outcome.delta = -seat.score;
    seat.base = 0;
  } else {
    const int64_t stepCost = CoinsFor(rules_.exchangeStep, rules_);
    const int64_t available = seat.coins - CoinsFor(seat.base, rules_);
    int64_t steps = bigStep ? 5 : 1;
    // With toMax, buys as many whole steps as the free coins cover; a step cost of 0 gives no
    // steps and so no exchange.
    if (toMax) steps = stepCost > 0 ? available / stepCost : 0;
    if (steps <= 0 || steps * stepCost > available) return outcome;
    outcome.delta = steps * rules_.exchangeStep;
    seat.base += outcome.delta;
  }
  seat.score += outcome.delta;
  seat.ledger.exchanged += outcome.delta;
  outcome.done = true;
  return outcome;
}

// A bullet number that is still in shots_ is refused. The cost, bet times barrels, is computed in
// 64 bits and must be covered by the score. Each shot can hit kHitsPerShot times.
bool TableAccount::Shoot(uint16_t chair, uint32_t bulletNo, int32_t bet, int32_t barrels, int64_t nowMs) {
  if (!Seated(chair) || bet <= 0 || barrels <= 0 || shots_.count(bulletNo)) return false;
  SeatAccount& seat = seats_[chair];
  const int64_t cost = static_cast<int64_t>(bet) * barrels;
  if (seat.score < cost) return false;
  seat.score -= cost;
  seat.ledger.spent += cost;
  shots_[bulletNo] = Shot{chair, bet, barrels, kHitsPerShot, nowMs};
  return true;
}

bool TableAccount::ChangeShotBet(uint32_t bulletNo, int32_t bet) {
  auto found = shots_.find(bulletNo);
  if (found == shots_.end() || bet <= 0) return false;
  Shot& shot = found->second;
  SeatAccount& seat = seats_[shot.chair];
  // Charges or refunds the change per barrel: raising the bet from 10 to 20 with 3 barrels spends
  // 30 more.
  const int64_t difference = static_cast<int64_t>(bet - shot.bet) * shot.barrels;
  seat.score -= difference;
  seat.ledger.spent += difference;
  shot.bet = bet;
  return true;
}

CatchOutcome TableAccount::Hit(uint32_t bulletNo, uint32_t targetId, SimRandom& random) {
  CatchOutcome outcome;
  auto shot = shots_.find(bulletNo);
  if (shot == shots_.end() || shot->second.hitsLeft <= 0) return outcome;
  // A hit uses up one of the shot's hits even when the target is gone or nothing is caught.
  --shot->second.hitsLeft;
  auto target = targets_.find(targetId);
  if (target == targets_.end()) return outcome;
  const Shot& s = shot->second;
  if (!DecideCatch(random, target->second.multiplier, s.bet, rules_)) return outcome;
  outcome.caught = true;
  outcome.chair = s.chair;
  outcome.targetId = targetId;
  outcome.kind = target->second.kind;
  outcome.bet = s.bet;
  outcome.barrels = s.barrels;
  outcome.special = IsSpecialKillKind(outcome.kind);
  // A special-kill target is reported as caught but scores nothing here and stays live;
  // SpecialKill pays it later.
  if (!outcome.special) {
    outcome.score = CatchScore(target->second.multiplier, s.bet, s.barrels);
    seats_[s.chair].score += outcome.score;
    seats_[s.chair].ledger.won += outcome.score;
    targets_.erase(target);
  }
  return outcome;
}

// The multiplier is the caught target's own plus those of the victims that are still live; a
// missing or repeated victim adds nothing. Example: 20 + 5 + 10 with bet 2 and 3 barrels pays 35 ×
// 6 = 210. A chair that is not seated gets 0, and no target is removed.
int64_t TableAccount::SpecialKill(uint16_t chair, uint32_t targetId, int32_t multiplier,
                                  const std::vector<uint32_t>& victims, int32_t bet, int32_t barrels) {
  if (!Seated(chair)) return 0;
  int64_t total = multiplier;
  targets_.erase(targetId);
  for (uint32_t id : victims) {
    auto victim = targets_.find(id);
    if (victim == targets_.end()) continue;
    total += victim->second.multiplier;
    targets_.erase(victim);
  }
  // A negative bet or barrel count is treated as 0.
  const int64_t score = total * std::max(bet, 0) * std::max(barrels, 0);
  seats_[chair].score += score;
  seats_[chair].ledger.won += score;
  return score;
}

void TableAccount::AddTarget(uint32_t id, int32_t kind, int32_t multiplier, int64_t nowMs, int64_t lifeMs) {
  // An existing id is replaced, and the target's life starts again from nowMs.
  targets_[id] = LiveTarget{kind, multiplier, nowMs, nowMs + lifeMs};
}

// The pointer stays valid only until targets_ is changed.
const LiveTarget* TableAccount::FindTarget(uint32_t id) const {
  auto found = targets_.find(id);
  return found == targets_.end() ? nullptr : &found->second;
}

void TableAccount::SetMultiplier(uint32_t id, int32_t multiplier) {
  auto found = targets_.find(id);
  if (found != targets_.end()) found->second.multiplier = multiplier;
}

// Removes targets whose expiry is at or before nowMs and shots fired shotLifeMs or more ago; erase
// returns the next iterator, so the loops stay valid.
void TableAccount::Expire(int64_t nowMs, int64_t shotLifeMs) {
  for (auto it = targets_.begin(); it != targets_.end();) {
    it = it->second.expiresMs <= nowMs ? targets_.erase(it) : std::next(it);
  }
  for (auto it = shots_.begin(); it != shots_.end();) {
    it = nowMs - it->second.firedMs >= shotLifeMs ? shots_.erase(it) : std::next(it);
  }
}
