#pragma once
// The desktop pet's program icons: the pet's round face (as its movie draws it) on a transparent square,
// "Tallowin.res\icons\Tallowin.png" (32 x 32, the large icon) and "Tallowin-small.png" (16 x 16).

#include "tools/contentgen/canvas.h"

// The face filling a square of size x size pixels.
Canvas PetIcon(int size);
