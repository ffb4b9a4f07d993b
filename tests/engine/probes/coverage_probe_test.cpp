#include "engine/probes/coverage_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/calculation/ambiguity_codes.h"
#include "engine/core/thread_pool.h"
#include "engine/probes/family_columns.h"
#include "engine/probes/probe_matching.h"
#include "tests/engine/probes/family_fixture.h"

namespace tarvelin {
namespace {

// The builder as its definition reads, one sequence and one codon at a time,
// with the gain per cost in long double: in families this small, two
// different ratios never come within 1e-12 of each other.
class ReferenceBuilder {
 public:
  ReferenceBuilder(const RunState& st, long start, std::uint64_t budget)
      : st_(st), start_(start), length_(st.lwindow), budget_(budget) {
    for (long c = start / 3; c <= (start + length_ - 1) / 3; ++c) columns_.push_back(c);
  }

  std::vector<BaseSet> build() {
    std::vector<BaseSet> sets;
    for (long p = 0; p < length_; ++p) {
      const int b = st_.best_base[start_ + p];
      sets.push_back(b < 0 ? 15 : static_cast<BaseSet>(1 << b));
    }
    while (true) {
      bool found = false;
      std::vector<BaseSet> best_sets;
      long best_gain = 0, best_first = 0;
      long double best_ratio = 0;
      for (const auto& [first, count] : candidates(sets)) {
        (void)count;
        std::vector<BaseSet> grown;
        if (!complete(first, sets, grown) || degeneracy(grown) > static_cast<double>(budget_)) {
          continue;
        }
        const long gain = matched(grown) - matched(sets);
        const long double cost = std::log2(static_cast<long double>(degeneracy(grown))) -
                                 std::log2(static_cast<long double>(degeneracy(sets)));
        const long double ratio = gain / cost;
        bool better = !found || ratio > best_ratio * (1 + 1e-12L);
        if (found && !better && ratio >= best_ratio * (1 - 1e-12L)) {
          ++ties;
          better = gain > best_gain || (gain == best_gain && first < best_first);
        }
        if (better) {
          found = true;
          best_sets = grown;
          best_gain = gain;
          best_first = first;
          best_ratio = ratio;
        }
      }
      if (!found) return sets;
      sets = best_sets;
    }
  }

  long matched(const std::vector<BaseSet>& sets) const {
    long count = 0;
    for (long i = 0; i < st_.nseq; ++i) count += matches(i, sets) ? 1 : 0;
    return count;
  }

  long ties = 0;  // choices the tie rules made

 private:
  struct Codon {
    const int* bases;
    float preference;
  };

  int residueAt(long i, long column) const { return st_.prot[i * st_.num + column]; }

  std::vector<Codon> codonsOf(int residue_code) const {
    std::vector<Codon> codons;
    for (int r = 0; r < 20; ++r) {
      if ((possibleResidues(residue_code) & (1u << r)) == 0) continue;
      for (int k = 0; k < st_.ncodon[r]; ++k) {
        if (st_.codtab[r][k] > 0) codons.push_back({st_.codlist[r][k], st_.codtab[r][k]});
      }
    }
    return codons;
  }

  bool agrees(const int* bases, long column, const std::vector<BaseSet>& sets) const {
    for (int l = 0; l < 3; ++l) {
      const long p = 3 * column + l - start_;
      if (p >= 0 && p < length_ && (sets[p] & (1 << bases[l])) == 0) return false;
    }
    return true;
  }

  bool matches(long i, const std::vector<BaseSet>& sets) const {
    for (const long c : columns_) {
      bool any = false;
      for (const Codon& codon : codonsOf(residueAt(i, c)))
        any = any || agrees(codon.bases, c, sets);
      if (!any) return false;
    }
    return true;
  }

  bool hasGap(long i) const {
    return std::any_of(columns_.begin(), columns_.end(),
                       [&](long c) { return residueAt(i, c) == kGapCode; });
  }

  // (first sequence, count) of the words weighed.
  std::vector<std::pair<long, long>> candidates(const std::vector<BaseSet>& sets) const {
    std::map<std::vector<int>, std::pair<long, long>> words;
    for (long i = 0; i < st_.nseq; ++i) {
      if (hasGap(i) || matches(i, sets)) continue;
      std::vector<int> word;
      for (const long c : columns_) word.push_back(residueAt(i, c));
      auto [it, fresh] = words.try_emplace(word, std::pair<long, long>{i, 0});
      ++it->second.second;
    }
    std::vector<std::pair<long, long>> list;
    for (const auto& [word, entry] : words) list.push_back(entry);
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (list.size() > kCoverageCandidates) list.resize(kCoverageCandidates);
    return list;
  }

  bool complete(long i, const std::vector<BaseSet>& sets, std::vector<BaseSet>& grown) const {
    grown = sets;
    for (const long c : columns_) {
      const Codon* chosen = nullptr;
      long num = 0, den = 1;
      const std::vector<Codon> codons = codonsOf(residueAt(i, c));
      for (const Codon& codon : codons) {
        long n = 1, d = 1;
        for (int l = 0; l < 3; ++l) {
          const long p = 3 * c + l - start_;
          if (p < 0 || p >= length_ || (sets[p] & (1 << codon.bases[l])) != 0) continue;
          n *= std::popcount(sets[p]) + 1;
          d *= std::popcount(sets[p]);
        }
        if (chosen == nullptr || n * den < num * d ||
            (n * den == num * d && codon.preference > chosen->preference)) {
          chosen = &codon;
          num = n;
          den = d;
        }
      }
      if (chosen == nullptr) return false;
      for (int l = 0; l < 3; ++l) {
        const long p = 3 * c + l - start_;
        if (p >= 0 && p < length_) grown[p] |= static_cast<BaseSet>(1 << chosen->bases[l]);
      }
    }
    return true;
  }

  static double degeneracy(const std::vector<BaseSet>& sets) {
    double d = 1;
    for (const BaseSet s : sets) d *= std::popcount(s);
    return d;
  }

  const RunState& st_;
  long start_;
  long length_;
  std::uint64_t budget_;
  std::vector<long> columns_;
};

// Small families over a few residues, with codons of equal preference and
// without preference, so that words repeat and the tie rules are reached.
class RandomFamily : public testing::Family {
 public:
  // With `repeating`, 150 to 250 sequences of which about half copy an
  // earlier one, so that even wide words repeat and there are more words
  // than candidates; `gaps` keeps the gap among the residues then.
  explicit RandomFamily(std::mt19937& random, int fewest_columns = 3, int most_columns = 7,
                        bool repeating = false, bool gaps = false) {
    const std::string residues = !repeating || gaps ? "KKNNEQLLFMBX-" : "KKNNEQLLFMBX";
    const int nseq = repeating ? std::uniform_int_distribution<int>(150, 250)(random)
                               : std::uniform_int_distribution<int>(2, 14)(random);
    const int columns = std::uniform_int_distribution<int>(fewest_columns, most_columns)(random);
    std::vector<std::string> rows(static_cast<std::size_t>(nseq));
    for (std::string& row : rows) {
      for (int c = 0; c < columns; ++c) {
        row += residues[std::uniform_int_distribution<std::size_t>(0, residues.size() - 1)(random)];
      }
    }
    for (std::size_t k = 1; repeating && k < rows.size(); ++k) {
      if (random() % 2 == 0) rows[k] = rows[random() % k];
    }
    alignment(rows);
    const float preferences[] = {0, 0.25f, 0.25f, 0.5f, 1};
    for (const char residue : std::string("KNEQLFM")) {
      const int codons = std::uniform_int_distribution<int>(1, 4)(random);
      for (int k = 0; k < codons; ++k) {
        std::string bases;
        for (int l = 0; l < 3; ++l) bases += code[std::uniform_int_distribution<int>(0, 3)(random)];
        codon(residue, bases, preferences[std::uniform_int_distribution<int>(0, 4)(random)]);
      }
    }
    for (long p = 0; p < 3 * st.num; ++p) {
      st.best_base[p] = std::uniform_int_distribution<int>(-1, 8)(random) % 4;
    }
  }
};

TEST(CoverageProbe, BuildsTheProbeOfItsDefinitionOnRandomFamilies) {
  std::mt19937 random(16);
  long windows = 0;
  long ties = 0;
  long grown = 0;
  for (int family = 0; family < 150; ++family) {
    RandomFamily f(random);
    f.st.lwindow = std::uniform_int_distribution<long>(3, 3 * f.st.num - 1)(random);
    const std::uint64_t budgets[] = {1, 6, 16, 128, 5000};
    const std::uint64_t budget = budgets[family % 5];
    FamilyColumns columns(f.st);
    CoverageProbeBuilder builder(f.st, columns);
    // The same windows by slices of the sequences on a team.
    ThreadTeam team(3);
    FamilyColumns sliced_columns(f.st, team);
    CoverageProbeBuilder sliced(f.st, sliced_columns, &team);
    ProbeMatcher matcher(f.st);
    for (long start = 0; start + f.st.lwindow <= 3 * f.st.num; ++start) {
      SCOPED_TRACE("family " + std::to_string(family) + ", window at " + std::to_string(start));
      ReferenceBuilder reference(f.st, start, budget);
      const std::vector<BaseSet> expected = reference.build();
      long matched = -1;
      const DegenerateProbe probe = builder.build(start, budget, matched);
      ASSERT_EQ(probe.sets, expected);
      EXPECT_EQ(matched, reference.matched(expected));
      long sliced_matched = -1;
      ASSERT_EQ(sliced.build(start, budget, sliced_matched).sets, expected);
      EXPECT_EQ(sliced_matched, matched);
      EXPECT_EQ(matched, matcher.matched(start, probe.sets.data(), f.st.lwindow));
      double degeneracy = 1;
      for (const BaseSet s : expected) degeneracy *= std::popcount(s);
      EXPECT_EQ(probe.degeneracy, degeneracy);
      ties += reference.ties;
      grown += probe.degeneracy > 1 ? 1 : 0;
      ++windows;
    }
  }
  EXPECT_GT(windows, 500);
  EXPECT_GT(ties, 50);
  EXPECT_GT(grown, windows / 4);
}

// Families of repeated words, more of them than the candidates: windows of
// 11 to 15 columns, across the widest whose words the builder keys by their
// codes packed in 64 bits, without gaps (so that such wide words are
// gap-free); and narrower windows with gaps, whose sequences join words as
// their last gap leaves the window.
TEST(CoverageProbe, BuildsTheProbeOfItsDefinitionOnRepeatedWords) {
  struct Shape {
    int fewest_columns, most_columns;
    long shortest, longest;  // the window
    bool gaps;
    std::uint64_t budget;  // large, so that words of many bases still fit
  };
  const Shape shapes[] = {{14, 16, 31, 43, false, std::uint64_t{1} << 40},
                          {6, 10, 10, 20, true, std::uint64_t{1} << 24}};
  std::mt19937 random(18);
  for (const Shape& shape : shapes) {
    long windows = 0;
    for (int family = 0; family < 12; ++family) {
      RandomFamily f(random, shape.fewest_columns, shape.most_columns, true, shape.gaps);
      f.st.lwindow = std::uniform_int_distribution<long>(shape.shortest, shape.longest)(random);
      FamilyColumns columns(f.st);
      CoverageProbeBuilder builder(f.st, columns);
      ThreadTeam team(2);
      FamilyColumns sliced_columns(f.st, team);
      CoverageProbeBuilder sliced(f.st, sliced_columns, &team);
      for (long start = 0; start + f.st.lwindow <= 3 * f.st.num; ++start) {
        SCOPED_TRACE("shape with gaps " + std::to_string(shape.gaps) + ", family " +
                     std::to_string(family) + ", window at " + std::to_string(start));
        ReferenceBuilder reference(f.st, start, shape.budget);
        const std::vector<BaseSet> expected = reference.build();
        long matched = -1;
        ASSERT_EQ(builder.build(start, shape.budget, matched).sets, expected);
        EXPECT_EQ(matched, reference.matched(expected));
        long sliced_matched = -1;
        ASSERT_EQ(sliced.build(start, shape.budget, sliced_matched).sets, expected);
        EXPECT_EQ(sliced_matched, matched);
        ++windows;
      }
    }
    EXPECT_GT(windows, 50);
  }
}

// Families of tens of thousands of sequences, several slices of the work on
// a team and the words of each window spread over every part of the
// grouping: the probes by slices, on 1 and 5 threads, are those the builder
// makes on its own. In one family half the sequences copy one of the first
// 40, so that words repeat across slices; in the other nearly every word is
// a single sequence's, so that the candidates are those words, in the
// order of their sequences.
TEST(CoverageProbe, BuildsTheSameProbesBySlicesOfLargeFamilies) {
  std::mt19937 random(20);
  for (const bool copies : {true, false}) {
    const std::string residues = copies ? "KKNNEQLLFMBX-" : "ACDEFGHIKLMNPQRSTVWYX-";
    std::vector<std::string> rows(40000);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (copies && k >= 40 && random() % 2 == 0) {
        rows[k] = rows[random() % 40];
        continue;
      }
      for (int c = 0; c < 12; ++c) rows[k] += residues[random() % residues.size()];
    }
    testing::Family f;
    f.alignment(rows);
    for (const char residue : std::string("ACDEFGHIKLMNPQRSTVWY")) {
      for (int k = 0; k < 3; ++k) {
        std::string bases;
        for (int l = 0; l < 3; ++l) bases += code[random() % 4];
        f.codon(residue, bases, k == 2 ? 0.0f : 0.5f);
      }
    }
    for (long p = 0; p < 3 * f.st.num; ++p) f.st.best_base[p] = static_cast<int>(random() % 4);
    f.st.lwindow = 14;
    for (const int threads : {1, 5}) {
      FamilyColumns columns(f.st);
      CoverageProbeBuilder builder(f.st, columns);
      ThreadTeam team(threads);
      FamilyColumns sliced_columns(f.st, team);
      CoverageProbeBuilder sliced(f.st, sliced_columns, &team);
      long grown = 0;
      for (long start = 0; start + f.st.lwindow <= 3 * f.st.num; ++start) {
        SCOPED_TRACE(std::string(copies ? "copies, " : "") + std::to_string(threads) +
                     " threads, window at " + std::to_string(start));
        const std::uint64_t budgets[] = {64, 4096, std::uint64_t{1} << 20};
        const std::uint64_t budget = budgets[start % 3];
        long matched = -1;
        const DegenerateProbe probe = builder.build(start, budget, matched);
        long sliced_matched = -1;
        ASSERT_EQ(sliced.build(start, budget, sliced_matched).sets, probe.sets);
        EXPECT_EQ(sliced_matched, matched);
        grown += probe.degeneracy > 1 ? 1 : 0;
      }
      EXPECT_GT(grown, 10);
      // Oligos that take in the last one's columns, on one side or on both,
      // keep its words of one sequence (those without a gap in the new
      // columns) and group only the others again; those that drop one of
      // its columns group them all.
      for (const auto& [start, length] : std::vector<std::pair<long, long>>{
               {9, 3}, {9, 6}, {6, 9}, {3, 15}, {3, 15}, {3, 12}, {0, 24}, {12, 6}, {12, 12}}) {
        SCOPED_TRACE(std::string(copies ? "copies, " : "") + std::to_string(threads) +
                     " threads, " + std::to_string(length) + " from " + std::to_string(start));
        long matched = -1;
        const DegenerateProbe probe = builder.build(start, length, 4096, matched);
        long sliced_matched = -1;
        ASSERT_EQ(sliced.build(start, length, 4096, sliced_matched).sets, probe.sets);
        EXPECT_EQ(sliced_matched, matched);
      }
    }
  }
}

// A word is gained whole, by the codon of each residue that multiplies the
// degeneracy least: N's AAT needs one more base where K's AAG would need
// none; of two codons of L that add one base each, the higher preference
// wins, then the earlier line.
TEST(CoverageProbe, AddsTheCheapestWholeCodonOfTheWordItGains) {
  const struct {
    float ctt, tta;  // the preferences of L's two codons, in this order
    std::uint64_t budget;
    const char* probe;
    long matched;
  } cases[] = {
      {0.5f, 0.5f, 128, "AAWYTT", 3},
      {0.25f, 0.5f, 128, "AAWTTW", 3},
      {0.5f, 0.5f, 2, "AAATTT", 2},  // the word needs a degeneracy of 4
  };
  for (const auto& c : cases) {
    testing::Family f;
    f.alignment({"KF", "KF", "NL"});
    f.codon('K', "AAA", 0.75f);
    f.codon('K', "AAG", 0.25f);
    f.codon('N', "AAT");
    f.codon('F', "TTT");
    f.codon('L', "CTT", c.ctt);
    f.codon('L', "TTA", c.tta);
    f.bestBases(0, "AAATTT");
    f.st.lwindow = 6;
    FamilyColumns columns(f.st);
    CoverageProbeBuilder builder(f.st, columns);
    long matched = 0;
    EXPECT_EQ(builder.build(0, c.budget, matched).letters, c.probe);
    EXPECT_EQ(matched, c.matched);
  }
}

// g1 / log2 m1 > g2 / log2 m2 with m = 2^a 3^b, against 2^a > 3^b decided
// with exact integers: the ratios 1/(b log2 3) and 1/a of the near misses of
// the convergents of log2 3.
TEST(CoverageProbe, ComparesGainPerCostExactly) {
  const struct {
    long g1, a1, b1, g2, a2, b2;
    bool more;
  } cases[] = {
      {1, 0, 12, 1, 19, 0, false},       // 3^12 = 531441 > 2^19
      {1, 0, 41, 1, 65, 0, true},        // 2^65 > 3^41
      {1, 0, 53, 1, 84, 0, false},       // 3^53 > 2^84
      {1, 0, 665, 1, 1054, 0, false},    // 3^665 > 2^1054
      {1, 0, 15601, 1, 24727, 0, true},  // 2^24727 > 3^15601
      {2, 1, 0, 1, 0, 1, true},          // 2 / 1 against 1 / log2 3
      {2, 2, 0, 1, 1, 0, false},         // equal
      {3, -1, 1, 2, 1, 0, true},         // 3 / log2 1.5 against 2 / 1
      {7, 3, 2, 7, 3, 2, false},         // the same
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gainsMorePerCost(c.g1, c.a1, c.b1, c.g2, c.a2, c.b2), c.more)
        << c.g1 << " " << c.a1 << " " << c.b1 << " against " << c.g2 << " " << c.a2 << " " << c.b2;
  }
}

}  // namespace
}  // namespace tarvelin
