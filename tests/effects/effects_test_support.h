#pragma once
// The play-field effects' tests: the pictures they fetch, registered with the recording fake engine, and
// a game clock the test sets.

#include <cstdint>
#include <vector>

#include "game/effects/game_clock.h"
#include "tests/seats/seat_test_support.h"

// Coins, chips, medallions, black water, scenes, water, wave and the bar's background.
std::vector<PictureSpec> EffectPictures();

struct ManualClock {
  int64_t now = 1000;
  GameClock Reader() {
    return [this] { return now; };
  }
};
