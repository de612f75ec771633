#pragma once
// The game clock as the play-field effects read it: milliseconds since the game started.

#include <cstdint>
#include <functional>

using GameClock = std::function<int64_t()>;
