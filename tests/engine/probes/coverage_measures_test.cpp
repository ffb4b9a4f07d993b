#include "engine/probes/coverage_measures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/calculation/ambiguity_codes.h"
#include "engine/core/thread_pool.h"
#include "tests/engine/probes/family_fixture.h"

namespace tarvelin {
namespace {

// The expected share by its meaning: every back-translation of every
// sequence, the residues of an ambiguity code equally likely and each codon
// by its preference, summed where all its bases inside the window are in the
// probe's sets.
double bruteForceExpected(const RunState& st, long start, const std::vector<BaseSet>& sets) {
  const long length = static_cast<long>(sets.size());
  const long first = start / 3;
  const long last = (start + length - 1) / 3;
  double total = 0;
  for (long i = 0; i < st.nseq; ++i) {
    // (residue, codon) per column, as an odometer.
    std::vector<std::vector<std::pair<int, int>>> choices;
    for (long c = first; c <= last; ++c) {
      std::vector<std::pair<int, int>> column;
      const std::uint32_t may_be = possibleResidues(st.prot[i * st.num + c]);
      for (int r = 0; r < 20; ++r) {
        if ((may_be & (1u << r)) == 0) continue;
        for (int k = 0; k < st.ncodon[r]; ++k) column.push_back({r, k});
      }
      choices.push_back(column);
    }
    std::vector<std::size_t> digit(choices.size(), 0);
    if (std::any_of(choices.begin(), choices.end(), [](const auto& c) { return c.empty(); })) {
      continue;
    }
    while (true) {
      double weight = 1;
      for (std::size_t k = 0; k < choices.size(); ++k) {
        const auto [r, slot] = choices[k][digit[k]];
        const long c = first + static_cast<long>(k);
        weight *= static_cast<double>(st.codtab[r][slot]) /
                  std::popcount(possibleResidues(st.prot[i * st.num + c]));
        for (int l = 0; l < 3; ++l) {
          const long p = 3 * c + l - start;
          if (p >= 0 && p < length && (sets[p] & (1 << st.codlist[r][slot][l])) == 0) weight = 0;
        }
      }
      total += weight;
      std::size_t k = 0;
      while (k < digit.size() && ++digit[k] == choices[k].size()) digit[k++] = 0;
      if (k == digit.size()) break;
    }
  }
  return total / static_cast<double>(st.nseq);
}

// The codons of the residues these families hold, with their preferences; D
// only where `with_d`, so that elsewhere B may be N alone.
void addCodons(testing::Family& f, bool with_d) {
  f.codon('K', "AAA", 0.7f);
  f.codon('K', "AAG", 0.3f);
  f.codon('N', "AAT", 0.6f);
  f.codon('N', "AAC", 0.4f);
  if (with_d) f.codon('D', "GAT", 1);
  f.codon('Q', "CAA", 0.2f);
  f.codon('Q', "CAG", 0.8f);
  f.codon('E', "GAA", 1);
  f.codon('F', "TTT", 0.5f);
  f.codon('F', "TTC", 0.5f);
  f.codon('L', "CTG", 0.5f);
  f.codon('L', "TTA", 0.3f);
  f.codon('L', "CTC", 0.2f);
}

TEST(ExpectedCoverage, IsTheShareOfAllBackTranslationsThatMatch) {
  testing::Family f;
  f.alignment({"KFLX", "NB-L", "QLEK", "KKFF", "XBLN"});
  addCodons(f, true);
  std::mt19937 random(3);
  long checked = 0;
  long above_zero = 0;
  for (long length = 1; length <= 12; ++length) {
    for (long start = 0; start + length <= 12; ++start) {
      // Sets that often hold the family's bases: A or T, or C, G, T.
      std::vector<BaseSet> sets;
      for (long p = 0; p < length; ++p) {
        sets.push_back(static_cast<BaseSet>(std::uniform_int_distribution<int>(1, 15)(random)));
      }
      FamilyColumns columns(f.st);
      const PreferredCodons codons(f.st);
      const double expected = expectedCoverage(columns, codons, start, sets.data(), length);
      EXPECT_NEAR(expected, bruteForceExpected(f.st, start, sets), 1e-12)
          << "window of " << length << " at " << start;
      above_zero += expected > 0 ? 1 : 0;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 78);
  EXPECT_GT(above_zero, 20);
}

// One sequence KF of codons AAA or AAG (and AAC without preference) and
// TTT, and one with a gap, which never matches; the window is the six bases.
TEST(MatchedWithMismatches, AllowsMismatchesOutsideThePrimersThreePrimeEnd) {
  testing::Family f;
  f.alignment({"KF", "K-"});
  f.codon('K', "AAA");
  f.codon('K', "AAG");
  f.codon('K', "AAC", 0);
  f.codon('F', "TTT");
  const struct {
    const char* probe;
    int mismatches;
    int clamp3;
    long forward;
    long reverse;
  } cases[] = {
      // clang-format off
      {"AAATTT", 0, 5, 1, 1},
      {"AACTTT", 0, 0, 0, 0},  // AAC has no preference
      {"AACTTT", 1, 3, 1, 0},  // the mismatch at 2 lies in the reverse primer's 3' end
      {"AACTTT", 1, 4, 0, 0},
      {"CAATTT", 1, 2, 1, 0},
      {"AAATTG", 1, 2, 0, 1},
      {"AAATTG", 1, 0, 1, 1},
      {"CAATTG", 1, 0, 0, 0},
      {"CAATTG", 2, 0, 1, 1},
      {"CACTTG", 2, 0, 0, 0},
      {"MACTTT", 1, 2, 1, 1},  // the A of M agrees at 0
      {"SACTTT", 1, 1, 0, 0},
      {"SACTTT", 2, 1, 1, 0},
      // clang-format on
  };
  FamilyColumns columns(f.st);
  const PreferredCodons codons(f.st);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.probe) + " with " + std::to_string(c.mismatches) +
                 " mismatches, clamp " + std::to_string(c.clamp3));
    const std::vector<BaseSet> sets = testing::setsOf(c.probe);
    EXPECT_EQ(matchedWithMismatches(columns, codons, 0, sets.data(), 6, c.mismatches, c.clamp3,
                                    PrimerEnd::Forward),
              c.forward);
    EXPECT_EQ(matchedWithMismatches(columns, codons, 0, sets.data(), 6, c.mismatches, c.clamp3,
                                    PrimerEnd::Reverse),
              c.reverse);
  }
}

// The clamp counts window positions, so a window that starts inside a codon
// guards the codon positions that lie in it.
TEST(MatchedWithMismatches, CountsTheClampInWindowPositions) {
  testing::Family f;
  f.alignment({"KF"});
  f.codon('K', "AAA");
  f.codon('F', "TTT");
  FamilyColumns columns(f.st);
  const PreferredCodons codons(f.st);
  const std::vector<BaseSet> sets = testing::setsOf("CTTT");  // window 2..5, C against A at 2
  EXPECT_EQ(matchedWithMismatches(columns, codons, 2, sets.data(), 4, 1, 1, PrimerEnd::Reverse), 0);
  EXPECT_EQ(matchedWithMismatches(columns, codons, 2, sets.data(), 4, 1, 1, PrimerEnd::Forward), 1);
  EXPECT_EQ(matchedWithMismatches(columns, codons, 2, sets.data(), 4, 1, 3, PrimerEnd::Forward), 1);
  EXPECT_EQ(matchedWithMismatches(columns, codons, 2, sets.data(), 4, 1, 4, PrimerEnd::Forward), 0);
}

// A family of tens of thousands of sequences (several slices of the work,
// the last word of the bit sets short), with ambiguity codes and gaps,
// windows of every frame and random sets: the three measures at once, on
// this thread and by slices on 1 and 4 threads, with the room and its
// column facts kept from window to window, are each the same as alone, the
// expected share to the last bit.
TEST(WindowCoverage, IsTheThreeMeasuresEachAsAlone) {
  std::mt19937 random(7);
  const std::string residues = "KNQEFLKNQEFLBXZ-";
  std::vector<std::string> rows(40000);
  for (std::string& row : rows) {
    for (int c = 0; c < 9; ++c) row += residues[random() % residues.size()];
  }
  // 37 more, from a generator of their own so that the windows' sets stay
  // the same, leave the last word of the bit sets short.
  std::mt19937 more(11);
  for (int extra = 0; extra < 37; ++extra) {
    std::string row;
    for (int c = 0; c < 9; ++c) row += residues[more() % residues.size()];
    rows.push_back(row);
  }
  testing::Family f;
  f.alignment(rows);
  addCodons(f, false);
  const PreferredCodons codons(f.st);
  for (const int threads : {1, 4}) {
    FamilyColumns columns(f.st);
    ThreadTeam team(threads);
    FamilyColumns sliced(f.st, team);
    CoverageRoom room;
    CoverageRoom sliced_room;
    long counted = 0;
    for (long start = 0; start + 14 <= 27; ++start) {
      const long length = 10 + start % 5;
      std::vector<BaseSet> sets;
      // Half the positions any base, so that some sequences match.
      for (long p = 0; p < length; ++p) {
        sets.push_back(random() % 2 == 0 ? kAnyBase
                                         : static_cast<BaseSet>(
                                               std::uniform_int_distribution<int>(1, 15)(random)));
      }
      // Up to 4, beyond what a word's counts keep in registers.
      const int mismatches = static_cast<int>(start % 5);
      const int clamp3 = static_cast<int>(start % 4) + 1;
      const double expected = expectedCoverage(columns, codons, start, sets.data(), length);
      const long forward = matchedWithMismatches(columns, codons, start, sets.data(), length,
                                                 mismatches, clamp3, PrimerEnd::Forward);
      const long reverse = matchedWithMismatches(columns, codons, start, sets.data(), length,
                                                 mismatches, clamp3, PrimerEnd::Reverse);
      for (const bool on_team : {false, true}) {
        SCOPED_TRACE(std::string(on_team ? "by slices" : "on this thread") + ", window at " +
                     std::to_string(start));
        const WindowCoverage both = on_team
                                        ? windowCoverage(sliced, codons, start, sets.data(), length,
                                                         mismatches, clamp3, team, sliced_room)
                                        : windowCoverage(columns, codons, start, sets.data(),
                                                         length, mismatches, clamp3, room);
        EXPECT_EQ(both.expected, expected);
        EXPECT_EQ(both.forward, forward);
        EXPECT_EQ(both.reverse, reverse);
      }
      counted += forward > 0 && reverse > 0 && expected > 0 ? 1 : 0;
    }
    EXPECT_GT(counted, 5);
  }
}

}  // namespace
}  // namespace tarvelin
