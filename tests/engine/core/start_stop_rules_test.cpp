#include "engine/core/start_stop_rules.h"

#include <gtest/gtest.h>

#include "tests/support/recording_host.h"

namespace tarvelin {
namespace {

using testing::RecordingHost;

TEST(StartStopRules, ReadsFieldsAsTheDialogReadsItsEdits) {
  EXPECT_EQ(readLeadingInteger("12abc"), 12);
  EXPECT_EQ(readLeadingInteger("  7"), 7);
  EXPECT_EQ(readLeadingInteger("-3"), -3);
  EXPECT_EQ(readLeadingInteger("+4"), 4);
  EXPECT_EQ(readLeadingInteger(""), std::nullopt);
  EXPECT_EQ(readLeadingInteger("abc"), std::nullopt);
  EXPECT_EQ(readLeadingInteger("- 3"), std::nullopt);
  EXPECT_EQ(readLeadingInteger("99999999999999999999"), std::nullopt);
  // Only the first 19 characters of a field count.
  EXPECT_EQ(readLeadingInteger("                   5"), std::nullopt);
}

// A refusal names the first field that breaks the rules and the range it may
// take, given the fields before it, then the rule as the batch states it.
TEST(StartStopRules, AcceptsOnlyAStretchLongerThanTheWindow) {
  struct Case {
    const char* start;
    const char* stop;
    const char* window;
    const char* problem;  // nullptr: accepted
  };
  const char* const kStartProblem = "Start must be a whole number from 1 to 299";
  const Case cases[] = {
      {"1", "300", "20", nullptr},
      {"0", "300", "20", kStartProblem},
      {"", "300", "20", kStartProblem},
      {"300", "300", "20", kStartProblem},
      {"1", "301", "20", "Stop must be a whole number from 2 to 300"},
      {"50", "50", "20", "Stop must be a whole number from 51 to 300"},
      {"60", "50", "5", "Stop must be a whole number from 61 to 300"},
      {"1", "x", "20", "Stop must be a whole number from 2 to 300"},
      {"1", "20", "20", "Window length must be a whole number from 1 to 18"},
      {"1", "300", "0", "Window length must be a whole number from 1 to 298"},
      {"1", "300", "", "Window length must be a whole number from 1 to 298"},
      {"7", "8", "1", "The stretch from 7 to 8 is too short for any window"},
      {"1", "22", "20", nullptr},
      {"12abc", "300", "20", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.stop + " " + c.window);
    RecordingHost host;
    long start = -1;
    long stop = -1;
    long window = -1;
    EXPECT_EQ(acceptStartStop(host, 300, c.start, c.stop, c.window, start, stop, window),
              c.problem == nullptr);
    if (c.problem == nullptr) {
      EXPECT_TRUE(host.messages.empty());
      continue;
    }
    ASSERT_EQ(host.texts(), std::vector<std::string>{"Unacceptible values"});
    EXPECT_EQ(host.messages[0].detail,
              std::string(c.problem) +
                  "\n(the stretch must satisfy 1 \u2264 start < stop \u2264 300 columns and "
                  "stop \u2212 start > window)");
  }
  RecordingHost host;
  long start = 0, stop = 0, window = 0;
  EXPECT_FALSE(acceptStartStop(host, 1, "1", "1", "1", start, stop, window));
  EXPECT_EQ(host.messages.at(0).detail.substr(0, host.messages[0].detail.find('\n')),
            "The alignment has 1 columns; a stretch needs two");
}

TEST(StartStopRules, KeepsTheValuesReadBeforeARejection) {
  RecordingHost host;
  long start = 0;
  long stop = 0;
  long window = 20;
  EXPECT_FALSE(acceptStartStop(host, 300, "5", "400", "10", start, stop, window));
  EXPECT_EQ(start, 5);
  EXPECT_EQ(stop, 400);
  EXPECT_EQ(window, 20);
}

}  // namespace
}  // namespace tarvelin
