#include "engine/probes/sequence_bit_sets.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "tests/support/xorshift.h"

namespace tarvelin {
namespace {

// Counted bit by bit, for lengths that end on, before and after the blocks
// a vector unit counts at once, and from an offset that leaves them
// unaligned.
TEST(SequenceBitSets, CountInBothCountsTheCommonBitsOfAnyLength) {
  testing::Xorshift next(0x2545F4914F6CDD1DULL);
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

// The sets made from a column's codes, bit by bit from their meaning, over
// column lengths that end inside a word and ranges of words that start and
// end anywhere (the wide loop takes whole words of 64 codes, the rest one
// code at a time), with every code 0 to 31 and masks of none, some and all.
TEST(SequenceBitSets, SelectedCodesMakeTheSetOfTheirSequences) {
  testing::Xorshift next(0x9E3779B97F4A7C15ULL);
  std::vector<std::uint8_t> column(1000);
  for (std::uint8_t& c : column) c = static_cast<std::uint8_t>(next() % 32);
  std::vector<std::uint64_t> others(16);
  for (std::uint64_t& w : others) w = next();
  const std::uint32_t masks[] = {0, 1u << 20, 0x0F0F0F0Fu, ~0u, static_cast<std::uint32_t>(next())};
  for (const long nseq : {1L, 63L, 64L, 65L, 700L, 1000L}) {
    const long words = (nseq + 63) / 64;
    for (const std::uint32_t mask : masks) {
      std::vector<std::uint64_t> expected(static_cast<std::size_t>(words), 0);
      for (long i = 0; i < nseq; ++i) {
        if ((mask >> column[static_cast<std::size_t>(i)]) & 1u) {
          expected[static_cast<std::size_t>(i / 64)] |= std::uint64_t{1} << (i % 64);
        }
      }
      for (long first = 0; first <= words; ++first) {
        for (long end = first; end <= words; ++end) {
          std::vector<std::uint64_t> into(static_cast<std::size_t>(end - first), 0x5ULL);
          uniteSelected(column.data(), nseq, mask, first, end, into.data());
          long in_others = 0;
          for (long w = first; w < end; ++w) {
            ASSERT_EQ(into[static_cast<std::size_t>(w - first)],
                      expected[static_cast<std::size_t>(w)] | 0x5ULL)
                << nseq << " codes, mask " << mask << ", word " << w;
            in_others += std::popcount(expected[static_cast<std::size_t>(w)] &
                                       others[static_cast<std::size_t>(w)]);
          }
          EXPECT_EQ(countSelectedIn(column.data(), nseq, mask, others.data() + first, first, end),
                    in_others)
              << nseq << " codes, mask " << mask << ", words " << first << " to " << end;
        }
      }
    }
  }
}

// Each set's others are the sequences in every other set, and the count
// those in all of them.
TEST(SequenceBitSets, OthersOfEachLeaveOutTheirOwnSet) {
  testing::Xorshift next(0x2545F4914F6CDD1DULL);
  for (const int count : {1, 2, 7}) {
    const long words = 5;
    std::vector<std::vector<std::uint64_t>> sets(static_cast<std::size_t>(count));
    std::vector<std::vector<std::uint64_t>> others(static_cast<std::size_t>(count),
                                                   std::vector<std::uint64_t>(words));
    std::vector<const std::uint64_t*> set_of;
    std::vector<std::uint64_t*> others_of;
    for (int k = 0; k < count; ++k) {
      // Dense sets, so that the sequences in all of them are many.
      for (long w = 0; w < words; ++w) sets[k].push_back(next() | next() | next());
      set_of.push_back(sets[k].data());
      others_of.push_back(others[k].data());
    }
    long in_all = 0;
    for (long w = 0; w < words; ++w) {
      std::uint64_t all = ~std::uint64_t{0};
      for (int k = 0; k < count; ++k) all &= sets[k][w];
      in_all += std::popcount(all);
    }
    EXPECT_EQ(othersOfEach(set_of.data(), others_of.data(), count, words), in_all);
    for (int k = 0; k < count; ++k) {
      for (long w = 0; w < words; ++w) {
        std::uint64_t expected = ~std::uint64_t{0};
        for (int j = 0; j < count; ++j) expected &= j == k ? ~std::uint64_t{0} : sets[j][w];
        EXPECT_EQ(others[k][w], expected) << "set " << k << " of " << count << ", word " << w;
      }
    }
  }
}

// The sequences in a union of each group's sets, counted bit by bit, for
// groups of one and several sets and lengths that end on, before and after
// the eight words taken at once.
TEST(SequenceBitSets, CountInAllUnionsCountsTheSequencesOfEveryGroup) {
  testing::Xorshift next(0x9E3779B97F4A7C15ULL);
  const std::vector<std::vector<int>> shapes = {{1}, {3}, {1, 1, 1}, {2, 1, 4}, {1, 3, 1, 2, 1}};
  for (const std::vector<int>& shape : shapes) {
    for (const long words : {1L, 7L, 8L, 9L, 19L}) {
      std::vector<std::vector<std::uint64_t>> sets;
      std::vector<const std::uint64_t*> set_of;
      std::vector<int> starts;
      for (const int size : shape) {
        starts.push_back(static_cast<int>(sets.size()));
        for (int k = 0; k < size; ++k) {
          // Sparse sets, so that a union is needed to reach most sequences.
          sets.emplace_back();
          for (long w = 0; w < words; ++w) sets.back().push_back(next() & next());
        }
      }
      starts.push_back(static_cast<int>(sets.size()));
      for (const std::vector<std::uint64_t>& set : sets) set_of.push_back(set.data());
      long expected = 0;
      for (long w = 0; w < words; ++w) {
        for (int bit = 0; bit < 64; ++bit) {
          bool in_all = true;
          for (std::size_t g = 0; g + 1 < starts.size(); ++g) {
            bool in_any = false;
            for (int k = starts[g]; k < starts[g + 1]; ++k) {
              in_any = in_any ||
                       ((sets[static_cast<std::size_t>(k)][static_cast<std::size_t>(w)] >> bit) &
                        1u) != 0;
            }
            in_all = in_all && in_any;
          }
          expected += in_all ? 1 : 0;
        }
      }
      EXPECT_EQ(
          countInAllUnions(set_of.data(), starts.data(), static_cast<int>(shape.size()), words),
          expected)
          << shape.size() << " groups, " << words << " words";
    }
  }
}

}  // namespace
}  // namespace tarvelin
