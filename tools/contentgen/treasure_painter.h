#pragma once
// What a catch leaves: coins, chip stacks and their labels, the big-win medallions and the black ink of
// the ink target.

#include "tools/contentgen/sprite_art.h"
#include "tools/contentgen/studio.h"

SpriteArt SpinningCoin(bool big);
// The chip column: a full stack of 62 chips, one chip every height / 62 pixels.
SpriteArt ChipColumn();
SpriteArt ChipLabel(int colour);  // 0 or 1
SpriteArt Medallion(Studio& studio, bool spinning);
SpriteArt BlackInk();
