#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"

namespace tarvelin {
namespace {

namespace fs = std::filesystem;

// The weighting fixtures: three sequences of 12 columns, a codon table, a
// weights file and a dendrogram of the three, and the expected reports (one
// of them with the weights acting on the probabilities).
const fs::path kData = fs::path(__FILE__).parent_path().parent_path() / "data";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first line carries the date of the run.
std::string withoutDate(const std::string& report) {
  const std::size_t end = report.find('\n');
  return end == std::string::npos ? "" : report.substr(end);
}

struct Result {
  int status;
  std::string out;
  std::string err;
  std::string report;
};

// Runs tarvelin-batch in the fixture folder, so that the report names the
// input files as the expected reports do; the report goes to a scratch file.
class BatchWeights : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_dir_ = fs::current_path();
    fs::current_path(kData);
    output_ = fs::path(::testing::TempDir()) /
              (std::string("tarvelin_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               std::to_string(getpid()) + ".out");
  }
  void TearDown() override {
    fs::current_path(previous_dir_);
    fs::remove(output_);
  }

  Result run(std::vector<std::string> weighting) {
    std::vector<std::string> args = {"--alignment",        "weights_three.msf", "--codons",
                                     "weights_codons.cod", "--window",          "6",
                                     "--output",           output_.string(),    "--force"};
    args.insert(args.end(), weighting.begin(), weighting.end());
    fs::remove(output_);
    RunState st;
    std::ostringstream out;
    std::ostringstream err;
    const int status = runBatch(args, st, out, err);
    return {status, out.str(), err.str(), readFile(output_)};
  }

  fs::path previous_dir_;
  fs::path output_;
};

TEST_F(BatchWeights, WritesTheExpectedReports) {
  // SEQ_c's gap is a third of the sequences, counted, and less of their
  // weight once the weights act on the probabilities.
  const std::string counted_note =
      "Windows 16 to 23 (starting in columns 6 to 8) are not ranked: only sequence SEQ_c has "
      "gaps there; --max-gap-fraction 0.34 would rank them\n";
  const struct {
    const char* expected;
    std::vector<std::string> weighting;
    std::string note;
  } cases[] = {
      {"weights_user.out", {"--user-weights", "weights_three.wts"}, counted_note},
      {"weights_gerstein.out", {"--dendrogram", "weights_three.fig"}, counted_note},
      {"weights_weighed.out",
       {"--user-weights", "weights_three.wts", "--weigh-probabilities"},
       "Windows 16 to 23 (starting in columns 6 to 8) are not ranked: only sequence SEQ_c has "
       "gaps there; --max-gap-fraction 0.29 would rank them\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const Result r = run(c.weighting);
    ASSERT_EQ(r.status, kExitDone) << r.err;
    EXPECT_EQ(r.out, output_.string() + "\n");
    EXPECT_EQ(r.err, c.note);
    EXPECT_EQ(withoutDate(r.report), withoutDate(readFile(kData / c.expected)));
  }
}

TEST_F(BatchWeights, ANewickTreeGivesTheReportOfTheSameTreeDrawn) {
  const Result r = run({"--dendrogram", "weights_three.nwk"});
  ASSERT_EQ(r.status, kExitDone) << r.err;
  EXPECT_EQ(r.err,
            "Windows 16 to 23 (starting in columns 6 to 8) are not ranked: only sequence SEQ_c "
            "has gaps there; --max-gap-fraction 0.34 would rank them\n");
  std::string report = withoutDate(r.report);
  for (std::size_t at; (at = report.find("weights_three.nwk")) != std::string::npos;) {
    report.replace(at, 17, "weights_three.fig");
  }
  EXPECT_EQ(report, withoutDate(readFile(kData / "weights_gerstein.out")));
}

TEST_F(BatchWeights, WeightsLeaveTheProbabilitiesAsTheyAre) {
  auto results = [](const std::string& report) { return report.substr(report.find("\nBest")); };
  const std::string unweighted = results(run({}).report);
  EXPECT_EQ(results(run({"--user-weights", "weights_three.wts"}).report), unweighted);
  EXPECT_EQ(results(run({"--dendrogram", "weights_three.fig"}).report), unweighted);
}

TEST_F(BatchWeights, RefusesBothWeightingsOrAnEmptyFileName) {
  const struct {
    std::vector<std::string> weighting;
    const char* error;
  } cases[] = {
      {{"--user-weights", "weights_three.wts", "--dendrogram", "weights_three.fig"},
       "tarvelin-batch: --user-weights and --dendrogram exclude each other\nUsage:"},
      {{"--user-weights="}, "tarvelin-batch: --user-weights needs a value\nUsage:"},
      {{"--dendrogram", ""}, "tarvelin-batch: --dendrogram needs a file name\nUsage:"},
      {{"--dendrogram"}, "tarvelin-batch: --dendrogram needs a value\nUsage:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const Result r = run(c.weighting);
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_EQ(r.err.substr(0, std::string(c.error).size()), c.error);
    EXPECT_FALSE(fs::exists(output_));
  }
}

TEST_F(BatchWeights, AbandonsTheRunWhenTheWeightsFail) {
  const Result r = run({"--user-weights", "no such file.wts"});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_EQ(r.err,
            "Unable to open user weight file\nno such file.wts: No such file or directory\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace tarvelin
