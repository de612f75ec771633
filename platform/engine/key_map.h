#pragma once
// SDL scancodes to the engine's key codes (Windows virtual-key codes, reefcore_keys.h).

#include <SDL2/SDL_scancode.h>

// The virtual-key code of a physical key, 0 for keys the engine does not report.
int VirtualKeyFromScancode(SDL_Scancode scancode);
