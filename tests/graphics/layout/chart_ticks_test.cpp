#include "graphics/layout/chart_ticks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/plot_run.h"

namespace tarvelin {
namespace {

using testing::setPlot;

std::vector<std::string> labels(const std::vector<Tick>& ticks) {
  std::vector<std::string> texts;
  for (const Tick& t : ticks) texts.push_back(t.label.text);
  return texts;
}

ChartScale graph(RunState& st, long nwindow, float best) {
  setPlot(st, nwindow, best);
  return graphScale(st, 1000, 500).value();
}

ChartScale zoom(RunState& st, const DataRange& range) {
  setPlot(st, 100, 16);
  return zoomScale(st, 1000, 500, range).value();
}

TEST(TickSteps, ChangeAtTheirBounds) {
  for (const auto& [xr, xd] : std::vector<std::pair<int, int>>{{0, 10},
                                                               {50, 10},
                                                               {51, 20},
                                                               {100, 20},
                                                               {101, 50},
                                                               {500, 50},
                                                               {501, 100},
                                                               {1000, 100},
                                                               {1001, 200},
                                                               {2001, 500},
                                                               {5000, 500},
                                                               {5001, 1000},
                                                               {14999, 2000},
                                                               {20001, 5000},
                                                               {1000000, 100000},
                                                               {1000001, 200000},
                                                               {2147483647, 500000000}}) {
    EXPECT_EQ(xTickStep(xr), xd) << xr;
  }
  for (const auto& [range, yd] : std::vector<std::pair<float, float>>{
           {10.5f, 5}, {10, 2}, {5.01f, 2}, {5, 1}, {2.01f, 1}, {2, 0.2f}, {0.7f, 0.2f}}) {
    EXPECT_EQ(yTickStep(range), yd) << range;
  }
}

TEST(GraphXTicks, StepWithTheNumberOfWindows) {
  struct Case {
    long nwindow;
    std::vector<std::string> labels;
  };
  for (const Case& c : {
           Case{50, {"0", "10", "20", "30", "40", "50"}},
           Case{51, {"0", "20", "40"}},
           Case{101, {"0", "50", "100"}},
           Case{400, {"0", "50", "100", "150", "200", "250", "300", "350", "400"}},
       }) {
    RunState st;
    EXPECT_EQ(labels(xTicks(graph(st, c.nwindow, 16))), c.labels) << c.nwindow;
  }
}

// Past 500 windows the step grows with the range, so that a long stretch
// never gets more than eleven labels: the graph, a zoom and the printed page.
TEST(LongStretchXTicks, StayWithinTenSteps) {
  RunState st;
  EXPECT_EQ(
      labels(xTicks(graph(st, 14999, 16))),
      (std::vector<std::string>{"0", "2000", "4000", "6000", "8000", "10000", "12000", "14000"}));
  RunState zoomed;
  setPlot(zoomed, 15000, 16);
  // xr = 5765 gives steps of 1000; trunc(1234.5) is no multiple, so the
  // first tick is the next one above.
  EXPECT_EQ(labels(xTicks(zoomScale(zoomed, 1000, 500, {1234.5f, 7000, 0, 16}).value())),
            (std::vector<std::string>{"2000", "3000", "4000", "5000", "6000", "7000"}));
  RunState printed;
  setPlot(printed, 1000000, 16);
  EXPECT_EQ(labels(xTicks(graphPageScale(printed, 2480, 3508).value())),
            (std::vector<std::string>{"0", "100000", "200000", "300000", "400000", "500000",
                                      "600000", "700000", "800000", "900000", "1000000"}));
}

TEST(GraphXTicks, MarksHangBelowTheAxisWithTheirLabels) {
  RunState st;
  const std::vector<Tick> ticks = xTicks(graph(st, 400, 16));
  ASSERT_EQ(ticks.size(), 9u);
  EXPECT_EQ(ticks[0], (Tick{{100, 450}, {100, 460}, {{100, 460}, "0"}}));
  EXPECT_EQ(ticks[1], (Tick{{200, 450}, {200, 460}, {{200, 460}, "50"}}));
  EXPECT_EQ(ticks[8], (Tick{{900, 450}, {900, 460}, {{900, 460}, "400"}}));
}

TEST(GraphYTicks, StepWithTheBestScore) {
  struct Case {
    float ymax;
    std::vector<std::string> labels;
  };
  for (const Case& c : {
           Case{10, {"0.0", "2.0", "4.0", "6.0", "8.0", "10.0"}},
           Case{10.5f, {"0.0", "5.0", "10.0"}},
           Case{4, {"0.0", "1.0", "2.0", "3.0", "4.0"}},
           // Ten steps of 0.2 summed in single precision come to just above
           // 2.0, so 2.0 itself gets no tick; five steps come to 1.0 exactly.
           Case{2, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4", "1.6", "1.8"}},
           Case{1, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
       }) {
    RunState st;
    EXPECT_EQ(labels(yTicks(graph(st, 400, c.ymax))), c.labels) << c.ymax;
  }
}

TEST(GraphYTicks, MarksReachLeftOfTheAxis) {
  RunState st;
  const std::vector<Tick> ticks = yTicks(graph(st, 400, 16));
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks[0], (Tick{{100, 450}, {90, 450}, {{90, 450}, "0.0"}}));
  EXPECT_EQ(ticks[1], (Tick{{100, 325}, {90, 325}, {{90, 325}, "5.0"}}));
  EXPECT_EQ(ticks[3], (Tick{{100, 75}, {90, 75}, {{90, 75}, "15.0"}}));
}

TEST(FirstXTick, IsTruncatedStartOrTheNextMultiple) {
  struct Case {
    float xmin;
    int xd;
    long first;
  };
  for (const Case& c : {Case{0, 10, 0}, Case{37.4f, 10, 40}, Case{40.6f, 20, 40}, Case{40, 10, 40},
                        Case{41, 20, 60},
                        // The remainder of a negative start is negative, so the second rule
                        // applies, and it truncates toward zero.
                        Case{-12.5f, 10, 0}, Case{-25.3f, 10, -10}, Case{-20, 10, -20}}) {
    EXPECT_EQ(firstXTick(c.xmin, c.xd), c.first) << c.xmin << " step " << c.xd;
  }
}

TEST(ZoomXTicks, StartFromTheRangesFirstTick) {
  RunState st;
  EXPECT_EQ(labels(xTicks(zoom(st, {37.4f, 80, 0, 16}))),
            (std::vector<std::string>{"40", "50", "60", "70", "80"}));
  RunState other;
  const ChartScale s = zoom(other, {40.6f, 95.2f, 0, 16});
  const std::vector<Tick> ticks = xTicks(s);
  EXPECT_EQ(labels(ticks), (std::vector<std::string>{"40", "60", "80"}));
  // trunc(40.6) is a multiple of 20, so the first tick stands a little left
  // of the y axis.
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks[0].axis.x, 91);
  EXPECT_LT(ticks[0].axis.x, s.origin().x);
}

// From the first multiple of the step in the range: round values.
TEST(ZoomYTicks, StandAtRoundValues) {
  RunState st;
  const ChartScale s = zoom(st, {0, 100, 3.2f, 3.9f});
  const std::vector<Tick> ticks = yTicks(s);
  EXPECT_EQ(labels(ticks), (std::vector<std::string>{"3.2", "3.4", "3.6", "3.8"}));
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks[0].axis, s.origin());
  struct Case {
    DataRange range;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {{0, 100, 3.3f, 7.5f}, {"4.0", "5.0", "6.0", "7.0"}},
      {{0, 100, 3.25f, 3.9f}, {"3.4", "3.6", "3.8"}},
      {{0, 100, -2.5f, 2.5f}, {"-2.0", "-1.0", "0.0", "1.0", "2.0"}},
      {{0, 100, 12.0f, 37.0f}, {"15.0", "20.0", "25.0", "30.0", "35.0"}},
  };
  for (const Case& c : cases) {
    RunState run;
    EXPECT_EQ(labels(yTicks(zoom(run, c.range))), c.labels) << c.range.ymin;
  }
}

}  // namespace
}  // namespace tarvelin
