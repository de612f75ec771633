#pragma once
// The demo's pictures, drawn into engine textures.

#include "platform/engine/reefcore.h"

struct DemoTextures {
  HTEXTURE planes = 0;    // 8 frames of 64 x 64 in one row: a turning propeller plane
  HTEXTURE coins = 0;     // 6 frames of 32 x 32: a spinning coin
  HTEXTURE glow = 0;      // 32 x 32 soft white dot for additive blending
  HTEXTURE backdrop = 0;  // 300 x 200 sea gradient (not a power of two)

  // False when a texture cannot be made.
  bool Create(HGE* hge);
  void Free(HGE* hge);
};
