#include "engine/calculation/oligo_scoring.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvelin {
namespace {

std::vector<int> bases(const std::string& letters) {
  std::vector<int> codes;
  for (char c : letters) codes.push_back(static_cast<int>(std::string("ACGT").find(c)));
  return codes;
}

float melt(const std::string& letters) {
  const std::vector<int> oligo = bases(letters);
  return getmelt(oligo.data(), static_cast<long>(oligo.size()));
}

std::string oneDecimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

// The exact float results were computed independently, rounding every step
// to single precision in the program's order; a changed order of operations
// or a widened intermediate shows up in the last bits.
TEST(Getmelt, MatchesTheWorkedExamplesToTheLastBit) {
  struct Case {
    std::string oligo;
    std::string printed;
    std::uint32_t bits;
  };
  for (const Case& c :
       {Case{"ACGT", "-95.4", 0xc2bee1f6}, Case{"AAAA", "-93.4", 0xc2babfd2},
        Case{"ATGGCTAGCTAGGCTAGCTA", "54.0", 0x4257f5de},
        Case{"GCGCGCGCGCGCGCGCGCGC", "92.6", 0x42b943b6}, Case{"A", "-273.2", 0xc388947b}}) {
    const float t = melt(c.oligo);
    EXPECT_EQ(oneDecimal(t), c.printed) << c.oligo;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(t), c.bits) << c.oligo;
  }
}

TEST(Getmelt, ReadsOnlyTheBasesOfTheOligo) {
  std::vector<int> longer = bases("ATGGCTAGCTAGGCTAGCTAG");
  const float before = getmelt(longer.data(), 20);
  longer[20] = 1;
  EXPECT_EQ(getmelt(longer.data(), 20), before);
  EXPECT_EQ(before, melt("ATGGCTAGCTAGGCTAGCTA"));
}

TEST(SelfComp, TellsWhetherAnOligoIsItsOwnReverseComplement) {
  for (const char* yes : {"ACGT", "AATT", "GC", "GCGCGCGCGCGCGCGCGCGC"}) {
    const std::vector<int> o = bases(yes);
    EXPECT_EQ(self_comp(o.data(), static_cast<long>(o.size())), 1) << yes;
  }
  for (const char* no : {"ACG", "AAAA", "AC", "A"}) {
    const std::vector<int> o = bases(no);
    EXPECT_EQ(self_comp(o.data(), static_cast<long>(o.size())), 0) << no;
  }
}

std::vector<long> rank(const std::vector<float>& scores) {
  std::vector<long> list(scores.size() + 1);
  long nindex = 0;
  for (long i = 0; i < static_cast<long>(scores.size()); ++i) {
    putindex(list.data(), scores.data(), nindex, i, i == 0 ? 1 : 0);
  }
  list.resize(static_cast<std::size_t>(nindex));
  return list;
}

TEST(Putindex, KeepsTheListInDescendingOrderWithItsTieRules) {
  EXPECT_EQ(rank({0.5f, 0.9f, 0.7f}), (std::vector<long>{1, 2, 0}));
  EXPECT_EQ(rank({2, 2, 2, 2}), (std::vector<long>{1, 3, 2, 0}));
  // Behind a head of higher score, a tie goes in front of the earlier window.
  EXPECT_EQ(rank({5, 3, 3}), (std::vector<long>{0, 2, 1}));
  EXPECT_EQ(rank({1, 2, 3, 4, 5}), (std::vector<long>{4, 3, 2, 1, 0}));
  EXPECT_EQ(rank({5, 4, 3, 2, 1}), (std::vector<long>{0, 1, 2, 3, 4}));
  EXPECT_EQ(rank({3, 1, 2, 5, 4, 0}), (std::vector<long>{3, 4, 0, 2, 1, 5}));
}

}  // namespace
}  // namespace tarvelin
