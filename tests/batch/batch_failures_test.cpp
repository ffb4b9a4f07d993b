#include <gtest/gtest.h>

#include <filesystem>

#include "../support/batch_fixture.h"
#include "../support/codon_fixture.h"

namespace tarvelin {
namespace {

using testing::BatchResult;
using testing::BatchTest;
using testing::maskDate;
using testing::readFile;

const std::vector<std::string> kSmallRun = {"--alignment", "small.msf", "--codons", "graded.cod"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const std::string kHeader =
    "Tarvelin - DATE\n\nAlignment file: small.msf\nCodon preference file: graded.cod\n"
    "No weighting used\n";
const std::string kHeaderWithStretch = kHeader + "Sequences from small.msf from 1 to 32\n";

class BatchFailures : public BatchTest {
 protected:
  // Runs, expects exit status 1 with exactly `message` on standard error and
  // the report holding `report` (date masked).
  void expectFailure(const std::vector<std::string>& args, const std::string& message,
                     const std::string& report) {
    const BatchResult r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(maskDate(readFile("small.out")), report);
  }
};

TEST_F(BatchFailures, UsageErrorsExitWithTwoAndHelpWithZero) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"--alignment", "small.msf"},
                                               {"--codons", "graded.cod"},
                                               with(kSmallRun, {"--colour", "red"}),
                                               with(kSmallRun, {"--window"}),
                                               with(kSmallRun, {"--force=yes"}),
                                               with(kSmallRun, {"--output="})}) {
    const BatchResult r = run(args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_TRUE(r.err.starts_with("tarvelin-batch: ")) << r.err;
    EXPECT_NE(r.err.find("Usage: tarvelin-batch"), std::string::npos);
    EXPECT_FALSE(testing::fileExists("small.out"));
  }
  const BatchResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: tarvelin-batch --alignment FILE --codons FILE"));
  EXPECT_EQ(help.err, "");
}

TEST_F(BatchFailures, DecliningTheOverwriteLeavesTheOldReportUntouched) {
  dir_.write("small.out", "an earlier report\n");
  const BatchResult r = run(kSmallRun);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Output file already exists\nOverwrite?\n");
  EXPECT_EQ(readFile("small.out"), "an earlier report\n");

  const BatchResult forced = run(with(kSmallRun, {"--force"}));
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(forced.out, "small.out\n");
  EXPECT_NE(readFile("small.out"), "an earlier report\n");
}

TEST_F(BatchFailures, MissingOrUnreadableInputsAbandonTheRun) {
  expectFailure({"--alignment", "small.msf", "--codons", "graded.cod", "--alignment", "none.msf",
                 "--output", "small.out"},
                "Unable to open alignment file",
                "Tarvelin - DATE\n\nAlignment file: none.msf\nCodon preference file: graded.cod\n"
                "No weighting used\n");
  std::filesystem::create_directory("folder.msf");
  expectFailure(with(kSmallRun, {"--alignment", "folder.msf", "--output", "small.out", "--force"}),
                "Output file already exists\nOverwrite?\nUnable to open alignment file",
                "Tarvelin - DATE\n\nAlignment file: folder.msf\nCodon preference file: "
                "graded.cod\nNo weighting used\n");
}

TEST_F(BatchFailures, ACodonTableThatIsMissingOrIncompleteStopsAfterTheStretchLine) {
  expectFailure({"--alignment", "small.msf", "--codons", "none.cod"},
                "Unable to open codon preference file",
                "Tarvelin - DATE\n\nAlignment file: small.msf\nCodon preference file: none.cod\n"
                "No weighting used\nSequences from small.msf from 1 to 32\n");
  std::vector<std::string> lines = testing::codonLines();
  lines.erase(lines.begin() + 10);
  dir_.write("63.cod", testing::kCodonHeader + testing::joinLines(lines));
  expectFailure({"--alignment", "small.msf", "--codons", "63.cod", "--force"},
                "Output file already exists\nOverwrite?\n"
                "Some codons not read/given\nin codon preference file",
                "Tarvelin - DATE\n\nAlignment file: small.msf\nCodon preference file: 63.cod\n"
                "No weighting used\nSequences from small.msf from 1 to 32\n");
}

TEST_F(BatchFailures, UnacceptibleStartStopValuesLeaveOnlyTheHeader) {
  for (const std::vector<std::string>& values : {std::vector<std::string>{"--start", "0"},
                                                 {"--stop", "33"},
                                                 {"--start", "abc"},
                                                 {"--start", "1", "--stop", "20", "--window", "20"},
                                                 {"--window", "0"}}) {
    std::filesystem::remove("small.out");
    expectFailure(with(kSmallRun, values), "Unacceptible values", kHeader);
  }
  std::filesystem::remove("small.out");
  const BatchResult r =
      run(with(kSmallRun, {"--start", "12abc", "--stop", "32", "--window", "19"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(readFile("small.out").find("Sequences from small.msf from 12 to 32\n"),
            std::string::npos);
}

// Each allocation of a run fails in turn, in the order the run makes them.
TEST_F(BatchFailures, EveryFailedAllocationNamesWhatItWasFor) {
  const std::vector<std::string> nouns = {"protein data",     "protein names",    "protein names",
                                          "sequence weights", "sequence weights", "number of bases",
                                          "number of bases",  "number of bases",  "number of bases",
                                          "output arrays",    "output arrays",    "output arrays",
                                          "output arrays"};
  for (std::size_t k = 0; k < nouns.size(); ++k) {
    std::filesystem::remove("small.out");
    RunState fresh;
    fresh.allocation_hook.failAllocation(static_cast<long>(k) + 1);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runBatch(kSmallRun, fresh, out, err), 1) << k;
    EXPECT_EQ(err.str(), "Out of memory for " + nouns[k] + "\n") << k;
    const std::string report = maskDate(readFile("small.out"));
    EXPECT_EQ(report, k < 9 ? kHeader : kHeaderWithStretch) << k;
  }
}

// The same with Gerstein weights, whose step allocates the tree and a work list.
TEST_F(BatchFailures, EveryFailedAllocationOfAWeightedRunIsReported) {
  // The dendrogram reader's message has the figure file as its detail.
  const std::vector<std::string> messages = {"Out of memory for protein data",
                                             "Out of memory for protein names",
                                             "Out of memory for protein names",
                                             "Out of memory for sequence weights",
                                             "Out of memory for sequence weights",
                                             "Out of memory for number of bases",
                                             "Out of memory for number of bases",
                                             "Out of memory for number of bases",
                                             "Out of memory for number of bases",
                                             "Unable to allocate memory to read\nfigure file\n"
                                             "globins.fig",
                                             "Unable to assign memory when getting weights",
                                             "Out of memory for output arrays",
                                             "Out of memory for output arrays",
                                             "Out of memory for output arrays",
                                             "Out of memory for output arrays"};
  const std::vector<std::string> args = {"--alignment",  "globins.msf", "--codons", "ecoli.cod",
                                         "--dendrogram", "globins.fig", "--force"};
  for (std::size_t k = 0; k < messages.size(); ++k) {
    RunState fresh;
    fresh.allocation_hook.failAllocation(static_cast<long>(k) + 1);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runBatch(args, fresh, out, err), 1) << k;
    EXPECT_TRUE(err.str().ends_with(messages[k] + "\n")) << k << ": " << err.str();
  }
  RunState fresh;
  fresh.allocation_hook.failAllocation(static_cast<long>(messages.size()) + 1);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runBatch(args, fresh, out, err), 0) << "a run makes no further allocation";
}

TEST_F(BatchFailures, AReportThatCannotBeCreatedOrWrittenFailsTheRun) {
  const BatchResult missing_dir = run(with(kSmallRun, {"--output", "no/such/dir/report.out"}));
  EXPECT_EQ(missing_dir.status, 1);
  EXPECT_EQ(missing_dir.err, "Unable to create output file\n");

  const BatchResult full = run(with(kSmallRun, {"--output", "/dev/full", "--force"}));
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "Output file already exists\nOverwrite?\nUnable to write output file\n");
  EXPECT_EQ(full.out, "");
}

// A report path that names an input would truncate that input before it is read.
TEST_F(BatchFailures, AReportPathThatNamesAnInputIsRefused) {
  std::filesystem::copy_file("small.msf", "aln.out");
  const std::string alignment = readFile("aln.out");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--alignment", "aln.out", "--codons", "graded.cod", "--force"},
        {"--alignment", "aln.out", "--codons", "graded.cod", "--output", "./aln.out"},
        {"--alignment", "small.msf", "--codons", "graded.cod", "--output", "graded.cod"}}) {
    const BatchResult r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "The output file is one of the input files\n");
  }
  EXPECT_EQ(readFile("aln.out"), alignment);
  EXPECT_EQ(readFile("graded.cod"), readFile(std::string(TARVELIN_TEST_DATA) + "/graded.cod"));
}

TEST_F(BatchFailures, AnEmptyOrHeaderOnlyAlignmentIsAClearFailure) {
  dir_.write("empty.msf", "");
  dir_.write("header.msf", "Only a header\n Name: one Len: 10\n");
  const BatchResult empty = run({"--alignment", "empty.msf", "--codons", "graded.cod"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err,
            "Alignment file empty.msf ends before the line beginning \"//\" that ends its header\n"
            "empty.msf\n");
  const BatchResult header = run({"--alignment", "header.msf", "--codons", "graded.cod"});
  EXPECT_EQ(header.status, 1);
  EXPECT_EQ(header.err,
            "Alignment file header.msf ends before the line beginning \"//\" that ends its header\n"
            "header.msf, line 2\n");
}

TEST_F(BatchFailures, AReaderFailureEndsTheRunWithTheReadersMessage) {
  dir_.write("bad.msf", "//\n\n\none ACDa\n\n");
  const BatchResult r = run({"--alignment", "bad.msf", "--codons", "graded.cod"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Unrecognized code a in line\none ACDa\n\nbad.msf, line 4\n");
}

}  // namespace
}  // namespace tarvelin
