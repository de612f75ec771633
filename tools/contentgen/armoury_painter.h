#pragma once
// The seats' hardware: cannons (still and firing, plain and multi-barrel, normal and energy, own and
// other), their mount, plate, seat ring, score box and badges; bullets, nets and lock marks. Cannons and
// bullets point up at rotation 0; a cannon's hot spot is its pivot and its muzzle lies at the top edge
// of a still cannon.

#include "tools/contentgen/sprite_art.h"
#include "tools/contentgen/studio.h"

struct CannonKind {
  int level;        // 2-4: the resource number of the cannon family
  bool ion;         // the energy form
  bool own;         // the own seat's version
  bool twin;        // multi-barrel
};

SpriteArt CannonStill(const CannonKind& kind);
SpriteArt CannonFiring(const CannonKind& kind);
SpriteArt CannonMount();
SpriteArt CannonPlate();
SpriteArt SeatRing(int seat);  // seat 1-6
SpriteArt ScoreBox();
SpriteArt IonCard(Studio& studio);
SpriteArt CritBadge(Studio& studio);
SpriteArt LevelBadge(Studio& studio, int barrels);

SpriteArt Bullet(int level, bool ion, bool own);
// The energy charge in front of an energy cannon's muzzle; its hot spot lengthens the muzzle.
SpriteArt IonCharge(int level);
SpriteArt Net(int number, bool own);

SpriteArt LockDot();
SpriteArt LockFlag(int seat);  // seat 1-6
SpriteArt LockKinds();         // frame per target kind, then the team and bomb kinds
