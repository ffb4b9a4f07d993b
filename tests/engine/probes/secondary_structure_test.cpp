#include "engine/probes/secondary_structure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvelin {
namespace {

std::vector<int> codes(const std::string& letters) {
  std::vector<int> bases;
  for (char c : letters) bases.push_back(static_cast<int>(std::string("ACGT").find(c)));
  return bases;
}

// 1 M Na+ and no magnesium: the parameters' own salt, so no salt term.
constexpr MeltConditions kOneMolar = {1000, 0, 0, 50};
constexpr double kR = 1.987;
// A hairpin loop of four bases: 3.5 kcal/mol at 37 degrees C, all entropy.
constexpr double kHairpinLoop4 = -3500 / 310.15;
// A hairpin loop of three bases: also 3.5 kcal/mol.
constexpr double kHairpinLoop3 = -3500 / 310.15;

std::optional<StructureEnergy> hairpin(const std::string& s, const MeltConditions& c) {
  const std::vector<int> b = codes(s);
  return bestHairpin(b.data(), static_cast<long>(b.size()), c);
}

std::optional<StructureEnergy> duplex(const std::string& a, const std::string& b,
                                      DuplexEnds ends = DuplexEnds::Any) {
  const std::vector<int> x = codes(a);
  const std::vector<int> y = codes(b);
  return bestDuplex(x.data(), static_cast<long>(x.size()), y.data(), static_cast<long>(y.size()),
                    ends, kOneMolar);
}

double dimerTm(double dH, double dS, double concentration) {
  return 1000 * dH / (dS + kR * std::log(concentration)) - 273.15;
}

// Structures whose every term was added up by hand from the tables (stacks
// written top/bottom as in the papers); each row exercises one loop rule.
TEST(SecondaryStructure, AddsUpTheTermsOfHandCheckedStructures) {
  const struct {
    const char* what;
    std::optional<StructureEnergy> found;
    double dH;
    double dS;
    double tm;
  } cases[] = {
      // GG/CC twice, GC/CG, the hairpin loop of 4, the terminal mismatch
      // CG/GA, and the GAAA tetraloop bonus closed by C.G (-1.1, 0).
      {"tetraloop with a bonus", hairpin("GGGCGAAAGCCC", kOneMolar), -8.0 - 8.0 - 9.8 - 6.0 - 1.1,
       -19.9 - 19.9 - 24.4 - 15.5 + kHairpinLoop4, 0},
      // The same stem round GAAT: no bonus, terminal mismatch CG/GT.
      {"tetraloop without one", hairpin("GGGCGAATGCCC", kOneMolar), -8.0 - 8.0 - 9.8 - 3.8,
       -19.9 - 19.9 - 24.4 - 9.0 + kHairpinLoop4, 0},
      // Of two folds, the one that melts higher, not the one of least free
      // energy at 37 degrees C: GG/CC round the triloop GCA with its bonus
      // (GGCAC, -2.0, 0) and the terminal mismatch CC/GA of the open end
      // flanked by A and C melts at 68.4 C (dG37 -1.17 kcal/mol), while a
      // longer stem of this strand holds -1.35 kcal/mol but melts at 57.3 C.
      {"the fold that melts highest", hairpin("GAAGGGCACCCCG", kOneMolar), -8.0 - 2.0 - 2.7,
       -19.9 + kHairpinLoop3 - 6.0, 0},
      // GGATCC/CCTAGG, initiation, and the A dangling 3' of the C.G end (.G/AC).
      {"dangling end", duplex("GGATCCA", "GGATCC"), -39.6 + 0.2 - 5.9, -104.6 - 5.7 - 16.5,
       dimerTm(-45.3, -126.8, 50e-9 / 4)},
      // The same two strands the other way round: the A now hangs 3' of the
      // second strand, before the duplex's first pair.
      {"dangling end before the first pair", duplex("GGATCC", "GGATCCA"), -39.6 + 0.2 - 5.9,
       -104.6 - 5.7 - 16.5, dimerTm(-45.3, -126.8, 50e-9 / 4)},
      // An A unpaired 5' of the first strand's G.C pair (AG/.C).
      {"dangling 5' end", duplex("AGGATCC", "GGATCC"), -39.6 + 0.2 - 3.7, -104.6 - 5.7 - 10.0,
       dimerTm(-43.1, -120.3, 50e-9 / 4)},
      // Eleven stacks, the A bulged out between C.G and C.G stacked across
      // it (CC/GG), the bulge of one (4.0 kcal/mol) and initiation.
      {"bulge of one", duplex("GTCAGCACTGACG", "CGTCAGGCTGAC"), -94.2 + 0.2,
       -248.1 - 4000 / 310.15 - 5.7, dimerTm(-94.0, -248.1 - 4000 / 310.15 - 5.7, 50e-9 / 4)},
      // Two helices of four stacks round A.A and C.C mismatches side by
      // side: the interior loop of 4 (3.6 kcal/mol), terminal mismatches
      // GA/CA and GC/CC, initiation, and the A.T penalty at the right end.
      {"interior loop", duplex("GACGGACCCTGA", "TCAGGCACCGTC"),
       -35.2 - 32.5 - 8.0 - 3.9 + 0.2 + 2.2, -91.7 - 85.8 - 3600 / 310.15 - 22.5 - 10.6 - 5.7 + 6.9,
       dimerTm(-77.2, -91.7 - 85.8 - 3600 / 310.15 - 22.5 - 10.6 - 5.7 + 6.9, 50e-9 / 4)},
      // Its own reverse complement: the symmetry term, and the whole
      // concentration in Tm.
      {"symmetric duplex", duplex("GGATCC", "GGATCC"), -39.6 + 0.2, -104.6 - 5.7 - 1.4,
       dimerTm(-39.4, -111.7, 50e-9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.found.has_value());
    EXPECT_NEAR(c.found->dH, c.dH, 1e-9);
    EXPECT_NEAR(c.found->dS, c.dS, 1e-9);
    const double tm = c.tm != 0 ? c.tm : 1000 * c.dH / c.dS - 273.15;
    EXPECT_NEAR(c.found->tm, tm, 1e-9);
  }
}

// The salt term: 0.368 ln(Na_eq / 1000) per pair beyond the first of the stem
// (two pairs here), with the sodium equivalent of Mg2+ and dNTP; the stem
// GC/CG closes ACATG (terminal mismatch CA/GG) and is flanked by A and A
// (terminal mismatch CA/GA).
TEST(SecondaryStructure, CorrectsTheEntropyForSalt) {
  const double dS = -24.4 - 9.6 - 10.7 - 3300 / 310.15;
  const struct {
    MeltConditions conditions;
    double na_equivalent;
  } cases[] = {{{50, 0, 0, 50}, 50}, {{50, 1.5, 0.6, 50}, 50 + 120 * std::sqrt(0.9)}};
  for (const auto& c : cases) {
    const std::optional<StructureEnergy> found = hairpin("AAAGCACATGGCAAAAAAGT", c.conditions);
    ASSERT_TRUE(found.has_value());
    EXPECT_NEAR(found->dH, -9.8 - 3.9 - 4.3, 1e-9);
    EXPECT_NEAR(found->dS, dS + 0.368 * std::log(c.na_equivalent / 1000), 1e-9);
  }
}

TEST(SecondaryStructure, FindsNothingWhereNothingHoldsTogether) {
  EXPECT_FALSE(hairpin("AAAAAAAAAAAAAAAAAAAA", kOneMolar));  // nothing pairs
  EXPECT_FALSE(hairpin("GCAAAGC", kOneMolar));               // a loop of 3 at most: too weak
  EXPECT_FALSE(duplex("ACACACACAC", "ACACACACAC"));          // nothing pairs
  EXPECT_TRUE(duplex("GGCCGGCCAAA", "GGCCGGCCAAA"));         // GGCCGGCC pairs
  // ... but the 3'-terminal A has no T to pair with.
  EXPECT_FALSE(duplex("GGCCGGCCAAA", "GGCCGGCCAAA", DuplexEnds::FirstThree));
}

// A duplex that must hold the first strand's 3' end is never more stable
// than the best duplex of all, and equals it where that one holds the end.
TEST(SecondaryStructure, TheEndDuplexIsOneOfAllDuplexes) {
  for (const char* oligo : {"AAAGCACATGGCAAAAAAGT", "GATCCACGTTTTAACTAGATC", "CGCGAATTCGCG"}) {
    SCOPED_TRACE(oligo);
    const std::optional<StructureEnergy> any = duplex(oligo, oligo);
    const std::optional<StructureEnergy> end = duplex(oligo, oligo, DuplexEnds::FirstThree);
    ASSERT_TRUE(any && end);
    const double t = 310.15;
    EXPECT_LE(1000 * any->dH - t * any->dS, 1000 * end->dH - t * end->dS + 1e-9);
  }
  // Palindromes pair end to end: both searches find the full duplex.
  const std::optional<StructureEnergy> any = duplex("CGCGAATTCGCG", "CGCGAATTCGCG");
  const std::optional<StructureEnergy> end =
      duplex("CGCGAATTCGCG", "CGCGAATTCGCG", DuplexEnds::FirstThree);
  EXPECT_EQ(any->dH, end->dH);
  EXPECT_EQ(any->dS, end->dS);
}

// The searches skip what cannot beat the best structure found so far, by
// floors of each kind of loop and end; the full search must find the very same
// structures (the same dH and dS to the last bit, so the same one of equal
// free energies), on oligos of every kind the checks meet: random ones, runs
// and repeats with a few bases changed, palindromes and stems round a loop,
// at 1 M Na+, at PCR salt, and at high magnesium with a little sodium.
TEST(SecondaryStructure, SkipsOnlyWhatCannotWin) {
  std::uint64_t state = 2026;
  auto below = [&state](long n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  };
  std::vector<std::vector<int>> oligos;
  for (int i = 0; i < 160; ++i) {
    const long n = 15 + below(22);
    std::vector<int> s;
    switch (i % 4) {
      case 0:  // random
        for (long k = 0; k < n; ++k) s.push_back(below(4));
        break;
      case 1: {  // a repeat of one to three bases, a few changed
        const long unit = 1 + below(3);
        for (long k = 0; k < n; ++k) s.push_back(k < unit ? below(4) : s[k - unit]);
        for (int c = below(3); c > 0; --c) s[below(n)] = below(4);
        break;
      }
      case 2:  // its own reverse complement, now and then one base changed
        for (long k = 0; k < n / 2; ++k) s.push_back(below(4));
        for (long k = n / 2 - 1; k >= 0; --k) s.push_back(3 - s[k]);
        if (below(2) == 0) s[below(static_cast<long>(s.size()))] = below(4);
        break;
      default: {  // a stem round a loop, with bases on either side
        const long stem = 4 + below(6);
        for (long k = 0; k < below(4); ++k) s.push_back(below(4));
        const long from = static_cast<long>(s.size());
        for (long k = 0; k < stem; ++k) s.push_back(below(4));
        for (long k = 3 + below(6); k > 0; --k) s.push_back(below(4));
        for (long k = from + stem - 1; k >= from; --k) s.push_back(3 - s[k]);
        while (static_cast<long>(s.size()) < 15) s.push_back(below(4));
      }
    }
    oligos.push_back(s);
  }
  auto same = [](const std::optional<StructureEnergy>& x, const std::optional<StructureEnergy>& y) {
    return x.has_value() == y.has_value() &&
           (!x || (x->dH == y->dH && x->dS == y->dS && x->tm == y->tm));
  };
  const MeltConditions conditions[] = {kOneMolar, {50, 1.5, 0.6, 50}, {10, 6, 0.2, 500}};
  long hairpins = 0;
  for (const MeltConditions& c : conditions) {
    for (std::size_t i = 0; i < oligos.size(); ++i) {
      const std::vector<int>& a = oligos[i];
      const std::vector<int>& b = oligos[(i + 1) % oligos.size()];  // another strand
      const long n = static_cast<long>(a.size());
      SCOPED_TRACE(testing::Message() << "oligo " << i << ", Na+ " << c.na_mM);
      const std::optional<StructureEnergy> fold = bestHairpin(a.data(), n, c);
      EXPECT_TRUE(same(fold, bestHairpin(a.data(), n, c, Skipping::Full)));
      hairpins += fold.has_value();
      for (const std::vector<int>* other : {&a, &b}) {
        const long o = static_cast<long>(other->size());
        const Duplexes bounded = bestDuplexes(a.data(), n, other->data(), o, c);
        const Duplexes full = bestDuplexes(a.data(), n, other->data(), o, c, Skipping::Full);
        EXPECT_TRUE(same(bounded.any, full.any));
        EXPECT_TRUE(same(bounded.first_three, full.first_three));
      }
    }
  }
  // Most of them fold: the comparison covers the searches' iterations.
  EXPECT_GT(hairpins, 3 * static_cast<long>(oligos.size()) / 2);
}

}  // namespace
}  // namespace tarvelin
