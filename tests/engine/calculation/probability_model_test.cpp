#include "engine/calculation/probability_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/residue_codes.h"
#include "tests/support/recording_host.h"

namespace tarvelin {
namespace {

using testing::RecordingHost;

// A run state holding an alignment given as one string per sequence, with
// the whole alignment selected and codons set per residue by the test.
class ProbabilityModel : public ::testing::Test {
 protected:
  void alignment(const std::vector<std::string>& rows) {
    st.nseq = st.NSEQ = static_cast<long>(rows.size());
    st.num = st.NUM = static_cast<long>(rows[0].size());
    st.Psize = st.NSEQ * st.NUM;
    ASSERT_TRUE(st.prot.allocate(st.Psize, st.allocation_hook));
    for (long i = 0; i < st.nseq; ++i) {
      for (long c = 0; c < st.num; ++c) st.prot[i * st.num + c] = residueCode(rows[i][c]);
    }
    st.istart = 0;
    st.istop = st.num;
    st.asize3 = 3 * st.num;
    st.base_size = 4 * st.asize3;
    ASSERT_TRUE(st.gaps.allocate(st.asize3, st.allocation_hook));
    ASSERT_TRUE(st.base_prob.allocate(st.base_size, st.allocation_hook));
    ASSERT_TRUE(st.best_prob.allocate(st.asize3, st.allocation_hook));
    ASSERT_TRUE(st.best_base.allocate(st.asize3, st.allocation_hook));
  }

  void codon(char residue, const std::string& bases, float preference) {
    const int r = residueCode(residue);
    const int slot = st.ncodon[r]++;
    for (int l = 0; l < 3; ++l) {
      st.codlist[r][slot][l] = static_cast<int>(std::string(code).find(bases[l]));
    }
    st.codtab[r][slot] = preference;
  }

  // The run weighs its probabilities by these weights, one per sequence.
  void weigh(const std::vector<float>& weights) {
    ASSERT_TRUE(st.wts.allocate(st.NSEQ, st.allocation_hook));
    for (long i = 0; i < st.nseq; ++i) st.wts[i] = weights[static_cast<std::size_t>(i)];
    st.TheMode = USER;
    st.WeighProbs = 1;
  }

  float p(long position, char base) {
    return st.base_prob[position * 4 + static_cast<long>(std::string(code).find(base))];
  }

  RunState st;
  RecordingHost host;
};

TEST_F(ProbabilityModel, SingleCodonResiduesGiveTheirBases) {
  alignment({"M", "M"});
  codon('M', "ATG", 1);
  GetProb(st, host);
  EXPECT_EQ(st.nbase, 3);
  const char expected[] = {'A', 'T', 'G'};
  for (long pos = 0; pos < 3; ++pos) {
    EXPECT_EQ(p(pos, expected[pos]), 1.0f);
    EXPECT_EQ(st.best_base[pos], static_cast<int>(std::string(code).find(expected[pos])));
    EXPECT_EQ(st.best_prob[pos], 1.0f);
    EXPECT_EQ(st.gaps[pos], 0);
  }
  EXPECT_EQ(p(0, 'C') + p(0, 'G') + p(0, 'T'), 0.0f);
}

TEST_F(ProbabilityModel, AGapCountsAgainstEveryBase) {
  alignment({"W", "W", ".", "W"});
  codon('W', "TGG", 1);
  GetProb(st, host);
  EXPECT_EQ(p(0, 'T'), 0.75f);
  EXPECT_EQ(p(1, 'G'), 0.75f);
  EXPECT_EQ(p(2, 'G'), 0.75f);
  for (long pos = 0; pos < 3; ++pos) EXPECT_EQ(st.gaps[pos], 1);
}

TEST_F(ProbabilityModel, AnAllGapColumnHasNoBestBase) {
  alignment({"M.", "M*"});
  codon('M', "ATG", 1);
  GetProb(st, host);
  for (long pos = 3; pos < 6; ++pos) {
    EXPECT_EQ(p(pos, 'A') + p(pos, 'C') + p(pos, 'G') + p(pos, 'T'), 0.0f);
    EXPECT_EQ(st.best_base[pos], -1);
    EXPECT_EQ(st.best_prob[pos], 0.0f);
    EXPECT_EQ(st.gaps[pos], 1);
  }
}

TEST_F(ProbabilityModel, SpreadsEachResidueOverItsCodonsByPreference) {
  alignment({"K", "K", "K", "F"});
  codon('K', "AAA", 0.75f);
  codon('K', "AAG", 0.25f);
  codon('F', "TTT", 0.5f);
  codon('F', "TTC", 0.5f);
  GetProb(st, host);
  EXPECT_EQ(p(0, 'A'), 0.75f);
  EXPECT_EQ(p(0, 'T'), 0.25f);
  EXPECT_EQ(p(2, 'A'), 0.75f * 0.75f);
  EXPECT_EQ(p(2, 'G'), 0.25f * 0.75f);
  EXPECT_EQ(p(2, 'T'), 0.125f);
  EXPECT_EQ(p(2, 'C'), 0.125f);
  EXPECT_EQ(st.best_base[2], 0);
}

// The first maximum in base order wins: A over C over G over T.
TEST_F(ProbabilityModel, BreaksTiesInBaseOrder) {
  alignment({"A", "C", "G", "T"});
  codon('A', "ACG", 1);
  codon('C', "CGT", 1);
  codon('G', "GTA", 1);
  codon('T', "TAC", 1);
  GetProb(st, host);
  EXPECT_EQ(st.best_base[0], 0);
  EXPECT_EQ(st.best_base[1], 0);
  EXPECT_EQ(st.best_base[2], 0);
  EXPECT_EQ(st.best_prob[0], 0.25f);
}

TEST_F(ProbabilityModel, APositionWithoutPositiveValuesHasNoBestBase) {
  alignment({"M"});
  codon('M', "ATG", -1);
  GetProb(st, host);
  EXPECT_EQ(st.best_base[0], -1);
  EXPECT_EQ(st.best_prob[0], 0.0f);
}

float frequency(const RunState& st, char residue) { return st.prob[residueCode(residue)]; }

// A sequence with an ambiguity code counts as an equal share of each residue
// it may be, computed in double; the worked columns of the model.
TEST_F(ProbabilityModel, AnAmbiguityCodeCountsAsAShareOfEachResidueItMayBe) {
  alignment({"D", "D", "D", "B"});
  codon('D', "GAT", 1);
  codon('N', "AAT", 1);
  GetProb(st, host);
  EXPECT_EQ(frequency(st, 'D'), 3.5f / 4);
  EXPECT_EQ(frequency(st, 'N'), 0.5f / 4);
  EXPECT_EQ(frequency(st, 'E'), 0.0f);
  EXPECT_EQ(p(0, 'G'), 3.5f / 4);
  EXPECT_EQ(p(0, 'A'), 0.5f / 4);
  EXPECT_EQ(st.gaps[0], 0) << "an ambiguity code is no gap";

  RunState column;
  column.NSEQ = 20;
  column.nres[residueCode('A')] = 19;
  column.nres[kCodeX] = 1;
  columnFrequencies(column);
  EXPECT_EQ(frequency(column, 'A'), static_cast<float>((19 + 1 / 20.0) / 20));
  for (char other : std::string("CDEFGHIKLMNPQRSTVWY")) {
    EXPECT_EQ(frequency(column, other), static_cast<float>(0.05 / 20)) << other;
  }

  // Z and J share like B; X adds a twentieth to every residue on top.
  column.NSEQ = 7;
  for (int& n : column.nres) n = 0;
  column.nres[residueCode('E')] = 2;
  column.nres[residueCode('L')] = 1;
  column.nres[kCodeZ] = 2;
  column.nres[kCodeJ] = 1;
  column.nres[kCodeX] = 1;
  columnFrequencies(column);
  EXPECT_EQ(frequency(column, 'E'), static_cast<float>((2 + 0.5 * 2 + 1 / 20.0) / 7));
  EXPECT_EQ(frequency(column, 'Q'), static_cast<float>((0 + 0.5 * 2 + 1 / 20.0) / 7));
  EXPECT_EQ(frequency(column, 'I'), static_cast<float>((0 + 0.5 * 1 + 1 / 20.0) / 7));
  EXPECT_EQ(frequency(column, 'L'), static_cast<float>((1 + 0.5 * 1 + 1 / 20.0) / 7));
  EXPECT_EQ(frequency(column, 'D'), static_cast<float>((1 / 20.0) / 7));
}

// A column without an ambiguity code keeps the float ratio it always had; an
// ambiguity code changes its own column only.
TEST_F(ProbabilityModel, AnAmbiguityCodeChangesOnlyItsOwnColumn) {
  alignment({"AX", "AA", "CA", "AA", "CA", "WA", "AA"});
  codon('A', "GCA", 1);
  GetProb(st, host);
  EXPECT_EQ(p(0, 'G'), 4.0f / 7.0f);
  EXPECT_EQ(p(1, 'C'), 4.0f / 7.0f);
  EXPECT_EQ(p(3, 'G'), static_cast<float>((6 + 1 / 20.0) / 7));
}

TEST_F(ProbabilityModel, RepaintsTheProgressWindowEveryTwentyColumns) {
  alignment({std::string(60, 'M')});
  codon('M', "ATG", 1);
  GetProb(st, host);
  EXPECT_EQ(host.progress_shown, 1);
  EXPECT_EQ(host.progress_repaints, 3);
  EXPECT_EQ(host.progress_closed, 1);

  RecordingHost from_column_one;
  st.istart = 1;
  st.istop = 21;
  GetProb(st, from_column_one);
  EXPECT_EQ(from_column_one.progress_repaints, 1);  // column 20 only
  EXPECT_EQ(st.nbase, 60);
}

// A small family with varied residues, gaps and graded codon preferences.
class WeightedModel : public ProbabilityModel {
 protected:
  void SetUp() override {
    alignment({"MKVLAAGFD", "MKILSAGYD", "MRVL.EGFN", "MKVIAAGFE", "..VLA.GWD", "MKALTAHFD",
               "MKVLAAGFD"});
    const std::string bases = "ACGT";
    for (const char* residue = "ACDEFGHIKLMNPQRSTVWY"; *residue != '\0'; ++residue) {
      for (int k = 0; k < 3; ++k) {
        const int r = residueCode(*residue);
        codon(*residue, {bases[(r + k) % 4], bases[(r / 4 + k) % 4], bases[(r * 3 + k) % 4]},
              0.5f / static_cast<float>(k + 1));
      }
    }
  }

  std::vector<float> baseProbabilities() const {
    return {st.base_prob.data(), st.base_prob.data() + st.base_size};
  }
};

TEST_F(WeightedModel, WeightsOfOneGiveTheUnweightedNumbersBitForBit) {
  GetProb(st, host);
  const std::vector<float> unweighted = baseProbabilities();
  const std::vector<int> best(st.best_base.data(), st.best_base.data() + st.asize3);
  EXPECT_FALSE(st.probabilities_weighted);
  weigh(std::vector<float>(7, 1.0f));
  GetProb(st, host);
  EXPECT_TRUE(st.probabilities_weighted);
  const std::vector<float> weighted = baseProbabilities();
  ASSERT_EQ(weighted.size(), unweighted.size());
  for (std::size_t k = 0; k < weighted.size(); ++k) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(weighted[k]),
              std::bit_cast<std::uint32_t>(unweighted[k]))
        << k;
  }
  EXPECT_EQ(std::vector<int>(st.best_base.data(), st.best_base.data() + st.asize3), best);
}

TEST_F(WeightedModel, WithoutAWeightingOrWithoutTheOptionWeightsChangeNothing) {
  GetProb(st, host);
  const std::vector<float> unweighted = baseProbabilities();
  weigh({3, 1, 1, 1, 1, 1, 0.5f});
  st.TheMode = NONE;
  GetProb(st, host);
  EXPECT_EQ(baseProbabilities(), unweighted);
  EXPECT_FALSE(st.probabilities_weighted);
  st.TheMode = GERS;
  st.WeighProbs = 0;
  GetProb(st, host);
  EXPECT_EQ(baseProbabilities(), unweighted);
}

TEST_F(ProbabilityModel, WeightsOfOneAndThreeGiveAQuarterAndThreeQuarters) {
  alignment({"K", "F"});
  codon('K', "AAA", 0.75f);
  codon('K', "AAG", 0.25f);
  codon('F', "TTT", 0.5f);
  codon('F', "TTC", 0.5f);
  weigh({1, 3});
  GetProb(st, host);
  EXPECT_EQ(p(0, 'A'), 0.25f);
  EXPECT_EQ(p(0, 'T'), 0.75f);
  EXPECT_EQ(p(2, 'A'), 0.75f * 0.25f);
  EXPECT_EQ(p(2, 'G'), 0.25f * 0.25f);
  EXPECT_EQ(p(2, 'T'), 0.5f * 0.75f);
  EXPECT_EQ(p(2, 'C'), 0.5f * 0.75f);
  EXPECT_EQ(st.best_base[0], 3);
}

// B shares its weight half and half between D and N, X a twentieth to each
// amino acid; a gap's weight counts against every base.
TEST_F(ProbabilityModel, AmbiguityCodesShareTheirWeight) {
  alignment({"D", "B", "X", ".", "W"});
  codon('D', "GAT", 1);
  codon('N', "AAT", 1);
  codon('W', "TGG", 1);
  weigh({1, 2, 1, 0.5f, 0.25f});
  GetProb(st, host);
  const double W = 1 + 2 + 1 + 0.5 + 0.25;
  const float d = static_cast<float>((1 + 0.5 * 2 + 1 / 20.0) / W);
  const float n = static_cast<float>((0 + 0.5 * 2 + 1 / 20.0) / W);
  const float w = static_cast<float>((0.25 + 0 + 1 / 20.0) / W);
  EXPECT_EQ(st.prob[residueCode('D')], d);
  EXPECT_EQ(st.prob[residueCode('N')], n);
  EXPECT_EQ(st.prob[residueCode('W')], w);
  EXPECT_EQ(st.prob[residueCode('A')], static_cast<float>(1 / 20.0 / W));
  EXPECT_EQ(p(0, 'G'), d);
  EXPECT_EQ(p(0, 'A'), n);
  EXPECT_EQ(p(0, 'T'), w);
  EXPECT_EQ(st.gaps[0], 1);
}

}  // namespace
}  // namespace tarvelin
