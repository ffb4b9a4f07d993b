#include <gtest/gtest.h>

#include "tests/support/batch_fixture.h"
#include "tests/support/gzip.h"
#include "tests/support/unranked_note.h"

namespace tarvelin {
namespace {

using testing::BatchTest;
using testing::gzip;
using testing::maskDate;
using testing::readFile;
using testing::withoutUnrankedNote;

struct ReportCase {
  const char* expected;
  std::vector<std::string> args;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.expected; }

class WholeReport : public BatchTest, public ::testing::WithParamInterface<ReportCase> {};

// Every report is compared byte for byte with its expected file; only the
// date on the first line is masked.
TEST_P(WholeReport, MatchesItsExpectedFile) {
  const ReportCase& c = GetParam();
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--output", "report.out"});
  const testing::BatchResult r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "report.out\n");
  EXPECT_EQ(withoutUnrankedNote(r.err), "");
  EXPECT_EQ(maskDate(readFile("report.out")), maskDate(readFile(expected(c.expected))))
      << "compare " << dir_.path("report.out") << " with " << expected(c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, WholeReport,
    ::testing::Values(
        // Gaps omitted: windows over the gap columns are not ranked.
        ReportCase{"small-omit-gaps.out", {"--alignment", "small.msf", "--codons", "graded.cod"}},
        // Gaps kept and marked; a window of 13 leaves a last block of one position.
        ReportCase{"small-keep-gaps.out",
                   {"--alignment", "small.msf", "--codons", "graded.cod", "--keep-gaps", "--start",
                    "2", "--stop", "30", "--window", "13"}},
        // 75 positions: a full line and one of 5 bases under an empty ruler; an
        // all-gap column gives positions without a best base in listed windows.
        ReportCase{
            "ruler-75.out",
            {"--alignment", "ruler.msf", "--codons", "graded.cod", "--stop", "25", "--keep-gaps"}},
        // The bundled example: files as other tools write them, with '~' end
        // gaps and empty lines between the codon groups.
        ReportCase{"globins.out", {"--alignment", "globins.msf", "--codons", "ecoli.cod"}},
        // Every window holds a gap position, so none is ranked.
        ReportCase{"small-none-ranked.out",
                   {"--alignment", "small.msf", "--codons", "graded.cod", "--start", "1", "--stop",
                    "3", "--window", "1"}},
        // 210 positions: three full lines whose translations start at r = 0, 1, 2.
        ReportCase{"ruler-210.out", {"--alignment", "ruler.msf", "--codons", "graded.cod"}}),
    [](const ::testing::TestParamInfo<ReportCase>& param) {
      std::string name = param.param.expected;
      name = name.substr(0, name.find('.'));
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return name;
    });

// The report with the input's name in its header lines replaced by `name`.
std::string renamed(const std::string& report, const std::string& input, const std::string& name) {
  std::string text = report;
  for (const std::string& line :
       {"\nAlignment file: " + input + "\n", "\nSequences from " + input + " from "}) {
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos) text.replace(text.find(input, at), input.size(), name);
  }
  return text;
}

// A compressed copy of `text` in two members, padded with zero bytes as some
// tools leave it.
std::string compressed(const std::string& text) {
  const std::size_t half = text.size() / 2;
  return gzip(text.substr(0, half)) + gzip(text.substr(half)) + std::string(100, '\0');
}

class EveryLayout : public BatchTest {
 protected:
  // The report of `alignment` with `codons`, its header naming "SAME".
  std::string report(const std::string& alignment, const std::string& codons,
                     const std::string& window = "20") {
    const testing::BatchResult r = run({"--alignment", alignment, "--codons", codons, "--window",
                                        window, "--output", "report.out", "--force"});
    EXPECT_EQ(r.status, 0) << alignment << ": " << r.err;
    return renamed(maskDate(readFile("report.out")), alignment, "SAME");
  }
};

// The bundled example written in every layout the program reads, each also
// compressed, gives the example's report: only the file names differ.
TEST_F(EveryLayout, GivesTheSameReport) {
  const std::string expected_report =
      renamed(maskDate(readFile(expected("globins.out"))), "globins.msf", "SAME");
  for (const std::string name : {"globins.msf", "globins.fasta", "globins.aln", "globins.sto"}) {
    EXPECT_EQ(report(name, "ecoli.cod"), expected_report) << name;
    dir_.write(name + ".gz", compressed(readFile(name)));
    EXPECT_EQ(report(name + ".gz", "ecoli.cod"), expected_report) << name << ".gz";
  }
}

// The codon table, the dendrogram and the user weights are read through the
// same layer: compressed, each gives the report its plain file gives.
TEST_F(EveryLayout, ReadsEveryInputCompressed) {
  for (const std::string name : {"globins.msf", "ecoli.cod", "globins.fig", "globins.wts"}) {
    dir_.write(name + ".gz", compressed(readFile(name)));
  }
  for (const auto& [flag, tree] :
       {std::pair{"--dendrogram", "globins.fig"}, std::pair{"--user-weights", "globins.wts"}}) {
    const std::string tree_gz = std::string(tree) + ".gz";
    ASSERT_EQ(run({"--alignment", "globins.msf", "--codons", "ecoli.cod", flag, tree, "--output",
                   "plain.out", "--force"})
                  .status,
              0);
    const testing::BatchResult r = run({"--alignment", "globins.msf.gz", "--codons", "ecoli.cod.gz",
                                        flag, tree_gz, "--output", "packed.out", "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string packed = maskDate(readFile("packed.out"));
    for (std::size_t at; (at = packed.find(".gz")) != std::string::npos;) packed.erase(at, 3);
    EXPECT_EQ(packed, maskDate(readFile("plain.out"))) << flag;
  }
}

// Ambiguity codes count as shares of the residues they may be, the same in
// every layout, and the comparison shows them as they are.
TEST_F(EveryLayout, ShowsAmbiguityCodesAsTheyAre) {
  dir_.write("ambiguous.msf",
             "//\n\n  1\n"
             "one    MVBZ JXKAAW GKVGA\n"
             "two    MVDE ILKAAW GKVGA\n"
             "three  MVXX XXKA.W GKV..\n"
             "four   MVNQ LIKAXW GKVGA\n\n");
  dir_.write("ambiguous.fasta",
             ">one\nmvbzjxkaawgkvga\n>two\nMVDEILKAAWGKVGA\n"
             ">three\nmvxxxxka-wgkv--\n>four\nMVNQLIKAXWGKVGA\n");
  const std::string from_msf = report("ambiguous.msf", "graded.cod", "10");
  EXPECT_EQ(report("ambiguous.fasta", "graded.cod", "10"), from_msf);
  EXPECT_NE(from_msf.find("\none    MVBZJXKAAWGKVGA\n"), std::string::npos) << from_msf;
  EXPECT_NE(from_msf.find("\nthree  MVXXXXKA.WGKV..\n"), std::string::npos) << from_msf;
}

}  // namespace
}  // namespace tarvelin
