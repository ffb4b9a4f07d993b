#include "graphics/layout/chart_titles.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/layout/chart_ticks.h"
#include "tests/graphics/plot_run.h"

namespace tarvelin {
namespace {

using testing::setPlot;

std::string letters(const AxisTitles& titles) {
  std::string text;
  for (const PlacedText& letter : titles.y_title) text += letter.text;
  return text;
}

TEST(ScreenAxisTitles, BaseCountOnTheBottomEdgeAndProbabilityDownTheLeft) {
  RunState st;
  setPlot(st, 400, 16);
  const AxisTitles titles = screenAxisTitles(graphScale(st, 1000, 500).value(), 1000, 500, 16);
  EXPECT_EQ(titles.x_title, (PlacedText{{500, 500}, "Base Count"}));
  EXPECT_EQ(letters(titles), "Probability");
  ASSERT_EQ(titles.y_title.size(), 11u);
  // (450 - 11 * 16) / 2 = 137, one character height per letter.
  EXPECT_EQ(titles.y_title[0].at, (Point{0, 137}));
  EXPECT_EQ(titles.y_title[10].at, (Point{0, 297}));
}

TEST(YTitleTop, CentresTheLabelAboveTheAxisRoundingTowardZero) {
  struct Case {
    int y0, char_height, top;
  };
  for (const Case& c : {Case{450, 16, 137}, Case{2835, 46, 1164},
                        // Taller than the space above the axis: it starts above it.
                        Case{450, 50, -50}, Case{450, 41, 0}, Case{449, 41, -1}}) {
    EXPECT_EQ(yTitleTop(c.y0, c.char_height), c.top) << c.y0 << " " << c.char_height;
  }
}

// A 2,400 x 3,150 printable area: margins 240 and 315, the origin at 2,835,
// the tick labels' top at 2,845 and "Base Count" a line and a half below.
TEST(GraphPage, LayoutOfTheUsualPage) {
  RunState st;
  setPlot(st, 400, 16);
  st.msffile = "/data/globins.msf";
  const ChartScale s = graphPageScale(st, 2400, 3150).value();
  EXPECT_EQ(graphPageTitle(st.msffile, 2400),
            (PlacedText{{1200, 0}, "Cumulative probability in window - /data/globins.msf"}));
  const std::vector<Tick> x_ticks = xTicks(s);
  ASSERT_FALSE(x_ticks.empty());
  EXPECT_EQ(x_ticks[0].label.at, (Point{240, 2845}));
  const std::vector<Tick> y_ticks = yTicks(s);
  ASSERT_FALSE(y_ticks.empty());
  EXPECT_EQ(y_ticks[0].end, (Point{230, 2835}));

  const AxisTitles titles = pageAxisTitles(s, 2400, 41, 20);
  // 2845 + 1.5 * 41 = 2906.5, truncated.
  EXPECT_EQ(titles.x_title, (PlacedText{{1200, 2906}, "Base Count"}));
  EXPECT_EQ(letters(titles), "Probability");
  // 240 - 10 - 7 * 20; the top is (2835 - 11 * 41) / 2 = 1192.
  EXPECT_EQ(titles.y_title[0].at, (Point{90, 1192}));
  EXPECT_EQ(titles.y_title[1].at, (Point{90, 1233}));
}

}  // namespace
}  // namespace tarvelin
