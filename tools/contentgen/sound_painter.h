#pragma once
// The game's sounds: the eight numbered effects, the kill voices of the large targets, the prize
// wheel's tick and the four background music loops, synthesised as WAV files.

#include <cstdint>
#include <vector>

enum class EffectSound { CannonSwitch, Casting, Catch, Fire, SuperArm, Bingo, Wave1, Wave2 };

std::vector<uint8_t> EffectWav(EffectSound effect);
// The kill voice "effect_fish<number>_<a>[_<b>]"; b is 0 when the name has two numbers.
std::vector<uint8_t> VoiceWav(int number, int a, int b);
std::vector<uint8_t> WheelTickWav();
// Background music loop 1-4.
std::vector<uint8_t> MusicWav(int number);
