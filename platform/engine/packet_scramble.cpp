/*
 * Converts .packet data between plain and stored form. Scrambling maps every byte through the
 * permutation kTable, then XORs the keyed words with a chain of keys, each made by NextKey from
 * the stored word before it. Unscrambling undoes the XOR first, then maps through kInverse. A key
 * depends only on stored bytes, so PacketUnscramblePiece can decode any range from a piece that
 * starts one word early.
 */
#include "platform/engine/packet_scramble.h"

#include <array>

#include "platform/engine/byte_order.h"

namespace {

// The program's own constants of the stored form.
constexpr uint32_t kStartKey = 0x5A3C96E1u;
constexpr uint32_t kLowMul = 0x41C64E6Du;
constexpr uint32_t kLowAdd = 0x00003039u;
constexpr uint32_t kHighMul = 0x343FDu;
constexpr uint32_t kHighAdd = 0x269EC3u;
constexpr uint32_t kKeyMask = 0xC3A5F00Fu;
constexpr uint32_t kTableSeed = 0x2F6B1D47u;

// T: a permutation of 0-255, shuffled once by a fixed generator.
constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  uint32_t state = kTableSeed;
  // Swaps each slot with one at or below it, so every value 0-255 stays exactly once, which Invert
  // needs to fill all of kInverse.
  for (int i = 255; i > 0; --i) {
    state = state * 1664525u + 1013904223u;
    const int j = static_cast<int>((state >> 8) % static_cast<uint32_t>(i + 1));
    const uint8_t tmp = t[i];
    t[i] = t[j];
    t[j] = tmp;
  }
  return t;
}

constexpr std::array<uint8_t, 256> Invert(const std::array<uint8_t, 256>& t) {
  std::array<uint8_t, 256> inv{};
  for (int i = 0; i < 256; ++i) inv[t[i]] = static_cast<uint8_t>(i);
  return inv;
}

constexpr std::array<uint8_t, 256> kTable = MakeTable();
constexpr std::array<uint8_t, 256> kInverse = Invert(kTable);

uint32_t Step(uint32_t half, uint32_t mul, uint32_t add) { return ((half * mul + add) >> 16) & 0xFFFFu; }

uint32_t NextKey(uint32_t storedWord) {
  const uint32_t low = Step(storedWord & 0xFFFFu, kLowMul, kLowAdd);
  const uint32_t high = Step(storedWord >> 16, kHighMul, kHighAdd);
  return ((high << 16) | low) ^ kKeyMask;
}

void WriteWord(uint8_t* p, uint32_t w) {
  p[0] = static_cast<uint8_t>(w);
  p[1] = static_cast<uint8_t>(w >> 8);
  p[2] = static_cast<uint8_t>(w >> 16);
  p[3] = static_cast<uint8_t>(w >> 24);
}

// Size 10 keys two words and leaves bytes 8 and 9 substituted only. Size 262148 has 65537 words
// and keys just one.
size_t KeyedWordCount(size_t size) { return (size / 4) % 65536; }

}  // namespace

void PacketScramble(uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) data[i] = kTable[data[i]];
  uint32_t key = kStartKey;
  const size_t count = KeyedWordCount(size);
  for (size_t i = 0; i < count; ++i) {
    // The next key comes from the stored word, not the plain one, so unscrambling, which reads
    // stored words, rebuilds the same chain.
    const uint32_t stored = Le32(data + 4 * i) ^ key;
    WriteWord(data + 4 * i, stored);
    key = NextKey(stored);
  }
}

void PacketUnscramble(uint8_t* data, size_t size) {
  uint32_t key = kStartKey;
  const size_t count = KeyedWordCount(size);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t stored = Le32(data + 4 * i);
    WriteWord(data + 4 * i, stored ^ key);
    key = NextKey(stored);
  }
  for (size_t i = 0; i < size; ++i) data[i] = kInverse[data[i]];
}

size_t PacketPieceStart(size_t offset) {
  // Offset 9 gives 4: word 2 holds the byte and word 1 supplies its key. Offsets below 8 give 0,
  // because word 0 takes kStartKey.
  const size_t word = offset / 4 * 4;
  return word >= 4 ? word - 4 : 0;
}

size_t PacketPieceEnd(size_t end, size_t fileSize) {
  const size_t rounded = (end + 3) / 4 * 4;
  return rounded < fileSize ? rounded : fileSize;
}

void PacketUnscramblePiece(const uint8_t* piece, size_t storedFrom, size_t fileSize, size_t offset, size_t count,
                           uint8_t* out) {
  const size_t keyed = KeyedWordCount(fileSize);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = offset + i;
    const size_t word = at / 4;
    uint8_t plain = piece[at - storedFrom];
    if (word < keyed) {
      const uint32_t key = word == 0 ? kStartKey : NextKey(Le32(piece + 4 * (word - 1) - storedFrom));
      // Shifts the chosen byte down: offset 9 is byte 1 of word 2, bits 8 to 15 of the
      // little-endian word.
      plain = static_cast<uint8_t>((Le32(piece + 4 * word - storedFrom) ^ key) >> (8 * (at % 4)));
    }
    out[i] = kInverse[plain];
  }
}
