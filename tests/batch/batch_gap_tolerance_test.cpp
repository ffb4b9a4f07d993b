// The gap tolerance through the batch front end, on a family of five whose
// last four columns are missing from one fragment: which windows are
// ranked, what the report and standard error say, and that the report, the
// best-oligo window, the graph and the probe table all follow the one rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/probes/probe_table.h"
#include "graphics/layout/best_oligo_lines.h"
#include "graphics/layout/chart_scale.h"
#include "tests/support/batch_fixture.h"
#include "tests/support/recording_host.h"

namespace tarvelin {
namespace {

using testing::BatchResult;
using testing::BatchTest;
using testing::readFile;

// Columns 1-8 differ in every sequence; 9-12 agree in the four full ones,
// so that once the fragment's gap is tolerated the best windows lie there.
// In windows of 6 bases, 31 in all, windows 19 to 30 reach into them.
constexpr const char* kFamily =
    ">FULL1\nACDEFGHIMWMW\n"
    ">FULL2\nLKNPQRSTMWMW\n"
    ">FULL3\nVYACDEFGMWMW\n"
    ">FULL4\nHILKNPQRMWMW\n"
    ">FRAG\nSTVYACDE----\n";
// The fragment weighs a seventeenth of the family: 0.25 of 4.25.
constexpr const char* kWeights = "FULL1 1\nFULL2 1\nFULL3 1\nFULL4 1\nFRAG 0.25\n";

constexpr long kWindows = 31;
constexpr long kBeforeTheGap = 19;

class GapTolerance : public BatchTest {
 protected:
  GapTolerance() {
    dir_.write("family.fasta", kFamily);
    dir_.write("family.wts", kWeights);
  }
  BatchResult runWith(std::vector<std::string> flags) {
    flags.insert(flags.begin(), {"--alignment", "family.fasta", "--codons", "graded.cod",
                                 "--window", "6", "--output", "family.out"});
    std::filesystem::remove("family.out");
    return run(flags);
  }
  // The report's list of the best windows, a line each.
  static std::vector<std::string> listedWindows(const std::string& report) {
    std::istringstream lines(report.substr(report.find(" Prob   Tmelt Start  Sequence\n")));
    std::vector<std::string> listed;
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line) && !line.empty()) listed.push_back(line);
    return listed;
  }
};

std::string noteOnTheFragment(const char* fraction) {
  return std::string(
             "Windows 19 to 30 (starting in columns 7 to 11) are not ranked: only sequence FRAG "
             "has gaps there; --max-gap-fraction ") +
         fraction + " would rank them\n";
}

TEST_F(GapTolerance, RanksTheWindowsOverAFragmentOnlyAboveItsShare) {
  const std::vector<std::string> weighed = {"--user-weights", "family.wts",
                                            "--weigh-probabilities"};
  auto with = [](std::vector<std::string> flags, const std::vector<std::string>& more) {
    flags.insert(flags.end(), more.begin(), more.end());
    return flags;
  };
  const struct {
    std::vector<std::string> flags;
    long ranked;
    std::string line;  // after the gap treatment; empty: none
    std::string note;
  } cases[] = {
      {{}, kBeforeTheGap, "", noteOnTheFragment("0.2")},
      {{"--max-gap-fraction", "0"}, kBeforeTheGap, "", noteOnTheFragment("0.2")},
      {{"--max-gap-fraction", "0.19"},
       kBeforeTheGap,
       "Columns with gaps in at most 19 % of the sequences are ranked\n",
       noteOnTheFragment("0.2")},
      {{"--max-gap-fraction", "0.2"},
       kWindows,
       "Columns with gaps in at most 20 % of the sequences are ranked\n",
       ""},
      {{"--max-gap-fraction", "0.21"},
       kWindows,
       "Columns with gaps in at most 21 % of the sequences are ranked\n",
       ""},
      // Weighted, the fragment's share is its weight's.
      {with(weighed, {"--max-gap-fraction", "0.05"}), kBeforeTheGap,
       "Columns with gaps in at most 5 % of the sequences by weight are ranked\n",
       noteOnTheFragment("0.06")},
      {with(weighed, {"--max-gap-fraction", "0.06"}), kWindows,
       "Columns with gaps in at most 6 % of the sequences by weight are ranked\n", ""},
      // Weights that are only listed leave the shares counted.
      {{"--user-weights", "family.wts", "--max-gap-fraction", "0.06"},
       kBeforeTheGap,
       "Columns with gaps in at most 6 % of the sequences are ranked\n",
       noteOnTheFragment("0.2")},
  };
  for (const auto& c : cases) {
    std::string flags;
    for (const std::string& flag : c.flags) flags += flag + " ";
    SCOPED_TRACE(flags);
    const BatchResult r = runWith(c.flags);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "family.out\n");
    EXPECT_EQ(r.err, c.note);
    EXPECT_EQ(state.nwindow, kWindows);
    EXPECT_EQ(state.nindex, c.ranked);
    for (long k = 0; k < state.nindex; ++k) {
      EXPECT_TRUE(c.ranked == kWindows || state.index_w[k] < kBeforeTheGap) << state.index_w[k];
    }
    const std::string report = readFile("family.out");
    const std::string treatment = "\nWindows with gaps in any sequence not considered\n";
    EXPECT_NE(report.find(treatment + c.line + "\fBest window sequences"), std::string::npos);
    EXPECT_EQ(report.find("Columns with gaps") != std::string::npos, !c.line.empty());
  }
}

// Every reader of the ranking sees the fragment's windows once they are
// ranked: the report's list, the best-oligo window, the graph's scale and
// the probe table, whose gap column stays 0 since no gap position is left.
TEST_F(GapTolerance, TheReportTheBestOligosTheGraphAndTheTableFollowTheRule) {
  ASSERT_EQ(runWith({}).status, 0);
  const std::optional<ChartScale> before = graphScale(state, 640, 480);
  ASSERT_TRUE(before.has_value());

  ASSERT_EQ(runWith({"--max-gap-fraction", "0.21"}).status, 0);
  const long best = state.index_w[0];
  EXPECT_GE(best, 24) << "the best window lies over the fragment's gap";
  const std::vector<std::string> listed = listedWindows(readFile("family.out"));
  EXPECT_EQ(bestOligoLines(state), listed);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(std::stol(listed[0].substr(13, 5)), best);

  const std::optional<ChartScale> after = graphScale(state, 640, 480);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->ymax, state.window_prob[best]);
  EXPECT_GT(after->ymax, before->ymax);

  testing::RecordingHost host;
  const std::optional<ProbeTable> table = buildProbeTable(state, {}, host);
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(static_cast<long>(table->rows.size()), kWindows);
  EXPECT_EQ(table->rows[0].start, best);
  for (const ProbeTableRow& row : table->rows) EXPECT_EQ(row.gap, 0) << row.start;
}

TEST_F(GapTolerance, RefusesWhatIsNoFractionAndGoesNotWithKeptGaps) {
  const struct {
    std::vector<std::string> flags;
    std::string error;
  } cases[] = {
      {{"--max-gap-fraction", "1.5"}, "--max-gap-fraction needs a number from 0 to 1, not '1.5'"},
      {{"--max-gap-fraction", "-0.1"}, "--max-gap-fraction needs a number from 0 to 1, not '-0.1'"},
      {{"--max-gap-fraction", "20%"}, "--max-gap-fraction needs a number from 0 to 1, not '20%'"},
      {{"--max-gap-fraction", ".5"}, "--max-gap-fraction needs a number from 0 to 1, not '.5'"},
      {{"--keep-gaps", "--max-gap-fraction", "0"},
       "--keep-gaps and --max-gap-fraction exclude each other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const BatchResult r = runWith(c.flags);
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_TRUE(r.err.starts_with("tarvelin-batch: " + c.error + "\nUsage:")) << r.err;
  }
}

}  // namespace
}  // namespace tarvelin
