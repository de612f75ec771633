#pragma once
// The targets: aircraft seen from above, nose to the right (the direction of travel at rotation 0), one
// distinct silhouette, colour and size per target kind; their formation rings, team plates, halos and
// bomb backs; and small kind icons for the lock marks.

#include "tools/contentgen/sprite_art.h"

// Frames of the flying animation of target kind 0-71 ("fish%d" with kind + 1): propellers and rotors
// turn, jets flicker, lights blink; it loops.
SpriteArt PlaneFlying(int kind);
// Frames of the dying animation: the aircraft tumbles, darkens and bursts; it plays once and stops.
SpriteArt PlaneDying(int kind);
// A grey aircraft with a question mark: a target whose look is not known.
SpriteArt UnknownPlane();

// The ring that carries an inner aircraft ("dish" and its room variants). Its speed value is the spin
// step in radians per update that the targets read through the animation's speed.
enum class RingStyle { Dish, Yuqun, Telk, Pelo, Misqi };
SpriteArt FormationRing(RingStyle style, bool dying);
// The plate of a trio (3 members in a row along the heading) or a quartet (4 members in a cross).
SpriteArt TeamPlate(int members, bool dying);
enum class HaloStyle { Halo, Vorn, Zub };
SpriteArt Halo(HaloStyle style, bool dying);
SpriteArt BombBack(bool dying);

// A badge with the kind's aircraft for the lock mark strip; kinds 72-87 are the team and bomb targets
// of kinds 24-39 in the room type that uses plates and bombs.
Canvas KindBadge(int frame, int size);
