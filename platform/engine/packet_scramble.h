#pragma once
// The stored form of ".packet" files: a byte substitution followed by a keyed pass over the first
// (size / 4) mod 65536 little-endian words, each key derived from the previous stored word. The engine's
// loaders read this form while state 8 is on; the music upload dialog and the content generator write it.

#include <cstddef>
#include <cstdint>

// Turns plain bytes into the stored form, in place.
void PacketScramble(uint8_t* data, size_t size);

// Turns the stored form back into plain bytes, in place.
void PacketUnscramble(uint8_t* data, size_t size);
