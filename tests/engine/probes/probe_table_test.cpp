/*
 * Checks the probe table from a finished run to its written forms. A run driven by a scripted host
 * fills a RunState. The table is then derived from that state, either whole with buildProbeTable
 * or row by row with forEachProbeTableRow, so the run must finish before a table is asked for.
 * Most tests recompute a row's values from the state's own arrays and compare them with the table.
 * The writers are tested on a table filled in by hand, which needs no run and can hold values such
 * as an infinite degeneracy.
 */
#include "engine/probes/probe_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "engine/calculation/oligo_scoring.h"
#include "engine/core/thread_pool.h"
#include "engine/probes/coverage_probe.h"
#include "engine/probes/degenerate_probe.h"
#include "engine/probes/family_columns.h"
#include "engine/probes/melting_temperature.h"
#include "engine/probes/probe_matching.h"
#include "engine/probes/probe_table_json.h"
#include "engine/probes/probe_table_tsv.h"
#include "engine/probes/table_coverage_columns.h"
#include "engine/run_driver.h"
#include "tests/support/alignment_generator.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {
namespace {

using testing::RecordingHost;

// A finished run over columns 2 to 11 of the ruler alignment, whose column 5
// is a gap in every sequence, with windows of 8 and gap windows kept.
class ProbeTableOfARun : public ::testing::Test {
 protected:
  // Ten columns of three bases give 30 positions, so windows of 8 can start at positions 0 to 22.
  // A failed assertion here makes GoogleTest skip the test body, so no test reads the arrays of a
  // run that did not finish.
  void SetUp() override {
    st.msffile = std::string(TARVELIN_TEST_DATA) + "/ruler.msf";
    st.codfile = std::string(TARVELIN_TEST_DATA) + "/graded.cod";
    st.outfile = dir.path("ruler.out");
    host.start_value = 2;
    host.stop_value = 11;
    host.window_value = 8;
    ASSERT_EQ(runCalculation(st, host, 0), RunOutcome::Done);
    st.fout.close();
  }

  // Uses EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that
  // returns a value. If no table was built, the test is already marked failed and the caller gets
  // an empty table instead of dereferencing an empty optional.
  ProbeTable table(const ProbeTableOptions& options = {}) {
    std::optional<ProbeTable> built = buildProbeTable(st, options, host);
    EXPECT_TRUE(built.has_value());
    return built.value_or(ProbeTable{});
  }

  // Members are destroyed in reverse order, so the directory, declared first, outlives the run
  // state whose report stream was opened inside it.
  testing::TempDir dir;
  RecordingHost host;
  RunState st;
};

TEST_F(ProbeTableOfARun, HasARowForEveryRankedWindowInRankingOrder) {
  const ProbeTable t = table();
  // Fatal, because the loop below indexes the rows by rank up to nindex.
  ASSERT_EQ(static_cast<long>(t.rows.size()), st.nindex);
  // Every window is ranked, those over the gap column included, so the two counts agree.
  ASSERT_EQ(st.nindex, st.nwindow);
  for (long k = 0; k < st.nindex; ++k) {
    const ProbeTableRow& row = t.rows[static_cast<std::size_t>(k)];
    // index_w turns a rank into a window start. The other arrays are indexed by that start, not by
    // the rank.
    const long j = st.index_w[k];
    EXPECT_EQ(row.rank, k + 1);
    EXPECT_EQ(row.start, j);
    EXPECT_EQ(row.score, st.window_prob[j]);
    // The score is a sum over the 8 bases of the window. It is widened to double before the
    // division, as an exact comparison needs: a float quotient could round differently.
    EXPECT_EQ(row.mean_probability, static_cast<double>(st.window_prob[j]) / 8);
    EXPECT_EQ(row.gap, st.w_gap[j]);
  }
  EXPECT_EQ(t.stretch_start, 2);
  EXPECT_EQ(t.stretch_stop, 11);
  EXPECT_EQ(t.window, 8);
  EXPECT_EQ(t.version, TARVELIN_VERSION);
  EXPECT_FALSE(t.weighted_probabilities);
}

// The weighting chosen after the run does not change what the run did.
TEST_F(ProbeTableOfARun, StatesTheWeightingTheRunUsed) {
  // These settings are changed only after SetUp has finished the run. The table must still say
  // unweighted, so it has to rely on what the run recorded and not on the current mode.
  st.TheMode = USER;
  st.WeighProbs = 1;
  EXPECT_FALSE(table().weighted_probabilities);
}

TEST_F(ProbeTableOfARun, PlacesEachWindowInItsColumnAndFrame) {
  // table() returns by value. Binding the loop to its rows member directly extends the life of the
  // whole temporary to the end of the loop.
  for (const ProbeTableRow& row : table().rows) {
    // Position j lies in alignment column start + j / 3, at codon position j % 3 + 1.
    EXPECT_EQ(row.column, 2 + row.start / 3) << row.start;
    // For example, position 7 lies in column 2 + 7 / 3 = 4, and 7 % 3 + 1 makes it the second base
    // of its codon.
    EXPECT_EQ(row.frame, row.start % 3 + 1) << row.start;
  }
}

TEST_F(ProbeTableOfARun, DescribesEachWindowsBases) {
  for (const ProbeTableRow& row : table().rows) {
    SCOPED_TRACE(row.start);
    // best_base holds one entry per position: 0 to 3 for A, C, G and T, and a negative value where
    // the column has no base.
    const int* bases = st.best_base.data() + row.start;
    std::string sequence;
    std::string complement;
    long gc = 0;
    for (long p = 0; p < 8; ++p) {
      sequence += bases[p] < 0 ? 'N' : "ACGT"[bases[p]];
      // Walks the window from its last base to its first and takes the letter from TGCA, where
      // index 0 (A) gives T and index 1 (C) gives G. ACG therefore becomes CGT.
      complement += bases[7 - p] < 0 ? 'N' : "TGCA"[bases[7 - p]];
      gc += bases[p] == 1 || bases[p] == 2 ? 1 : 0;
    }
    EXPECT_EQ(row.sequence, sequence);
    EXPECT_EQ(row.reverse_complement, complement);
    // The divisor is the full window length even when some bases are N, so 3 G or C in a window of
    // 8 give 37.5 whatever the rest holds.
    EXPECT_EQ(row.gc_percent, 100.0 * static_cast<double>(gc) / 8);
    // Column 5 covers positions 9 to 11, so the windows starting at 2 to 11 touch it. They have no
    // defined melting temperature, and the columns must be empty rather than zero.
    if (sequence.find('N') != std::string::npos) {
      EXPECT_FALSE(row.tm_legacy.has_value());
      EXPECT_FALSE(row.tm.has_value());
      EXPECT_EQ(row.matched, 0) << "every sequence has a gap in the all-gap column";
    } else {
      // Comparing an optional with a plain value is false when the optional is empty, so this also
      // checks that the temperature is present.
      EXPECT_EQ(row.tm_legacy, getmelt(bases, 8));
      EXPECT_EQ(row.tm, meltingTemperature(bases, 8, MeltConditions{}));
    }
    // The divisor is the number of sequences in the alignment, so 2 matched sequences give 2.0 /
    // 3.
    EXPECT_EQ(row.coverage, static_cast<double>(row.matched) / 3);
  }
}

TEST_F(ProbeTableOfARun, UsesTheConditionsAndTheBudgetItIsGiven) {
  ProbeTableOptions options;
  // In order: Na+, Mg2+ and dNTP in mM, then the oligo concentration in nM.
  options.conditions = {150, 3, 0.8, 250};
  options.max_degeneracy = 1;
  options.min_base_probability = 1;
  const ProbeTable t = table(options);
  for (const ProbeTableRow& row : t.rows) {
    // Windows over the gap column have no temperature to compare under any conditions.
    if (!row.tm) continue;
    EXPECT_EQ(row.tm, meltingTemperature(st.best_base.data() + row.start, 8, options.conditions));
  }
  // With a budget of 1 the probe is the best sequence itself, and then every
  // sequence whose residues can be written with it is matched.
  const ProbeTableRow& best = t.rows.front();
  EXPECT_EQ(best.degenerate, best.sequence);
  EXPECT_EQ(best.degeneracy, 1);
  // The table carries the options it was built with, which lets the writers state them beside the
  // rows.
  EXPECT_EQ(t.options.conditions.oligo_nM, 250);
}

// Either method builds the probe the table shows, and the matched count is
// that of the shown probe.
TEST_F(ProbeTableOfARun, ShowsTheProbeOfTheChosenMethod) {
  for (const ProbeMethod method : {ProbeMethod::Coverage, ProbeMethod::Probability}) {
    ProbeTableOptions options;
    options.method = method;
    // The builder works on these columns, so they are declared before it and outlive it.
    FamilyColumns columns(st);
    CoverageProbeBuilder builder(st, columns);
    for (const ProbeTableRow& row : table(options).rows) {
      SCOPED_TRACE(row.start);
      long matched = 0;
      // Builds the expected probe directly with the chosen method. The literals 128 and 0.05 have
      // to agree with the defaults of ProbeTableOptions, since only the method is set above; a
      // changed default needs the same change here. base_prob holds four values per position,
      // hence the offset of 4 * start.
      const DegenerateProbe probe =
          method == ProbeMethod::Coverage
              ? builder.build(row.start, 128, matched)
              : degenerateProbe(st.best_base.data() + row.start,
                                st.base_prob.data() + 4 * row.start, 8, 128, 0.05);
      EXPECT_EQ(row.degenerate, probe.letters);
      EXPECT_EQ(row.degeneracy, probe.degeneracy);
      // The count is taken afresh from the probe's sets, not from the builder's out parameter, so
      // both methods are held to the same matcher.
      EXPECT_EQ(row.matched, ProbeMatcher(st).matched(row.start, probe.sets.data(), 8));
    }
  }
}

// What each coverage column is bounded by: an exact match is one with
// mismatches too; a gene is expected to match with a share above 0 exactly
// where some sequence could; every oligo's Tm lies in the range, and one oligo at its share of
// the pool melts lower than at the whole pool's concentration.
TEST_F(ProbeTableOfARun, CoverageColumnsKeepTheirBounds) {
  for (const ProbeMethod method : {ProbeMethod::Coverage, ProbeMethod::Probability}) {
    ProbeTableOptions options;
    options.method = method;
    for (const ProbeTableRow& row : table(options).rows) {
      SCOPED_TRACE(row.start);
      EXPECT_GE(row.matched_forward, row.matched);
      EXPECT_GE(row.matched_reverse, row.matched);
      // Compares two conditions, so it fails both for an expected share without a match and for a
      // match without an expected share.
      EXPECT_EQ(row.expected_coverage > 0, row.matched > 0);
      EXPECT_LE(row.tm_min, row.tm_max);
      EXPECT_EQ(row.tm_each.has_value(), row.tm.has_value());
      // With the default order the table is ranked by score, so both ranks coincide.
      EXPECT_EQ(row.score_rank, row.rank);
      if (!row.tm) continue;
      EXPECT_LE(row.tm_min, *row.tm);
      EXPECT_GE(row.tm_max, *row.tm);
      // A pool of 4 oligos leaves each a quarter of the concentration, which lowers its melting
      // temperature. With a single oligo the share is the whole pool, and the two values must be
      // identical.
      if (row.degeneracy > 1) {
        EXPECT_LT(*row.tm_each, *row.tm);
      } else {
        EXPECT_EQ(*row.tm_each, *row.tm);
      }
    }
  }
}

// The table's order changes where a row stands, never what it says; ties
// keep the report's ranking.
TEST_F(ProbeTableOfARun, RanksByCoverageExpectedCoverageOrChecksKeepingTheScoreRank) {
  // The checked order only shows on a run with rows of both kinds: every
  // probe of this alignment spreads over more than the default 5 C.
  ProbeTableOptions wide;
  wide.check_limits.max_tm_spread = 20;
  const ProbeTable by_score = table(wide);
  const auto flagged = std::count_if(by_score.rows.begin(), by_score.rows.end(),
                                     [](const ProbeTableRow& r) { return hasFlags(r); });
  // Without rows of both kinds the checked order would equal the score order, and the comparison
  // below would prove nothing.
  ASSERT_GT(flagged, 0);
  ASSERT_LT(flagged, static_cast<long>(by_score.rows.size()));
  for (const RankBy order : {RankBy::Coverage, RankBy::Expected, RankBy::Checked}) {
    ProbeTableOptions options = wide;
    options.rank_by = order;
    const ProbeTable t = table(options);
    ASSERT_EQ(t.rows.size(), by_score.rows.size());
    for (std::size_t k = 0; k < t.rows.size(); ++k) {
      const ProbeTableRow& row = t.rows[k];
      EXPECT_EQ(row.rank, static_cast<long>(k) + 1);
      // score_rank counts from 1 and names the row's place in the score-ordered table, so this
      // finds the same window there whatever the new order is.
      const ProbeTableRow& same = by_score.rows[static_cast<std::size_t>(row.score_rank - 1)];
      EXPECT_EQ(row.start, same.start);
      EXPECT_EQ(row.expected_coverage, same.expected_coverage);
      if (k == 0) continue;
      const ProbeTableRow& before = t.rows[k - 1];
      // Smaller keys come first, so counts and shares are negated to put the largest on top. The
      // degeneracy breaks ties only in the coverage order, and score_rank breaks the rest. All
      // three returns must have the same tuple type, or the lambda's return type cannot be
      // deduced; this is why the matched count is cast and the unused middle key is 0.0 and not 0.
      const auto key = [order](const ProbeTableRow& r) {
        if (order == RankBy::Coverage) {
          return std::make_tuple(-static_cast<double>(r.matched), r.degeneracy, r.score_rank);
        }
        if (order == RankBy::Checked)
          return std::make_tuple(hasFlags(r) ? 1.0 : 0.0, 0.0, r.score_rank);
        return std::make_tuple(-r.expected_coverage, 0.0, r.score_rank);
      };
      // Strictly less is right even among ties, because score_rank differs from row to row.
      EXPECT_LT(key(before), key(row)) << "row " << k + 1;
    }
  }
}

// A table streamed into its file in another order than the report's is
// the table built whole, row for row: its rows are made twice, their keys
// sorted in runs of a chunk and merged, and the ties (many here: four
// sequences give five matched counts) still keep the report's ranking.
TEST(ProbeTableRows, StreamInEveryOrderAsTheWholeTableHoldsThem) {
  testing::TempDir dir;
  RecordingHost host;
  RunState st;
  st.msffile = dir.path("four.fasta");
  // About 36,000 windows: three chunks of rows, so the merge has runs to merge.
  ASSERT_TRUE(testing::GeneratedAlignment(4, 12000).write(st.msffile, testing::Layout::Fasta));
  st.codfile = std::string(TARVELIN_TEST_DATA) + "/graded.cod";
  st.outfile = dir.path("four.out");
  ASSERT_EQ(runCalculation(st, host, 0), RunOutcome::Done);
  st.fout.close();
  // Guards the size the test depends on: with 16384 rows to a chunk, more than twice that leaves a
  // third chunk to merge.
  ASSERT_GT(st.nindex, 2 * 16384);
  for (const RankBy order : {RankBy::Coverage, RankBy::Expected, RankBy::Checked}) {
    SCOPED_TRACE(static_cast<int>(order));
    ProbeTableOptions options;
    options.rank_by = order;
    options.check_limits.max_tm_spread = 20;  // rows with flags and without
    const std::optional<ProbeTable> whole = buildProbeTable(st, options, host);
    ASSERT_TRUE(whole.has_value());
    std::size_t k = 0;
    // Only the first difference is kept. A single misplaced row can shift all that follow, and
    // reporting each of some 36,000 rows would bury the cause.
    std::string differs;
    const bool all = forEachProbeTableRow(st, options, nullptr, [&](const ProbeTableRow& row) {
      std::string a;
      std::string b;
      appendProbeTableTsvRow(a, row);
      // If more rows are streamed than the whole table has, b stays empty and the extra row counts
      // as a difference. Too few rows show up in the final value of k instead.
      if (k < whole->rows.size()) appendProbeTableTsvRow(b, whole->rows[k]);
      if (differs.empty() && a != b) differs = "row " + std::to_string(k + 1) + ":\n" + a + b;
      ++k;
      return true;
    });
    EXPECT_TRUE(all);
    EXPECT_EQ(k, whole->rows.size());
    EXPECT_EQ(differs, "");
  }
}

// tm_spread is raised by a spread above the limit, not at it, and comes
// after the flags of the oligo itself.
TEST_F(ProbeTableOfARun, FlagsATmSpreadAboveTheLimitLast) {
  const ProbeTable wide = table();
  std::vector<double> spreads;
  // Uses the same subtraction as the check further down, so a limit taken from this list equals
  // some row's spread to the last bit and tests the boundary itself.
  for (const ProbeTableRow& row : wide.rows) spreads.push_back(row.tm_max - row.tm_min);
  std::sort(spreads.begin(), spreads.end());
  // With equal spreads, the narrowest and the widest limit would be the same, and the limits below
  // could not tell some rows from none.
  ASSERT_LT(spreads.front(), spreads.back());
  // Limits at the narrowest, a middle and the widest spread, and just below the narrowest.
  for (const double limit : {spreads.front(), spreads[spreads.size() / 2], spreads.back(),
                             std::nextafter(spreads.front(), 0.0)}) {
    ProbeTableOptions options;
    options.check_limits.max_tm_spread = limit;
    const ProbeTable t = table(options);
    long flagged = 0;
    for (const ProbeTableRow& row : t.rows) {
      const std::vector<std::string>& flags = row.checks.flags;
      const bool spread = row.tm_max - row.tm_min > limit;
      flagged += spread;
      EXPECT_EQ(std::find(flags.begin(), flags.end(), "tm_spread") != flags.end(), spread)
          << "limit " << limit << ", row " << row.rank;
      if (spread) {
        // A row may carry flags of its own oligo as well, so the position is checked and not only
        // the presence.
        EXPECT_EQ(flags.back(), "tm_spread");
      }
    }
    // True only for the limit just below the narrowest spread, where each row lies above it. At
    // the widest spread no row does, because a spread equal to the limit raises no flag.
    if (limit < spreads.front()) {
      EXPECT_EQ(flagged, static_cast<long>(spreads.size()));
    }
    if (limit == spreads.back()) {
      EXPECT_EQ(flagged, 0);
    }
  }
}

TEST(ProbeTableFormat, IsTakenFromTheExtensionInAnyCase) {
  // Only what follows the last dot of the file name counts: a dot in a directory name does not,
  // and out.tsv.gz is no TSV. The name .json is accepted, although
  // std::filesystem::path::extension would report no extension for it.
  const struct {
    const char* path;
    std::optional<ProbeTableFormat> format;
  } cases[] = {
      {"out.tsv", ProbeTableFormat::Tsv},
      {"dir/OUT.TSV", ProbeTableFormat::Tsv},
      {"a.b.Json", ProbeTableFormat::Json},
      {".json", ProbeTableFormat::Json},
      {"out.txt", std::nullopt},
      {"out", std::nullopt},
      {"dir.tsv/out", std::nullopt},
      {"out.tsv.gz", std::nullopt},
      {"out.", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(probeTableFormat(c.path), c.format) << c.path;
}

// A table made by hand, with the values whose writing has rules of its own.
ProbeTable handMadeTable() {
  ProbeTable t;
  t.program = "Tarvelin";
  t.version = "9.9";
  // The line break would split a comment line of the TSV if it were written as it is.
  t.alignment = "fam\nily.msf";
  // A lone byte E9 is not valid UTF-8. The TSV passes it through unchanged, while JSON text must
  // be UTF-8 and gets a replacement character.
  t.codons = "caf\xe9.cod";
  t.stretch_start = 4;
  t.stretch_stop = 40;
  t.window = 3;
  // The same order as the writers print: Na+, Mg2+, dNTP, oligo.
  t.options.conditions = {75.5, 0, 0.25, 100};
  t.options.max_degeneracy = 256;
  t.options.min_base_probability = 0.1;
  // In order: the highest structure temperature, the longest run and the widest Tm spread.
  t.options.check_limits = {44.5, 3, 2.5};
  t.options.mismatches = 2;
  t.options.clamp3 = 1;
  t.options.rank_by = RankBy::Expected;
  t.options.cds = "cds.fasta";
  // 4 proteins with a coding sequence and 2 without make up the 6 that the comment lines state.
  t.cds_with = 4;
  t.cds_without = 2;
  t.weighted_probabilities = true;
  ProbeTableRow first;
  first.rank = 1;
  first.start = 7;
  first.column = 6;
  first.frame = 2;
  first.score = 2.5f;
  first.mean_probability = 2.5 / 3;
  first.gap = 0;
  first.sequence = "ACG";
  first.reverse_complement = "CGT";
  // Exactly representable in binary and halfway between two values of one decimal. The expected
  // text is -95.2, the tie going to the even digit; 47.125 likewise becomes 47.12.
  first.tm_legacy = -95.25f;
  first.tm = 12.345;
  first.gc_percent = 200.0 / 3;
  first.degenerate = "MCG";
  first.degeneracy = 128;
  first.matched = 5;
  first.coverage = 5.0 / 6;
  first.checks.hairpin_tm = 47.125;
  first.checks.self_dimer_tm = -3.5;
  first.checks.end_dimer_tm_rc = 50.005;
  first.checks.max_run = 2;
  first.checks.gc_3p_forward = 2;
  first.checks.gc_3p_reverse = 4;
  first.checks.flags = {"hairpin", "end_dimer_rc", "gc_clamp_rc"};
  first.expected_coverage = 0.123456;
  first.matched_forward = 6;
  first.matched_reverse = 4;
  first.tm_min = 10.004;
  first.tm_max = 14.5;
  first.tm_each = 11.115;
  first.score_rank = 3;
  first.cds_matched = 2;
  first.cds_matched_forward = 3;
  first.cds_matched_reverse = 1;
  // Copies the first row and then clears the optional values, so the second row shows how each
  // writer leaves a value out.
  ProbeTableRow second = first;
  second.rank = 2;
  second.sequence = "ANG";
  second.reverse_complement = "CNT";
  second.tm_legacy.reset();
  second.tm.reset();
  second.tm_each.reset();
  second.cds_matched.reset();
  second.cds_matched_forward.reset();
  second.cds_matched_reverse.reset();
  // 2^53 is where doubles stop holding every whole number. The TSV shows it as 9.0072e+15, whereas
  // 128 in the first row is written as a plain integer.
  second.degeneracy = std::ldexp(1.0, 53);
  second.gap = 1;
  second.checks = {};
  second.checks.max_run = 1;
  second.checks.gc_3p_forward = 1;
  second.checks.gc_3p_reverse = 1;
  ProbeTableRow third = second;
  third.rank = 3;
  // Infinity stands for a degeneracy too large for a double. The TSV writes inf, and JSON, which
  // has no infinity, gets null.
  third.degeneracy = HUGE_VAL;
  t.rows = {first, second, third};
  return t;
}

TEST(ProbeTableText, WritesTabSeparatedLines) {
  const std::string header =
      "rank\tstart\tcolumn\tframe\tscore\tmean_probability\tgap\tsequence\treverse_complement\t"
      "tm_legacy\ttm\tgc_percent\tdegenerate\tdegeneracy\tmatched\tcoverage\t"
      "expected_coverage\tmatched_forward\tmatched_reverse\tcds_matched\tcds_matched_forward\t"
      "cds_matched_reverse\ttm_min\ttm_max\ttm_each\tscore_rank\t"
      "hairpin_tm\tself_dimer_tm\tend_dimer_tm\thairpin_tm_rc\tself_dimer_tm_rc\t"
      "end_dimer_tm_rc\tmax_run\tgc_3p_forward\tgc_3p_reverse\tflags\n";
  // The run of four tabs after the 4 encloses three empty cds fields. The last tab opens an empty
  // tm_each, and the rows below continue with the score rank.
  const std::string coverage = "\t0.1235\t6\t4\t\t\t\t10.00\t14.50\t";
  // Six empty temperature fields, then max_run and the two 3' counts, each 1, then an empty flags
  // field before the line end.
  const std::string no_checks = "\t\t\t\t\t\t\t1\t1\t1\t\n";
  const std::string rows =
      std::string(
          "1\t7\t6\t2\t2.5000\t0.8333\t0\tACG\tCGT\t-95.2\t12.35\t66.7\tMCG\t128\t5\t0.8333"
          "\t0.1235\t6\t4\t2\t3\t1\t10.00\t14.50\t11.12\t3"
          "\t47.12\t-3.50\t\t\t\t50.01\t2\t2\t4\thairpin,end_dimer_rc,gc_clamp_rc\n") +
      "2\t7\t6\t2\t2.5000\t0.8333\t1\tANG\tCNT\t\t\t66.7\tMCG\t9.0072e+15\t5\t0.8333" + coverage +
      "\t3" + no_checks + "3\t7\t6\t2\t2.5000\t0.8333\t1\tANG\tCNT\t\t\t66.7\tMCG\tinf\t5\t0.8333" +
      coverage + "\t3" + no_checks;
  // The line break in the alignment name appears as the visible characters \x0A, so each comment
  // stays on its own line.
  EXPECT_EQ(probeTableTsv(handMadeTable()),
            "# Tarvelin 9.9 probe table\n"
            "# alignment: fam\\x0Aily.msf\n"
            "# codon table: caf\xe9.cod\n"
            "# stretch: alignment columns 4 to 40, window 3 bases\n"
            "# melting temperature: SantaLucia 1998 nearest-neighbour parameters; Na+ 75.5 mM, "
            "Mg2+ 0 mM, dNTP 0.25 mM, oligo 100 nM\n"
            "# degenerate probe: coverage method, whole codons for the sequences they gain, at "
            "most 256 oligos (the minimum base probability 0.1 applies only to the probability "
            "method)\n"
            "# base probabilities: weighted by the sequence weights\n"
            "# matched: proteins with at least one coding sequence among the probe's oligos, a "
            "could-match and not a measured one; expected_coverage is the share expected of "
            "genes that draw their codons by the codon table\n"
            "# matched_forward, matched_reverse: matched with at most 2 mismatches, none in "
            "the 3'-terminal 1 of the oligo as a forward or a reverse primer\n"
            "# score: a sum of base probabilities; mean_probability: the expected share of the "
            "window's bases that a family member's gene shares with the best sequence\n"
            "# tm: the best oligo's alone; tm_min, tm_max: over every oligo of the degenerate "
            "probe; tm_each: the best oligo at its share of the pool, oligo / degeneracy\n"
            "# coding sequences: cds.fasta, for 4 of the 6 proteins\n"
            "# order: by expected_coverage, then score; score_rank is the report's rank\n"
            "# oligo checks: hairpins and dimers by nearest-neighbour alignment (SantaLucia & "
            "Hicks 2004) at the conditions above; flagged above 44.5 C, runs above 3 bases, 3' "
            "clamps of 0 or more than 3 G/C, probes whose oligos' Tm spread over more than 2.5 "
            "C\n" +
                header + rows);
  // Leaving out the comments drops only the lines that begin with #; the column header stays.
  EXPECT_EQ(probeTableTsv(handMadeTable(), TsvComments::Omit), header + rows);
}

TEST(ProbeTableText, WritesJsonThatReadsBackWithTheUnroundedValues) {
  const std::string text = probeTableJson(handMadeTable());
  EXPECT_TRUE(text.ends_with("}\n"));
  // ordered_json keeps members in the order of the text. The plain json type sorts them by name,
  // which would hide a change of order from the checks below.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
  std::vector<std::string> members;
  for (const auto& [key, value] : json.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"program",
                                               "version",
                                               "alignment",
                                               "codons",
                                               "stretch_start",
                                               "stretch_stop",
                                               "window",
                                               "conditions",
                                               "max_degeneracy",
                                               "min_base_probability",
                                               "weighted_probabilities",
                                               "probe_method",
                                               "mismatches",
                                               "clamp3",
                                               "rank_by",
                                               "cds",
                                               "max_structure_tm",
                                               "max_run",
                                               "max_tm_spread",
                                               "windows"}));
  EXPECT_EQ(json["alignment"], "fam\nily.msf");
  EXPECT_EQ(json["codons"], "caf\xef\xbf\xbd.cod");  // U+FFFD for the byte that is no UTF-8
  // Numbers compare by value, so Mg2+ may be written as 0 or 0.0.
  EXPECT_EQ(json["conditions"],
            nlohmann::ordered_json::parse(
                R"({"na_mM": 75.5, "mg_mM": 0, "dntp_mM": 0.25, "oligo_nM": 100})"));
  EXPECT_EQ(json["max_degeneracy"], 256);
  EXPECT_EQ(json["min_base_probability"], 0.1);
  EXPECT_EQ(json["weighted_probabilities"], true);
  EXPECT_EQ(json["probe_method"], "coverage");
  EXPECT_EQ(json["mismatches"], 2);
  EXPECT_EQ(json["clamp3"], 1);
  EXPECT_EQ(json["rank_by"], "expected");
  EXPECT_EQ(json["cds"],
            nlohmann::ordered_json::parse(
                R"({"file": "cds.fasta", "proteins_with": 4, "proteins_without": 2})"));
  EXPECT_EQ(json["max_structure_tm"], 44.5);
  EXPECT_EQ(json["max_run"], 3);
  EXPECT_EQ(json["max_tm_spread"], 2.5);

  const nlohmann::ordered_json& windows = json["windows"];
  // Fatal, because the checks below index all three windows.
  ASSERT_EQ(windows.size(), 3u);
  std::vector<std::string> columns;
  for (const auto& [key, value] : windows[0].items()) columns.push_back(key);
  // The names and their order are the same as in the TSV header, so a column added to one writer
  // belongs in the other too.
  EXPECT_EQ(columns, (std::vector<std::string>{"rank",
                                               "start",
                                               "column",
                                               "frame",
                                               "score",
                                               "mean_probability",
                                               "gap",
                                               "sequence",
                                               "reverse_complement",
                                               "tm_legacy",
                                               "tm",
                                               "gc_percent",
                                               "degenerate",
                                               "degeneracy",
                                               "matched",
                                               "coverage",
                                               "expected_coverage",
                                               "matched_forward",
                                               "matched_reverse",
                                               "cds_matched",
                                               "cds_matched_forward",
                                               "cds_matched_reverse",
                                               "tm_min",
                                               "tm_max",
                                               "tm_each",
                                               "score_rank",

                                               "hairpin_tm",
                                               "self_dimer_tm",
                                               "end_dimer_tm",
                                               "hairpin_tm_rc",
                                               "self_dimer_tm_rc",
                                               "end_dimer_tm_rc",
                                               "max_run",
                                               "gc_3p_forward",
                                               "gc_3p_reverse",
                                               "flags"}));
  // Exact equality: the JSON must carry enough digits to give back the same double, where the TSV
  // rounds to 0.8333.
  EXPECT_EQ(windows[0]["mean_probability"].get<double>(), 2.5 / 3);
  EXPECT_TRUE(windows[0]["cds_matched_forward"].is_number_integer());
  EXPECT_EQ(windows[0]["cds_matched_forward"], 3);
  EXPECT_TRUE(windows[1]["cds_matched"].is_null());
  EXPECT_EQ(windows[0]["tm_legacy"].get<double>(), -95.25);
  EXPECT_EQ(windows[0]["tm"].get<double>(), 12.345);
  EXPECT_EQ(windows[0]["gc_percent"].get<double>(), 200.0 / 3);
  EXPECT_TRUE(windows[0]["degeneracy"].is_number_integer());
  EXPECT_EQ(windows[0]["degeneracy"], 128);
  EXPECT_TRUE(windows[1]["tm_legacy"].is_null());
  EXPECT_TRUE(windows[1]["tm"].is_null());
  EXPECT_TRUE(windows[1]["tm_each"].is_null());
  EXPECT_EQ(windows[0]["tm_each"].get<double>(), 11.115);
  EXPECT_EQ(windows[0]["expected_coverage"].get<double>(), 0.123456);
  // Read as a double without asking for an integer type, unlike the 128 above.
  EXPECT_EQ(windows[1]["degeneracy"].get<double>(), std::ldexp(1.0, 53));
  EXPECT_TRUE(windows[2]["degeneracy"].is_null());
  EXPECT_EQ(windows[0]["hairpin_tm"].get<double>(), 47.125);
  EXPECT_TRUE(windows[0]["end_dimer_tm"].is_null());
  EXPECT_EQ(windows[0]["gc_3p_reverse"], 4);
  EXPECT_EQ(windows[0]["flags"],
            nlohmann::ordered_json::parse(R"(["hairpin", "end_dimer_rc", "gc_clamp_rc"])"));
  // A row without flags has an empty array and not null, so a reader can always loop over it.
  EXPECT_EQ(windows[1]["flags"], nlohmann::ordered_json::array());
}

// The table's coverage columns of a family of 40,000 sequences, worked out
// window by window on a team by slices of the sequences (as the table does
// where the windows' memory does not fit beside the matrix), are those of
// the windows worked out each on one thread.
TEST(ProbeTableColumns, AreTheSameBySlicesOfTheSequences) {
  testing::TempDir dir;
  RecordingHost host;
  RunState st;
  ASSERT_TRUE(testing::writeAlignment(dir.path("large.msf"), 40000, 24));
  st.msffile = dir.path("large.msf");
  st.codfile = std::string(TARVELIN_TEST_DATA) + "/graded.cod";
  st.outfile = dir.path("large.out");
  host.start_value = 1;
  host.stop_value = 24;
  host.window_value = 20;
  ASSERT_EQ(runCalculation(st, host, 0), RunOutcome::Done);
  st.fout.close();
  ASSERT_GT(st.nindex, 20);
  const ProbeTableOptions options;
  // Declared before the columns that take a pointer to it, so it outlives them.
  ThreadTeam team(3);
  TableCoverageColumns alone(st, options);
  TableCoverageColumns sliced(st, options, &team);
  // Copies the ranked starts and sorts the copy, so the windows are visited along the alignment
  // while the run's own ranking stays untouched.
  std::vector<long> starts(st.index_w.data(), st.index_w.data() + st.nindex);
  std::sort(starts.begin(), starts.end());
  long grown = 0;
  for (const long start : starts) {
    SCOPED_TRACE("window at " + std::to_string(start));
    ProbeTableRow a;
    ProbeTableRow b;
    a.start = b.start = start;
    // The probe comes first and writes the matched count into the row. fill then receives a row
    // whose start and matched count are set, together with that same probe.
    const DegenerateProbe pa = alone.probe(start, a.matched);
    const DegenerateProbe pb = sliced.probe(start, b.matched);
    // Fatal, since the remaining columns describe the probe and comparing them for two different
    // probes would say nothing.
    ASSERT_EQ(pa.sets, pb.sets);
    EXPECT_EQ(a.matched, b.matched);
    alone.fill(a, pa);
    sliced.fill(b, pb);
    // Compared exactly and not within a tolerance: splitting the sequences into slices must not
    // change even the rounding of the result.
    EXPECT_EQ(a.expected_coverage, b.expected_coverage);
    EXPECT_EQ(a.matched_forward, b.matched_forward);
    EXPECT_EQ(a.matched_reverse, b.matched_reverse);
    EXPECT_EQ(a.tm_min, b.tm_min);
    EXPECT_EQ(a.tm_max, b.tm_max);
    grown += pa.degeneracy > 1 && a.matched > 0 ? 1 : 0;
  }
  // Makes sure the agreement was not reached on trivial windows only: more than five must have a
  // probe of several oligos that matches some sequence.
  EXPECT_GT(grown, 5);
}

}  // namespace
}  // namespace tarvelin
