#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/residue_codes.h"
#include "tests/support/alignment_generator.h"
#include "tests/support/batch_fixture.h"

namespace tarvelin {
namespace {

using testing::BatchResult;
using testing::BatchTest;
using testing::readFile;

long countOccurrences(const std::string& text, const std::string& what) {
  long n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Six million residues: far beyond what a 16-bit program could hold.
TEST_F(BatchTest, RunsAnAlignmentOfTwoThousandSequencesAndThreeThousandColumns) {
  ASSERT_TRUE(testing::writeAlignment("large.msf", 2000, 3000));
  const BatchResult r = run({"--alignment", "large.msf", "--codons", "ecoli.cod"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(state.nseq, 2000);
  EXPECT_EQ(state.num, 3000);
  EXPECT_EQ(state.nbase, 9000);
  const std::string report = readFile("large.out");
  EXPECT_NE(report.find("Sequences from large.msf from 1 to 3000\n"), std::string::npos);
  EXPECT_EQ(countOccurrences(report, "\nBEST!"), 50);
  EXPECT_EQ(countOccurrences(report, "\nseq2000 "), 50);
  EXPECT_NE(report.find("\n      8970      8980      8990\n"), std::string::npos)
      << "the ruler of the last line";
}

TEST_F(BatchTest, WindowsOfThousandsOfBasesAndTheWidestStretch) {
  ASSERT_TRUE(testing::writeAlignment("wide.msf", 20, 5000));
  const std::vector<std::string> run_args = {"--alignment", "wide.msf",    "--codons",
                                             "ecoli.cod",   "--keep-gaps", "--force"};
  auto withWindow = [&](const std::string& stop, const std::string& window) {
    std::vector<std::string> args = run_args;
    args.insert(args.end(), {"--stop", stop, "--window", window});
    return run(args);
  };
  const BatchResult widest = withWindow("5000", "4998");
  ASSERT_EQ(widest.status, 0) << widest.err;
  EXPECT_EQ(state.nwindow, 15000 - 4998 + 1);
  EXPECT_NE(readFile("wide.out").find("Best window sequences - length 4998\n"), std::string::npos);

  EXPECT_EQ(withWindow("5000", "3000").status, 0);
  for (const auto& [stop, window] : {std::pair{"5000", "4999"}, std::pair{"5001", "20"}}) {
    const BatchResult refused = withWindow(stop, window);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Unacceptible values\n"), std::string::npos) << refused.err;
  }
}

// A large alignment in every layout gives one report: only the file names
// of its header differ.
TEST_F(BatchTest, EveryLayoutOfALargeAlignmentGivesOneReport) {
  const testing::GeneratedAlignment alignment(700, 1300);
  std::string first;
  for (const auto& [file, layout] : {std::pair{"large.msf", testing::Layout::BlockInterleaved},
                                     std::pair{"large.fasta", testing::Layout::Fasta},
                                     std::pair{"large.aln", testing::Layout::Clustal},
                                     std::pair{"large.sto", testing::Layout::Stockholm}}) {
    ASSERT_TRUE(alignment.write(file, layout));
    const BatchResult r =
        run({"--alignment", file, "--codons", "ecoli.cod", "--output", "large.out", "--force"});
    ASSERT_EQ(r.status, 0) << file << ": " << r.err;
    EXPECT_EQ(state.nseq, 700);
    EXPECT_EQ(state.num, 1300);
    const std::string report = readFile("large.out");
    // From the stretch line's end on, the report names no file.
    const std::string rest = report.substr(report.find('\n', report.find("\nSequences from ") + 1));
    if (first.empty()) {
      first = rest;
      EXPECT_EQ(countOccurrences(first, "\nseq700 "), 22);
    } else {
      EXPECT_EQ(rest, first) << file;
    }
  }
}

// The residue matrix keeps one byte per residue from every reader to the
// report: each of the 25 codes and every gap character, the highest code
// (X, 24) included, arrives as its code and leaves as its letter.
TEST_F(BatchTest, EveryResidueCodeSurvivesTheByteMatrixInEveryLayout) {
  const std::string one = "ACDEFGHIKLMNPQRSTVWY.BZJX*~";
  const std::string two(one.rbegin(), one.rend());
  const std::pair<const char*, std::string> layouts[] = {
      {"codes.msf", "Every code\n\n//\n\n    1\none " + one + "\ntwo " + two + "\n\n"},
      {"codes.fasta", ">one\n" + one + "\n>two\n" + two + "\n"},
      {"codes.aln",
       "CLUSTAL W multiple sequence alignment\n\none  " + one + "\ntwo  " + two + "\n"},
      {"codes.sto", "# STOCKHOLM 1.0\none " + one + "\ntwo " + two + "\n//\n"}};
  auto letters = [](const std::string& row) {
    std::string shown;
    for (const char c : row) shown += pcode[residueCode(c)];
    return shown;
  };
  for (const auto& [file, text] : layouts) {
    std::ofstream(file) << text;
    const BatchResult r =
        run({"--alignment", file, "--codons", "ecoli.cod", "--output", "codes.out", "--force"});
    ASSERT_EQ(r.status, 0) << file << ": " << r.err;
    ASSERT_EQ(state.num, static_cast<long>(one.size()));
    for (long c = 0; c < state.num; ++c) {
      EXPECT_EQ(state.prot[c], residueCode(one[c])) << file << " column " << c;
      EXPECT_EQ(state.prot[state.num + c], residueCode(two[c])) << file << " column " << c;
    }
    const std::string report = readFile("codes.out");
    EXPECT_NE(report.find("\none  " + letters(one) + "\ntwo  " + letters(two) + "\n"),
              std::string::npos)
        << file;
  }
}

}  // namespace
}  // namespace tarvelin
