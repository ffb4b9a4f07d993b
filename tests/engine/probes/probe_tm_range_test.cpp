#include "engine/probes/probe_tm_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/calculation/oligo_scoring.h"
#include "tests/engine/probes/family_fixture.h"

namespace tarvelin {
namespace {

constexpr double kEverything = std::numeric_limits<double>::infinity();

// The complement of a set: A<->T and C<->G reverse its four bits.
BaseSet complementOf(BaseSet s) {
  return static_cast<BaseSet>((s & 1) << 3 | (s & 2) << 1 | (s & 4) >> 1 | (s & 8) >> 3);
}

bool holdsASelfComplementaryOligo(const std::vector<BaseSet>& sets) {
  const std::size_t n = sets.size();
  if (n % 2 != 0) return false;
  for (std::size_t p = 0; p < n / 2; ++p) {
    if ((sets[p] & complementOf(sets[n - 1 - p])) == 0) return false;
  }
  return true;
}

std::string lettersOf(const std::vector<BaseSet>& sets) {
  std::string letters;
  for (const BaseSet s : sets) letters += iupacLetter(s);
  return letters;
}

// The range by its meaning: meltingTemperature of every oligo, each made
// whole.
TmRange everyOligo(const std::vector<BaseSet>& sets, const MeltConditions& conditions) {
  TmRange range{kEverything, -kEverything};
  auto first = [](BaseSet set) { return std::countr_zero(static_cast<unsigned>(set)); };
  std::vector<int> oligo;
  for (const BaseSet set : sets) oligo.push_back(first(set));
  while (true) {
    const double tm = meltingTemperature(oligo.data(), static_cast<long>(oligo.size()), conditions);
    range.min = std::min(range.min, tm);
    range.max = std::max(range.max, tm);
    // The next base of the set at the first position that has one; the
    // positions before start again.
    std::size_t p = 0;
    for (; p < oligo.size(); ++p) {
      const unsigned above = static_cast<unsigned>(sets[p]) >> (oligo[p] + 1) << (oligo[p] + 1);
      if (above != 0) {
        oligo[p] = std::countr_zero(above);
        break;
      }
      oligo[p] = first(sets[p]);
    }
    if (p == oligo.size()) return range;
  }
}

// Random probes, a third of them made so that self-complementary oligos are
// among theirs (position i and length-1-i hold complementary bases), solved
// by the dynamic programme (bound 1) and by enumeration, which gives every
// oligo's Tm to the last bit.
TEST(ProbeTmRange, TheSearchFindsTheExtremesOfTheEnumeration) {
  std::mt19937 random(17);
  const MeltConditions conditions[] = {{}, {50, 0, 0, 250}, {200, 3, 0.2, 5}};
  long self_complementary = 0;
  for (int probe = 0; probe < 600; ++probe) {
    const long length = std::uniform_int_distribution<long>(2, 13)(random);
    std::vector<BaseSet> sets;
    for (long p = 0; p < length; ++p) {
      // Mostly single bases, so that the degeneracy stays enumerable.
      const int draw = std::uniform_int_distribution<int>(0, 9)(random);
      sets.push_back(draw < 6
                         ? static_cast<BaseSet>(1 << (draw % 4))
                         : static_cast<BaseSet>(std::uniform_int_distribution<int>(1, 15)(random)));
    }
    if (probe % 3 == 0) {
      for (long p = 0; p < length / 2; ++p) {
        BaseSet& mirror = sets[static_cast<std::size_t>(length - 1 - p)];
        mirror = static_cast<BaseSet>(mirror | complementOf(sets[static_cast<std::size_t>(p)]));
      }
    }
    const MeltConditions& c = conditions[probe % 3];
    SCOPED_TRACE(lettersOf(sets));
    const TmRange enumerated = probeTmRange(sets.data(), length, c, kEverything);
    const TmRange searched = probeTmRange(sets.data(), length, c, 1);
    EXPECT_NEAR(searched.min, enumerated.min, 1e-9);
    EXPECT_NEAR(searched.max, enumerated.max, 1e-9);
    EXPECT_LE(enumerated.min, enumerated.max);
    const TmRange every = everyOligo(sets, c);
    EXPECT_EQ(enumerated.min, every.min);
    EXPECT_EQ(enumerated.max, every.max);
    if (holdsASelfComplementaryOligo(sets)) ++self_complementary;
  }
  EXPECT_GT(self_complementary, 100);
}

// A probe of one oligo gives that oligo's Tm at both ends, a
// self-complementary one by its own rule.
TEST(ProbeTmRange, OfOneOligoIsItsTm) {
  for (const std::string oligo : {"ATGGCTAGCTAGGCTAGCTA", "GCGCGCGCGCGCGCGCGCGC", "ACGT", "G"}) {
    std::vector<int> bases;
    for (const char b : oligo) bases.push_back(static_cast<int>(std::string(code).find(b)));
    const std::vector<BaseSet> sets = testing::setsOf(oligo);
    const double tm = meltingTemperature(bases.data(), static_cast<long>(bases.size()), {});
    const TmRange range = probeTmRange(sets.data(), static_cast<long>(sets.size()), {});
    EXPECT_EQ(range.min, tm) << oligo;
    EXPECT_EQ(range.max, tm) << oligo;
  }
}

// Above the enumeration bound the default path searches; 4^9 oligos are
// still few enough to enumerate here.
TEST(ProbeTmRange, AboveTheEnumerationBoundMatchesTheEnumeration) {
  for (const std::string probe : {"NNNNNNNNN", "ACNNNNNNNNNGT", "GCNNSNNWNNNNGC", "NNNNNNNN"}) {
    const std::vector<BaseSet> sets = testing::setsOf(probe);
    const long length = static_cast<long>(sets.size());
    const TmRange searched = probeTmRange(sets.data(), length, {});
    const TmRange enumerated = probeTmRange(sets.data(), length, {}, kEverything);
    EXPECT_NEAR(searched.min, enumerated.min, 1e-9) << probe;
    EXPECT_NEAR(searched.max, enumerated.max, 1e-9) << probe;
  }
}

}  // namespace
}  // namespace tarvelin
