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

// Plain bytes [offset, offset + count) of a stored file of fileSize bytes, from a piece of its stored
// form that begins at storedFrom = PacketPieceStart(offset) and reaches PacketPieceEnd(offset + count,
// fileSize): a word's key comes from the stored word before it, so any piece can be read alone.
size_t PacketPieceStart(size_t offset);
size_t PacketPieceEnd(size_t end, size_t fileSize);
void PacketUnscramblePiece(const uint8_t* piece, size_t storedFrom, size_t fileSize, size_t offset, size_t count,
                           uint8_t* out);
