/*
 * Tests the reversible byte scrambling of stored packet files. PacketScramble and PacketUnscramble
 * must round-trip every size, and the per-byte substitution must be a permutation. A fixed sample
 * pins the stored form, and a 16-bit word count limits which words get keyed. The piece tests
 * check that PacketPieceStart and PacketPieceEnd widen a requested range to bounds from which
 * PacketUnscramblePiece yields the same bytes as turning back the whole file.
 */
#include "platform/engine/packet_scramble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace {

// i * 7 + 3 cut to a byte varies from one position to the next, so a change at any offset shows.
std::vector<uint8_t> Counting(size_t size) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
  return v;
}

// The substitution alone, read off a scramble of a buffer too short for any keyed word.
std::vector<uint8_t> SubstitutionOf(const std::vector<uint8_t>& plain) {
  std::vector<uint8_t> out;
  for (uint8_t b : plain) {
    uint8_t one[1] = {b};
    // A one-byte buffer never holds a whole four-byte word, so only the substitution acts on it.
    PacketScramble(one, 1);
    out.push_back(one[0]);
  }
  return out;
}

TEST(PacketScramble, RoundTripsEverySizeAroundTheWordBoundaries) {
  // The sizes straddle four-byte words and 262144, which is 65536 words, where the 16-bit count
  // wraps. The check that scrambling changed the bytes runs only from 8 bytes up.
  for (size_t size : {0u, 1u, 3u, 4u, 5u, 10u, 4096u, 262143u, 262144u, 262148u, 300001u}) {
    const auto plain = Counting(size);
    auto data = plain;
    PacketScramble(data.data(), data.size());
    if (size >= 8) {
      EXPECT_NE(data, plain) << size;
    }
    PacketUnscramble(data.data(), data.size());
    EXPECT_EQ(data, plain) << size;
  }
}

// Mapping all 256 values and sorting them must give 0..255 back, so each byte has exactly one
// preimage and unscrambling can invert the substitution.
TEST(PacketScramble, SubstitutionIsAPermutation) {
  std::vector<uint8_t> all(256);
  std::iota(all.begin(), all.end(), 0);
  auto mapped = SubstitutionOf(all);
  std::sort(mapped.begin(), mapped.end());
  EXPECT_EQ(mapped, all);
}

// Every file written in the stored form (uploaded music included) must stay readable: the form is pinned.
TEST(PacketScramble, KnownAnswerBothWays) {
  const std::vector<uint8_t> plain = {0x52, 0x61, 0x76, 0x69, 0x76, 0x5c, 0x63, 0x6f, 0x6e, 0x74, 0x65,
                                      0x6e, 0x74, 0x2e, 0x70, 0x61, 0x63, 0x6b, 0x65, 0x74, 0x00, 0xff};
  const std::vector<uint8_t> stored = {0x59, 0x05, 0x55, 0xbc, 0x1f, 0xca, 0x56, 0x57, 0x64, 0xb6, 0xa5,
                                       0x50, 0x01, 0xd0, 0x3a, 0x57, 0xaa, 0x9b, 0x00, 0xe9, 0x31, 0xb9};
  auto data = plain;
  PacketScramble(data.data(), data.size());
  EXPECT_EQ(stored, data);
  data = stored;
  PacketUnscramble(data.data(), data.size());
  EXPECT_EQ(plain, data);
}

// Ten bytes are two whole words plus a two-byte tail. Both words differ from the substitution
// alone, while bytes 8 and 9 match it.
TEST(PacketScramble, TenBytesKeyTwoWordsAndSubstituteTheTail) {
  const auto plain = Counting(10);
  auto data = plain;
  PacketScramble(data.data(), data.size());
  const auto substituted = SubstitutionOf(plain);
  const std::vector<uint8_t> substitutedAlone = {0x13, 0xac, 0xdc, 0x4c, 0xcb, 0x81, 0x7b, 0x1a, 0xd5, 0xde};
  EXPECT_EQ(substitutedAlone, substituted);
  const std::vector<std::vector<uint8_t>> keyedWords = {{0xf2, 0x3a, 0xe0, 0x16}, {0xff, 0x6a, 0x07, 0x93}};
  for (size_t w = 0; w < keyedWords.size(); ++w) {
    const std::vector<uint8_t> word(data.begin() + 4 * w, data.begin() + 4 * w + 4);
    EXPECT_EQ(keyedWords[w], word) << "word " << w;
    EXPECT_NE(std::vector<uint8_t>(substituted.begin() + 4 * w, substituted.begin() + 4 * w + 4), word) << w;
  }
  EXPECT_EQ(data[8], substituted[8]);
  EXPECT_EQ(data[9], substituted[9]);
}

TEST(PacketScramble, WordCountWrapsAtSixteenBits) {
  // 65536 words: the count kept in 16 bits is 0, so only the substitution applies.
  const auto plain = Counting(262144);
  auto data = plain;
  PacketScramble(data.data(), data.size());
  EXPECT_EQ(data, SubstitutionOf(plain));

  // 65537 words: the count is 1, so exactly the first word is keyed.
  const auto plain2 = Counting(262148);
  auto data2 = plain2;
  PacketScramble(data2.data(), data2.size());
  const auto sub2 = SubstitutionOf(plain2);
  EXPECT_NE(std::vector<uint8_t>(data2.begin(), data2.begin() + 4),
            std::vector<uint8_t>(sub2.begin(), sub2.begin() + 4));
  EXPECT_TRUE(std::equal(data2.begin() + 4, data2.end(), sub2.begin() + 4));
}

}  // namespace

// A piece read alone turns back into the same bytes as the whole file does, wherever it lies: at the
// start, across word boundaries, past the keyed words, at the end.
struct PieceCase {
  // offset and count give the requested range inside a stored file of fileSize bytes.
  const char* name;
  size_t fileSize;
  size_t offset;
  size_t count;
};

class PacketPiece : public ::testing::TestWithParam<PieceCase> {};

// The piece is taken from [from, end), which may start before offset and end after it. Only count
// bytes come out.
TEST_P(PacketPiece, MatchesTheWholeFileTurnedBack) {
  const PieceCase& c = GetParam();
  const auto plain = Counting(c.fileSize);
  auto stored = plain;
  PacketScramble(stored.data(), stored.size());
  const size_t from = PacketPieceStart(c.offset);
  const size_t end = PacketPieceEnd(c.offset + c.count, c.fileSize);
  ASSERT_LE(from, c.offset);
  ASSERT_LE(end, c.fileSize);
  const std::vector<uint8_t> piece(stored.begin() + static_cast<long>(from), stored.begin() + static_cast<long>(end));
  std::vector<uint8_t> out(c.count);
  PacketUnscramblePiece(piece.data(), from, c.fileSize, c.offset, c.count, out.data());
  EXPECT_EQ(out, std::vector<uint8_t>(plain.begin() + static_cast<long>(c.offset),
                                      plain.begin() + static_cast<long>(c.offset + c.count)));
}

// PastTheKeyedWords has 262160 bytes, or 65540 words; the count of 4 keys 16 bytes, so offset
// 262150 lies past them. KeyedCountWrapped has 300001 bytes, or 75000 words; 75000 - 65536 = 9464
// keyed words cover 37856 bytes, so offset 30001 lies inside them and 120000 lies beyond.
INSTANTIATE_TEST_SUITE_P(
    Pieces, PacketPiece,
    ::testing::Values(PieceCase{"FirstBytes", 1000, 0, 33}, PieceCase{"OneByteInsideAWord", 1000, 6, 1},
                      PieceCase{"AcrossWords", 1000, 13, 11}, PieceCase{"LastBytes", 1001, 990, 11},
                      PieceCase{"WholeFile", 64, 0, 64}, PieceCase{"PastTheKeyedWords", 262160, 262150, 10},
                      PieceCase{"KeyedCountWrapped", 300001, 30001, 40},
                      PieceCase{"PastTheWrappedKeyedWords", 300001, 120000, 40}),
    RowName());
