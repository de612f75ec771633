#pragma once
// The row of digits a seat shows under its cannon (its bet) and on a chip stack (the amount): centred on a
// point and turned with the seat, the lowest digit at the player's right.

#include <cstdint>

class EngineAnimation;

// Draws the magnitude of value with the frames 0-9 of digits, each digit digits' width apart (times hs);
// nothing without digits.
void DrawSeatDigits(EngineAnimation* digits, uint16_t seat, int64_t value, float x, float y, float rotation, float hs,
                    float vs);
