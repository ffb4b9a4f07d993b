#include "graphics/layout/chart_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/plot_run.h"

namespace tarvelin {
namespace {

using testing::setPlot;
using testing::setScores;

struct GraphCase {
  int width, height;
  long nwindow;
  float best;
  float xawidth, yawidth;
  int y0;
  float xsc, ysc;
};

// Margins are whole tenths of the client area (integer division), the origin
// is truncated, and the scales fill what the margins leave.
TEST(GraphScale, MarginsOriginAndScales) {
  for (const GraphCase& c : {
           GraphCase{1000, 500, 400, 16, 100, 50, 450, 2, 25},
           GraphCase{1009, 509, 400, 16, 100, 50, 459, 2.0225f, 25.5625f},
           GraphCase{640, 480, 50, 10, 64, 48, 432, 10.24f, 38.4f},
           GraphCase{1000, 500, 1, 0.5f, 100, 50, 450, 800, 800},
       }) {
    RunState st;
    setPlot(st, c.nwindow, c.best);
    const auto s = graphScale(st, c.width, c.height);
    ASSERT_TRUE(s.has_value()) << c.width << "x" << c.height;
    EXPECT_EQ(s->xmin, 0);
    EXPECT_EQ(s->ymin, 0);
    EXPECT_EQ(s->xmax, static_cast<float>(c.nwindow));
    EXPECT_EQ(s->ymax, c.best);
    EXPECT_EQ(s->xawidth, c.xawidth);
    EXPECT_EQ(s->yawidth, c.yawidth);
    EXPECT_EQ(s->y0, c.y0);
    EXPECT_FLOAT_EQ(s->xsc, c.xsc);
    EXPECT_FLOAT_EQ(s->ysc, c.ysc);
  }
}

TEST(GraphScale, DotsAndAxesOnAThousandByFiveHundredClient) {
  RunState st;
  setPlot(st, 400, 16);
  const auto s = graphScale(st, 1000, 500);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->origin(), (Point{100, 450}));
  EXPECT_EQ(s->yAxisTop(), (Point{100, 50}));
  EXPECT_EQ(s->xAxisEnd(), (Point{900, 450}));
  EXPECT_EQ(s->dot(0, 0), (Point{100, 450}));
  EXPECT_EQ(s->dot(10, 8), (Point{120, 250}));
  // 3.99 * 25 = 99.75 from the origin: truncated to 350, not rounded to 351.
  EXPECT_EQ(s->dot(399, 3.99f), (Point{898, 350}));
  EXPECT_EQ(dotBounds(s->dot(10, 8)), (Rect{118, 248, 123, 253}));
  EXPECT_EQ(dotWindows(*s, 400), (WindowSpan{0, 400}));
}

// An unranked window (gaps left out of the ranking) may score above the best
// ranked one; its dot goes above the top of the y axis.
TEST(GraphScale, AnUnrankedWindowCanLieAboveTheAxis) {
  RunState st;
  setScores(st, {2, 9, 4}, {2, 0});
  const auto s = graphScale(st, 1000, 500);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->ymax, 4);
  EXPECT_LT(s->dot(1, 9).y, s->yAxisTop().y);
}

// The printed page keeps its margins in ints; for a 2,400 x 3,150 area that
// gives margins of 240 and 315 and the origin at y = 2,835.
TEST(GraphPageScale, MarginsAndOriginOfTheUsualPage) {
  RunState st;
  setPlot(st, 400, 16);
  const auto s = graphPageScale(st, 2400, 3150);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->xawidth, 240);
  EXPECT_EQ(s->yawidth, 315);
  EXPECT_EQ(s->y0, 2835);
  EXPECT_EQ(s->xsc, 4.8f);
  EXPECT_EQ(s->ysc, 157.5f);
  EXPECT_EQ(s->origin(), (Point{240, 2835}));
  EXPECT_EQ(s->xAxisEnd(), (Point{2160, 2835}));
  EXPECT_EQ(s->yAxisTop(), (Point{240, 315}));
  EXPECT_EQ(dotWindows(*s, 400), (WindowSpan{0, 400}));
}

TEST(ZoomScale, ScalesTheRangeOverTheClientArea) {
  RunState st;
  setPlot(st, 100, 16);
  const auto s = zoomScale(st, 1000, 500, {37.4f, 80, 3.2f, 3.9f});
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->xawidth, 100);
  EXPECT_EQ(s->y0, 450);
  EXPECT_NEAR(s->xsc, 800 / 42.6, 1e-4);
  EXPECT_NEAR(s->ysc, 400 / 0.7, 1e-2);
  EXPECT_EQ(s->dot(0, 3.2f).y, 450);
  // 42.6 x (800 / 42.6) comes to 799.99994 in single precision, so the x axis
  // ends one pixel short of the right margin.
  EXPECT_EQ(s->xAxisEnd(), (Point{899, 450}));
  EXPECT_EQ(s->yAxisTop(), (Point{100, 50}));
}

// Window 37 of the range 37.4 to 80 is drawn, 0.4 windows (7.5 pixels) left
// of the y axis; window 80 stands at the end of the x axis.
TEST(ZoomScale, DrawsTheWindowJustLeftOfTheAxis) {
  RunState st;
  setPlot(st, 100, 16);
  const auto s = zoomScale(st, 1000, 500, {37.4f, 80, 0, 16});
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(dotWindows(*s, 100), (WindowSpan{37, 81}));
  EXPECT_EQ(s->dot(37, 0).x, 92);
  EXPECT_EQ(s->dot(38, 0).x, 111);
  EXPECT_EQ(s->dot(80, 0).x, s->xAxisEnd().x);
}

std::vector<long> drawnWindows(const WindowSpan& span) {
  std::vector<long> windows;
  for (long i = span.first; i < span.end; ++i) windows.push_back(i);
  return windows;
}

TEST(ZoomScale, DrawsOnlyWindowsThatExist) {
  struct Case {
    float xmin, xmax;
    long nwindow;
    long first, end;  // the windows expected: first .. end - 1
  };
  for (const Case& c : {
           Case{37.4f, 80, 50, 37, 50},
           Case{-12.5f, 130, 100, 0, 100},
           Case{-0.5f, 3.5f, 100, 0, 4},
           Case{-1.5f, 0.5f, 100, 0, 1},
           Case{99.5f, 120, 100, 99, 100},
           Case{-30, -5, 100, 0, 0},
           Case{150, 200, 100, 0, 0},
       }) {
    RunState st;
    setPlot(st, c.nwindow, 16);
    const auto s = zoomScale(st, 1000, 500, {c.xmin, c.xmax, 0, 16});
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(drawnWindows(dotWindows(*s, c.nwindow)), drawnWindows({c.first, c.end}))
        << c.xmin << " to " << c.xmax << " of " << c.nwindow;
  }
}

// Nothing to plot gives no scale: nothing divides by zero, and no ranking
// entry that was never set (or is gone) is read.
TEST(NoScale, WhenTheRunHasNothingToPlot) {
  struct Case {
    std::string what;
    void (*setup)(RunState&);
  };
  const std::vector<Case> cases = {
      {"empty ranking",
       [](RunState& st) {
         setScores(st, {3, 5, 4}, {});
       }},
      {"best score 0",
       [](RunState& st) {
         setScores(st, {0, 0, 0}, {1, 0, 2});
       }},
      {"no windows", [](RunState& st) { setScores(st, {}, {}); }},
      {"no windows, stale ranking",
       [](RunState& st) {
         setPlot(st, 10, 5);
         st.nwindow = 0;
       }},
      {"arrays released",
       [](RunState& st) {
         setPlot(st, 10, 5);
         FreeMemory(st);
       }},
      {"never calculated", [](RunState&) {}},
  };
  for (const Case& c : cases) {
    RunState st;
    c.setup(st);
    EXPECT_FALSE(graphScale(st, 1000, 500).has_value()) << c.what;
    EXPECT_FALSE(graphPageScale(st, 2400, 3150).has_value()) << c.what;
    EXPECT_FALSE(zoomScale(st, 1000, 500, {0, 10, 0, 5}).has_value()) << c.what;
  }
}

TEST(BestScore, IsTheScoreOfTheFirstRankedWindowOnly) {
  RunState st;
  setScores(st, {3, 5, 4}, {1, 2, 0});
  EXPECT_EQ(bestScore(st), 5.0f);
  st.nindex = 0;
  EXPECT_FALSE(bestScore(st).has_value());
}

TEST(NoScale, ForAnEmptyZoomRange) {
  RunState st;
  setPlot(st, 100, 16);
  EXPECT_FALSE(zoomScale(st, 1000, 500, {40, 40, 3, 4}).has_value());
  EXPECT_FALSE(zoomScale(st, 1000, 500, {40, 50, 3, 3}).has_value());
  EXPECT_FALSE(zoomScale(st, 1000, 500, {50, 40, 3, 4}).has_value());
  EXPECT_TRUE(zoomScale(st, 1000, 500, {40, 50, 3, 4}).has_value());
}

}  // namespace
}  // namespace tarvelin
