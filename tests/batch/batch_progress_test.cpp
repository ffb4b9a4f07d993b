// The progress line of tarvelin-batch on a terminal: rewritten in place,
// erased before every message and at the end, silenced by --quiet, and
// never written when standard error is no terminal.
#include <gtest/gtest.h>

#include <sstream>

#include "batch/batch_run.h"
#include "batch/progress_line.h"
#include "tests/support/batch_fixture.h"

namespace tarvelin {
namespace {

TEST(ProgressLine, RewritesInPlaceAndErasesWhatALongerLineLeft) {
  std::ostringstream err;
  ProgressLine line(err);
  line.show("abc 10%");
  line.show("abc 10%");  // nothing new
  line.show("ab");
  line.clear();
  line.clear();  // nothing shown
  EXPECT_EQ(err.str(), "\rabc 10%\rab     \rab\r  \r");
}

// What stays on a terminal: the characters after the last carriage return
// of each line.
std::string onScreen(const std::string& err) {
  std::string screen, line;
  for (char c : err) {
    if (c == '\r') {
      line.clear();
    } else if (c == '\n') {
      screen += line + '\n';
      line.clear();
    } else {
      line += c;
    }
  }
  return screen + line;
}

class BatchProgress : public testing::BatchTest {
 protected:
  testing::BatchResult runOnTerminal(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    testing::BatchResult result;
    result.status = runBatch(args, state, out, err, nullptr, true);
    result.out = out.str();
    result.err = err.str();
    return result;
  }
};

TEST_F(BatchProgress, ShowsEachStepOnATerminalAndLeavesOnlyTheMessages) {
  const std::vector<std::string> args = {"--alignment", "globins.msf", "--codons",
                                         "ecoli.cod",   "--stop",      "75",
                                         "--table",     "t.tsv",       "--force"};
  ASSERT_EQ(run(args).status, kExitDone);  // the report exists from here on
  const std::string logged = run(args).err;
  const testing::BatchResult shown = runOnTerminal(args);
  ASSERT_EQ(shown.status, kExitDone) << shown.err;
  for (const char* step :
       {"\rtarvelin-batch: Reading the input files",
        "\rtarvelin-batch: Computing base probabilities 0%",
        "\rtarvelin-batch: Computing base probabilities 80%",
        "\rtarvelin-batch: Scoring the windows", "\rtarvelin-batch: Building the probe table"}) {
    EXPECT_NE(shown.err.find(step), std::string::npos) << step;
  }
  // What stays on the screen is what a log of the same run holds.
  EXPECT_EQ(onScreen(shown.err), logged);

  // A message starts at the beginning of a line of its own.
  const std::vector<std::string> refusing(args.begin(), args.end() - 1);  // no --force
  const testing::BatchResult refused = runOnTerminal(refusing);
  EXPECT_EQ(refused.status, kExitFailed);
  EXPECT_EQ(onScreen(refused.err), run(refusing).err);

  const testing::BatchResult quiet =
      runOnTerminal({"--alignment", "globins.msf", "--codons", "ecoli.cod", "--force", "--quiet"});
  ASSERT_EQ(quiet.status, kExitDone);
  EXPECT_EQ(quiet.err, run({"--alignment", "globins.msf", "--codons", "ecoli.cod", "--force"}).err);
  EXPECT_EQ(quiet.err.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace tarvelin
