#include "graphics/layout/best_oligo_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/batch_fixture.h"

namespace tarvelin {
namespace {

using testing::readFile;

// The report's list of best windows: the lines after its heading, up to the
// empty line that ends the list.
std::vector<std::string> reportList(const std::string& report) {
  std::istringstream in(report);
  std::vector<std::string> list;
  std::string line;
  while (std::getline(in, line) && line != kBestOligoHeading) {
  }
  while (std::getline(in, line) && !line.empty()) list.push_back(line);
  return list;
}

struct ListCase {
  const char* what;
  std::vector<std::string> args;
  std::size_t lines;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.what; }

class BestOligoLines : public testing::BatchTest, public ::testing::WithParamInterface<ListCase> {};

// Each line holds the report's text for the same window up to the window's
// letters; the report alone adds its gap mark after them.
TEST_P(BestOligoLines, AreTheReportsLinesWithoutTheGapMark) {
  const ListCase& c = GetParam();
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--codons", "graded.cod", "--output", "report.out"});
  const testing::BatchResult r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> report = reportList(readFile("report.out"));
  const std::vector<std::string> lines = bestOligoLines(state);
  ASSERT_EQ(lines.size(), c.lines);
  ASSERT_EQ(report.size(), c.lines);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (report[k].ends_with(" * ")) {
      EXPECT_EQ(lines[k] + " * ", report[k]) << "line " << k;
    } else {
      EXPECT_EQ(lines[k], report[k]) << "line " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BestOligoLines,
    ::testing::Values(
        ListCase{"twenty of many ranked", {"--alignment", "small.msf"}, 20},
        // Gap windows ranked and marked in the report; positions without a
        // best base give spaces and the temperature field "    -".
        ListCase{"gap windows", {"--alignment", "ruler.msf", "--stop", "25", "--keep-gaps"}, 20},
        ListCase{"ten ranked",
                 {"--alignment", "small.msf", "--start", "15", "--stop", "24", "--window", "8"},
                 10},
        ListCase{"none ranked",
                 {"--alignment", "small.msf", "--start", "1", "--stop", "3", "--window", "1"},
                 0}),
    [](const ::testing::TestParamInfo<ListCase>& param) {
      std::string name = param.param.what;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST(BestOligoLayout, HeadingThenOneEmptyLineThenTheList) {
  RunState st;
  st.lwindow = 3;
  ASSERT_TRUE(st.window_prob.allocate(2, st.allocation_hook));
  ASSERT_TRUE(st.index_w.allocate(2, st.allocation_hook));
  ASSERT_TRUE(st.best_base.allocate(4, st.allocation_hook));
  const int bases[] = {0, 1, -1, 3};
  for (long p = 0; p < 4; ++p) st.best_base[p] = bases[p];
  st.window_prob[0] = 2.5f;
  st.window_prob[1] = 1.25f;
  st.index_w[0] = 1;
  st.index_w[1] = 0;
  st.nwindow = 2;
  st.nindex = 2;
  EXPECT_EQ(bestOligoLayout(st, 16),
            (std::vector<PlacedText>{{{10, 0}, " Prob   Tmelt Start  Sequence"},
                                     {{10, 32}, "  1.25     -    1  C T"},
                                     {{10, 48}, "  2.50     -    0  AC "}}));
}

TEST(BestOligoLayout, ListsNothingOnceTheRunIsReleased) {
  RunState st;
  st.lwindow = 3;
  st.nindex = 5;
  st.nwindow = 5;
  EXPECT_EQ(bestOligoLines(st), std::vector<std::string>{});
  EXPECT_EQ(bestOligoLayout(st, 16).size(), 1u);
}

}  // namespace
}  // namespace tarvelin
