#pragma once
// The table server's books: every seat's score, base score and coins, the shots in flight, the targets
// alive, and the decisions that move score between them. Each seat's score always equals what it started
// with, plus what it exchanged, less what it shot, plus what it caught (the seat's Ledger).

#include <cstdint>
#include <map>
#include <vector>

#include "tools/hallsim/sim_random.h"
#include "tools/hallsim/table_rules.h"

struct SeatLedger {
  int64_t start = 0;
  int64_t exchanged = 0;
  int64_t spent = 0;
  int64_t won = 0;
};

struct SeatAccount {
  bool seated = false;
  bool bot = false;
  uint32_t userId = 0;
  int64_t coins = 0;   // the user's coins at the hall, what sits in the seat included
  int64_t score = 0;
  int64_t base = 0;    // score bought into the seat and not yet sold
  SeatLedger ledger;
};

struct ExchangeOutcome {
  bool done = false;
  int64_t delta = 0;  // added to the seat's score
};

struct CatchOutcome {
  bool caught = false;
  uint16_t chair = 0;
  uint32_t targetId = 0;
  int32_t kind = 0;
  int64_t score = 0;      // 0 for a special kill, which pays when its victims are known
  bool special = false;
  int32_t bet = 0;
  int32_t barrels = 0;
};

struct LiveTarget {
  int32_t kind = 0;
  int32_t multiplier = 0;
  int64_t bornMs = 0;
  int64_t expiresMs = 0;
};

class TableAccount {
 public:
  static constexpr int kChairs = 6;
  static constexpr int kHitsPerShot = 2;  // a net reports at most two targets

  explicit TableAccount(const RoomRules& rules) : rules_(rules) {}

  const RoomRules& Rules() const { return rules_; }
  void Seat(uint16_t chair, uint32_t userId, int64_t coins, int64_t score, bool bot);
  const SeatAccount& At(uint16_t chair) const { return seats_[chair % kChairs]; }
  bool Seated(uint16_t chair) const { return chair < kChairs && seats_[chair].seated; }
  // score == start + exchanged - spent + won for every seat.
  bool Balanced() const;

  // Buy: one exchange step (five with bigStep, or as many whole steps as the coins allow with toMax) for
  // coins at the room's ratio; refused when the coins outside the seat do not cover it. Sell: the whole
  // score goes back to coins; refused at a score of 0.
  ExchangeOutcome Exchange(uint16_t chair, bool buy, bool bigStep, bool toMax);
  // A shot costs bet x barrels; refused (false) when the seat cannot pay it or the bullet is known.
  bool Shoot(uint16_t chair, uint32_t bulletNo, int32_t bet, int32_t barrels, int64_t nowMs);
  // The reporter turned an auto-aimed shot into one at the new bet: the seat pays the difference.
  bool ChangeShotBet(uint32_t bulletNo, int32_t bet);
  // A catch request for a target under a bullet's net, decided by the bullet's bet.
  CatchOutcome Hit(uint32_t bulletNo, uint32_t targetId, SimRandom& random);
  // A special kill pays the killer's and the victims' multipliers at the shot's stake; the targets die.
  int64_t SpecialKill(uint16_t chair, uint32_t targetId, int32_t multiplier, const std::vector<uint32_t>& victims,
                      int32_t bet, int32_t barrels);

  void AddTarget(uint32_t id, int32_t kind, int32_t multiplier, int64_t nowMs, int64_t lifeMs);
  const LiveTarget* FindTarget(uint32_t id) const;
  void SetMultiplier(uint32_t id, int32_t multiplier);
  // Forgets targets past their life and shots older than shotLifeMs.
  void Expire(int64_t nowMs, int64_t shotLifeMs);
  const std::map<uint32_t, LiveTarget>& Targets() const { return targets_; }
  size_t ShotsInFlight() const { return shots_.size(); }

 private:
  struct Shot {
    uint16_t chair;
    int32_t bet;
    int32_t barrels;
    int hitsLeft;
    int64_t firedMs;
  };

  RoomRules rules_;
  SeatAccount seats_[kChairs];
  std::map<uint32_t, Shot> shots_;
  std::map<uint32_t, LiveTarget> targets_;
};
