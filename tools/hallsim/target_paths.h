#pragma once
// How the table server brings targets in: single targets on paths across the field, bursts of one kind
// and the scene formations, with the ids the server hands out and how long each target may live.

#include <cstdint>
#include <vector>

#include "game/room/game_commands.h"
#include "tools/hallsim/sim_random.h"

// Hands out target ids: 1, 2, ... and never 0.
class TargetIds {
 public:
  uint32_t Next() {
    if (++last_ == 0) ++last_;
    return last_;
  }

 private:
  uint32_t last_ = 0;
};

// A target of the kind on a path in the design space that starts outside one edge and leaves beyond
// another: a straight line or a Bezier curve through 3-5 points.
gamecmd::TargetSpawnRecord MakeSpawnRecord(SimRandom& random, int32_t kind, uint32_t id);
// How long the target needs for its path at the kind's speed (30 updates a second), with a margin.
int64_t SpawnLifeMs(const gamecmd::TargetSpawnRecord& record, int32_t speed);

// A burst of 30-90 targets of one small kind from a point of the field.
gamecmd::KindFormationRecord MakeKindFormation(SimRandom& random, TargetIds& ids);
// A scene formation of the type (0-6) with the member count the type needs.
gamecmd::FormationRecord MakeFormation(SimRandom& random, int32_t type, TargetIds& ids);
int32_t FormationMembers(const gamecmd::FormationRecord& record);
constexpr int64_t kFormationLifeMs = 90000;
constexpr int64_t kKindFormationLifeMs = 40000;
