#include "engine/probes/sequence_bit_sets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarvelin {
namespace {

// Counted bit by bit, for lengths that end on, before and after the blocks
// a vector unit counts at once, and from an offset that leaves them
// unaligned.
TEST(SequenceBitSets, CountInBothCountsTheCommonBitsOfAnyLength) {
  std::uint64_t state = 0x2545F4914F6CDD1DULL;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  std::vector<std::uint64_t> a(40);
  std::vector<std::uint64_t> b(40);
  for (std::size_t w = 0; w < a.size(); ++w) {
    a[w] = next();
    b[w] = w % 5 == 0 ? ~std::uint64_t{0} : next();
  }
  for (const long offset : {0L, 1L}) {
    for (long words = 0; words <= 33; ++words) {
      long expected = 0;
      for (long w = offset; w < offset + words; ++w) {
        for (int bit = 0; bit < 64; ++bit) {
          expected += static_cast<long>((a[w] >> bit) & (b[w] >> bit) & 1u);
        }
      }
      EXPECT_EQ(countInBoth(a.data() + offset, b.data() + offset, words), expected)
          << words << " words from " << offset;
    }
  }
}

}  // namespace
}  // namespace tarvelin
