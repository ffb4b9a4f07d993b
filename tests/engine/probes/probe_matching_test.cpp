#include "engine/probes/probe_matching.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/calculation/ambiguity_codes.h"
#include "engine/codons/codon_table.h"
#include "engine/core/residue_codes.h"

namespace tarvelin {
namespace {

std::vector<BaseSet> setsOf(const std::string& iupac) {
  static const std::string kLetters = "?ACMGRSVTWYHKDBN";
  std::vector<BaseSet> sets;
  for (char c : iupac) sets.push_back(static_cast<BaseSet>(kLetters.find(c)));
  return sets;
}

// An alignment given as one string per sequence, the whole of it the
// stretch, and codons set per residue by the test.
class ProbeMatching : public ::testing::Test {
 protected:
  void alignment(const std::vector<std::string>& rows) {
    st.nseq = st.NSEQ = static_cast<long>(rows.size());
    st.num = st.NUM = static_cast<long>(rows[0].size());
    ASSERT_TRUE(st.prot.allocate(st.nseq * st.num, st.allocation_hook));
    for (long i = 0; i < st.nseq; ++i) {
      for (long c = 0; c < st.num; ++c) st.prot[i * st.num + c] = residueCode(rows[i][c]);
    }
    st.istart = 0;
    st.istop = st.num;
  }

  void codon(char residue, const std::string& bases, float preference = 1) {
    const int r = residueCode(residue);
    const int slot = st.ncodon[r]++;
    for (int l = 0; l < 3; ++l) {
      st.codlist[r][slot][l] = static_cast<int>(std::string(code).find(bases[l]));
    }
    st.codtab[r][slot] = preference;
  }

  // The sequences matched by the probe written in IUPAC letters from `start`.
  long matched(long start, const std::string& probe) {
    const std::vector<BaseSet> sets = setsOf(probe);
    return ProbeMatcher(st).matched(start, sets.data(), static_cast<long>(sets.size()));
  }

  RunState st;
};

TEST_F(ProbeMatching, AnyCodonOfTheResidueWithAPreferenceMayAgree) {
  alignment({"K"});
  codon('K', "AAA", 0.7f);
  codon('K', "AAG", 0.3f);
  codon('N', "AAC", 0);
  EXPECT_EQ(matched(0, "AAG"), 1);  // the second codon
  EXPECT_EQ(matched(0, "AAR"), 1);
  EXPECT_EQ(matched(0, "AAC"), 0);  // a codon of another residue, without preference
  EXPECT_EQ(matched(0, "ACA"), 0);
}

TEST_F(ProbeMatching, ACodonWithoutPreferenceDoesNotCount) {
  alignment({"K"});
  codon('K', "AAA", 1);
  codon('K', "AAG", 0);
  EXPECT_EQ(matched(0, "AAG"), 0);
}

// Each position of the probe may agree with some codon, yet no codon with
// all of them.
TEST_F(ProbeMatching, OneCodonMustAgreeAtAllItsPositionsAtOnce) {
  alignment({"L"});
  codon('L', "CTA");
  codon('L', "TTG");
  EXPECT_EQ(matched(0, "CTG"), 0);
  EXPECT_EQ(matched(0, "YTR"), 1);
}

TEST_F(ProbeMatching, CodonPositionsOutsideTheWindowDoNotCount) {
  // K, Q and E differ only at their codons' first position.
  alignment({"KF", "QF", "EF"});
  codon('K', "AAA");
  codon('Q', "CAA");
  codon('E', "GAA");
  codon('F', "TTT");
  EXPECT_EQ(matched(0, "AAATTT"), 1);
  EXPECT_EQ(matched(1, "AATTT"), 3);
  EXPECT_EQ(matched(2, "ATT"), 3);
  EXPECT_EQ(matched(1, "AATT"), 3);
}

TEST_F(ProbeMatching, AResidueWhoseCodonsDisagreeOrAGapIsNotMatched) {
  alignment({"KF", "FF", ".F", "K."});
  codon('K', "AAA");
  codon('F', "TTT");
  EXPECT_EQ(matched(0, "AAATTT"), 1);
  // The gap in the first column lies outside this window.
  EXPECT_EQ(matched(3, "TTT"), 3);
  EXPECT_EQ(matched(2, "ATTT"), 1);
}

// An ambiguity code is matched when any residue it may be is: B (D, N),
// Z (E, Q), J (I, L), X (any of the 20, never a stop).
TEST_F(ProbeMatching, AnAmbiguityCodeMatchesWhenOneOfItsResiduesDoes) {
  alignment({"B", "Z", "J", "X", "D", "."});
  codon('D', "GAT");
  codon('N', "AAT");
  codon('E', "GAA");
  codon('Q', "CAA");
  codon('I', "ATT");
  codon('L', "CTT");
  codon('W', "TGG");
  const struct {
    const char* probe;
    const char* codes;  // the ambiguity codes accepted
    long matched;
  } cases[] = {
      {"GAT", "BX", 3}, {"AAT", "BX", 2}, {"GAA", "ZX", 2}, {"CAA", "ZX", 2},   {"ATT", "JX", 2},
      {"CTT", "JX", 2}, {"TGG", "X", 1},  {"TAA", "", 0},   {"NNN", "BZJX", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.probe);
    const std::vector<BaseSet> sets = setsOf(c.probe);
    std::uint32_t expected = 0;
    for (const char* letter = c.codes; *letter != '\0'; ++letter)
      expected |= 1u << residueCode(*letter);
    const std::uint32_t ambiguous =
        (1u << kCodeB) | (1u << kCodeZ) | (1u << kCodeJ) | (1u << kCodeX);
    EXPECT_EQ(ProbeMatcher(st).acceptedCodes(0, sets.data(), 3, 0) & ambiguous, expected);
    EXPECT_EQ(matched(0, c.probe), c.matched);
  }
}

// The bit sets against the definition, counted the slow way: many sequences
// (more than one word of bits), a stretch of more than one block of columns,
// windows of many lengths and frames, in order and out of order.
class ProbeMatchingFamily : public ProbeMatching {
 protected:
  // Every window of `windows` (start, length) counts as slowCount does over
  // a family of `kSequences` x `kColumns` near one consensus.
  void expectCountsAsTheDefinition(const long kSequences, const long kColumns,
                                   const std::vector<std::pair<long, long>>& windows) {
    std::uint64_t state = 0x2545f4914f6cdd1dULL;
    auto next = [&state](std::uint64_t n) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      return static_cast<long>(state % n);
    };
    std::string consensus;
    for (long c = 0; c < kColumns; ++c) consensus += pcode[next(20)];
    std::vector<std::string> rows;
    const std::string kOthers = "ACDEFGHIKLMNPQRSTVWYBZJX.";
    for (long i = 0; i < kSequences; ++i) {
      std::string row = consensus;
      for (char& r : row) {
        if (next(5) == 0) r = kOthers[static_cast<std::size_t>(next(kOthers.size()))];
      }
      rows.push_back(row);
    }
    alignment(rows);
    // The standard code, with one codon of each residue left without preference.
    for (int i = 0; i < 64; ++i) {
      const int r = residueCode(the_code[i]);
      if (r < 0 || r >= kGapCode) continue;
      codon(the_code[i], {code[i / 16], code[(i / 4) % 4], code[i % 4]}, st.ncodon[r] == 1 ? 0 : 1);
    }

    auto slowCount = [&](long start, const std::vector<BaseSet>& sets) {
      const long end = start + static_cast<long>(sets.size());
      long count = 0;
      for (long i = 0; i < kSequences; ++i) {
        bool all = true;
        for (long c = start / 3; all && c <= (end - 1) / 3; ++c) {
          const std::uint32_t residues = possibleResidues(st.prot[i * st.num + c]);
          bool some = false;
          for (int r = 0; r < kGapCode && !some; ++r) {
            if ((residues & (1u << r)) == 0) continue;
            for (int k = 0; k < st.ncodon[r] && !some; ++k) {
              if (!(st.codtab[r][k] > 0)) continue;
              some = true;
              for (long p = std::max(start, 3 * c); p < std::min(end, 3 * c + 3); ++p) {
                some = some && (sets[p - start] & (1u << st.codlist[r][k][p - 3 * c])) != 0;
              }
            }
          }
          all = some;
        }
        count += all ? 1 : 0;
      }
      return count;
    };
    // A probe near the consensus: its codons' bases, widened at random.
    auto probeAt = [&](long start, long length) {
      std::vector<BaseSet> sets;
      for (long p = start; p < start + length; ++p) {
        const int r = residueCode(consensus[p / 3]);
        const int b = st.codlist[r][0][p % 3];
        sets.push_back(static_cast<BaseSet>((1u << b) | (next(3) == 0 ? next(16) : 0)));
      }
      return sets;
    };

    ProbeMatcher matcher(st);
    long nonzero = 0;
    for (const auto& [start, length] : windows) {
      const std::vector<BaseSet> sets = probeAt(start, length);
      const long expected = slowCount(start, sets);
      ASSERT_EQ(matcher.matched(start, sets.data(), length), expected) << start << " " << length;
      if (expected > 0) ++nonzero;
    }
    EXPECT_GT(nonzero, static_cast<long>(windows.size()) / 2);
  }
};

TEST_F(ProbeMatchingFamily, CountsAsTheDefinitionOnALargerFamily) {
  std::vector<std::pair<long, long>> windows;
  for (long start = 0; start + 200 <= 3 * 140; start += 7) {
    for (const long length : {1L, 2L, 5L, 20L, 61L, 200L}) windows.emplace_back(start, length);
  }
  windows.insert(windows.end(), {{400, 20}, {3, 20}, {191, 3}, {0, 3 * 140}});
  expectCountsAsTheDefinition(150, 140, windows);
}

// 700,000 sequences: a column's bit sets fill a block of their own, and the
// matcher builds several columns in one pass over the rows, ahead of the
// windows; windows in order, then one far behind.
TEST_F(ProbeMatchingFamily, CountsAsTheDefinitionWithBlocksOfOneColumn) {
  std::vector<std::pair<long, long>> windows;
  for (long start = 0; start + 9 <= 3 * 10; start += 4) {
    for (const long length : {1L, 9L}) windows.emplace_back(start, length);
  }
  windows.insert(windows.end(), {{0, 30}, {2, 5}});
  expectCountsAsTheDefinition(700000, 10, windows);
}

}  // namespace
}  // namespace tarvelin
