#include "platform/engine/packet_scramble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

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
    PacketScramble(one, 1);
    out.push_back(one[0]);
  }
  return out;
}

TEST(PacketScramble, RoundTripsEverySizeAroundTheWordBoundaries) {
  for (size_t size : {0u, 1u, 3u, 4u, 5u, 10u, 4096u, 262143u, 262144u, 262148u, 300001u}) {
    const auto plain = Counting(size);
    auto data = plain;
    PacketScramble(data.data(), data.size());
    if (size >= 8) EXPECT_NE(data, plain) << size;
    PacketUnscramble(data.data(), data.size());
    EXPECT_EQ(data, plain) << size;
  }
}

TEST(PacketScramble, SubstitutionIsAPermutation) {
  std::vector<uint8_t> all(256);
  std::iota(all.begin(), all.end(), 0);
  auto mapped = SubstitutionOf(all);
  std::sort(mapped.begin(), mapped.end());
  EXPECT_EQ(mapped, all);
}

TEST(PacketScramble, TenBytesKeyTwoWordsAndSubstituteTheTail) {
  const auto plain = Counting(10);
  auto data = plain;
  PacketScramble(data.data(), data.size());
  const auto substituted = SubstitutionOf(plain);
  EXPECT_NE(std::vector<uint8_t>(data.begin(), data.begin() + 8),
            std::vector<uint8_t>(substituted.begin(), substituted.begin() + 8));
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
