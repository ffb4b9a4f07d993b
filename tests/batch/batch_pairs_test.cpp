#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/batch_fixture.h"

namespace tarvelin {
namespace {

using testing::BatchResult;
using testing::BatchTest;
using testing::maskVersion;
using testing::readFile;
using testing::with;

const std::vector<std::string> kGlobins = {"--alignment", "globins.msf", "--codons",
                                           "ecoli.cod",   "--max-pairs", "12"};

std::vector<std::string> dataLines(const std::string& table) {
  std::vector<std::string> lines;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("# ")) lines.push_back(line);
  }
  return lines;
}

class BatchPairs : public BatchTest {};

TEST_F(BatchPairs, WritesTheExpectedTables) {
  for (const char* name : {"globins-pairs.tsv", "globins-pairs.json"}) {
    SCOPED_TRACE(name);
    const BatchResult r = run(with(kGlobins, {"--pairs", name, "--output", "g.out", "--force"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(maskVersion(readFile(name)), maskVersion(readFile(expected(name))))
        << "compare " << dir_.path(name) << " with " << expected(name);
  }
}

TEST_F(BatchPairs, NothingQualifiesSaysWhyAndWritesTheHeader) {
  const BatchResult r =
      run(with(kGlobins, {"--pairs", "none.tsv", "--table", "t.tsv", "--min-pair-coverage", "1",
                          "--product", "80-82", "--max-tm-difference", "0.1"}));
  ASSERT_EQ(r.status, 0) << r.err;
  // Said last, after the note on the unranked windows, though the pairs are
  // found while the report is written.
  const std::string why =
      "No primer pair covers 1 of the 8 sequences (8) within 80-82 bases with clamp Tms within "
      "0.1 C; the pair that meets the other rules with the largest joint coverage covers 6\n";
  EXPECT_TRUE(r.err.starts_with("Windows ")) << r.err;
  EXPECT_TRUE(r.err.ends_with(why)) << r.err;
  const std::vector<std::string> lines = dataLines(readFile("none.tsv"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("rank\tsite\tforward_column\t")) << lines[0];
}

TEST_F(BatchPairs, OptionsChangeThePairs) {
  ASSERT_EQ(run(with(kGlobins, {"--pairs", "a.tsv"})).status, 0);
  const BatchResult r = run(with(kGlobins, {"--pairs", "b.tsv", "--force", "--product", "80-120",
                                            "--clamp-tm", "55", "--core-degeneracy", "16"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string b = readFile("b.tsv");
  EXPECT_NE(b.find("product 80-120 bases"), std::string::npos);
  EXPECT_NE(b.find("melts at 55 C"), std::string::npos);
  EXPECT_NE(b.find("at most 16 oligos"), std::string::npos);
  EXPECT_NE(dataLines(b), dataLines(readFile("a.tsv")));
}

TEST_F(BatchPairs, RefusesMalformedValuesNamingTheFlag) {
  const struct {
    std::vector<std::string> flags;
    std::string error;
  } cases[] = {
      {{"--pairs", "p.txt"}, "--pairs needs a file name ending in .tsv or .json"},
      {{"--pairs", ""}, "--pairs needs a file name"},
      {{"--core-degeneracy", "0"},
       "--core-degeneracy needs a whole number from 1 to 9007199254740992, not '0'"},
      {{"--clamp-tm", "-3"}, "--clamp-tm needs a plain decimal number, not '-3'"},
      {{"--max-primer-length", "11"},
       "--max-primer-length needs a whole number of at least 12, not '11'"},
      {{"--min-pair-coverage", "1.5"}, "--min-pair-coverage needs a number from 0 to 1, not '1.5'"},
      {{"--product", "100"},
       "--product needs MIN-MAX, two whole numbers with 1 <= MIN <= MAX, not '100'"},
      {{"--product", "300-200"},
       "--product needs MIN-MAX, two whole numbers with 1 <= MIN <= MAX, not '300-200'"},
      {{"--product", "0-200"},
       "--product needs MIN-MAX, two whole numbers with 1 <= MIN <= MAX, not '0-200'"},
      {{"--max-tm-difference", "x"}, "--max-tm-difference needs a plain decimal number, not 'x'"},
      {{"--max-pairs", "0"}, "--max-pairs needs a whole number of at least 1, not '0'"},
  };
  for (const auto& c : cases) {
    const BatchResult r = run(with(kGlobins, c.flags));
    EXPECT_EQ(r.status, 2) << c.error;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "tarvelin-batch: " + c.error);
  }
}

}  // namespace
}  // namespace tarvelin
