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

TEST(StartStopRules, AcceptsOnlyAStretchLongerThanTheWindow) {
  struct Case {
    const char* start;
    const char* stop;
    const char* window;
    bool accepted;
  };
  for (const Case& c :
       {Case{"1", "300", "20", true}, Case{"0", "300", "20", false}, Case{"1", "301", "20", false},
        Case{"50", "50", "20", false}, Case{"60", "50", "5", false}, Case{"1", "20", "20", false},
        Case{"1", "22", "20", true}, Case{"1", "300", "0", false}, Case{"12abc", "300", "20", true},
        Case{"", "300", "20", false}, Case{"1", "x", "20", false}, Case{"1", "300", "", false}}) {
    RecordingHost host;
    long start = -1;
    long stop = -1;
    long window = -1;
    EXPECT_EQ(acceptStartStop(host, 300, c.start, c.stop, c.window, start, stop, window),
              c.accepted)
        << c.start << " " << c.stop << " " << c.window;
    EXPECT_EQ(host.texts(), c.accepted ? std::vector<std::string>{}
                                       : std::vector<std::string>{"Unacceptible values"});
  }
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
