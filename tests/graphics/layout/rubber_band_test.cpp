#include "graphics/layout/rubber_band.h"

#include <gtest/gtest.h>

#include "tests/graphics/plot_run.h"

namespace tarvelin {
namespace {

using testing::setPlot;

// The graph of 400 windows with a best score of 16 on a 1000 x 500 client:
// origin (100, 450), 2 pixels per window, 25 pixels per unit of score.
class RubberBand : public ::testing::Test {
 protected:
  RubberBand() {
    setPlot(st, 400, 16);
    scale = graphScale(st, 1000, 500);
  }
  RunState st;
  std::optional<ChartScale> scale;
};

TEST_F(RubberBand, FramesTheSameRangeWhicheverWayItIsDragged) {
  const DataRange framed{100, 200, 4, 12};
  EXPECT_EQ(zoomRange(scale, {300, 150}, {500, 350}), framed);
  EXPECT_EQ(zoomRange(scale, {500, 350}, {300, 150}), framed);
  EXPECT_EQ(zoomRange(scale, {300, 350}, {500, 150}), framed);
  EXPECT_EQ(zoomRange(scale, {500, 150}, {300, 350}), framed);
}

// With the mouse captured the corners can lie outside the client area; the
// range then reaches below 0 or above the best score.
TEST_F(RubberBand, MayReachOutsideTheAxes) {
  EXPECT_EQ(zoomRange(scale, {-100, 600}, {50, -20}), (DataRange{-100, -25, -6, 18.8f}));
  EXPECT_EQ(zoomRange(scale, {950, 40}, {1200, 10}), (DataRange{425, 550, 16.4f, 17.6f}));
}

TEST_F(RubberBand, OfZeroWidthOrHeightOpensNoZoom) {
  for (const auto& [start, finish] : std::vector<std::pair<Point, Point>>{
           {{300, 150}, {300, 150}}, {{300, 150}, {300, 350}}, {{300, 150}, {500, 150}}}) {
    EXPECT_FALSE(opensZoom(start, finish));
    EXPECT_FALSE(zoomRange(scale, start, finish).has_value());
  }
  EXPECT_TRUE(opensZoom({300, 150}, {301, 151}));
  const auto one_pixel = zoomRange(scale, {300, 150}, {301, 151});
  ASSERT_TRUE(one_pixel.has_value());
  EXPECT_EQ(one_pixel->xmax - one_pixel->xmin, 0.5f);
  EXPECT_NEAR(one_pixel->ymax - one_pixel->ymin, 0.04, 1e-6);
}

TEST_F(RubberBand, OverAGraphWithoutScaleOpensNoZoom) {
  EXPECT_FALSE(zoomRange(std::nullopt, {300, 150}, {500, 350}).has_value());
  // A client area of no size scales by 0, which no pixel can be turned back through.
  EXPECT_FALSE(zoomRange(graphScale(st, 0, 0), {300, 150}, {500, 350}).has_value());
}

// The range that a drag opens on draws its corners where they were dragged.
TEST_F(RubberBand, TheZoomOpensOnTheFramedRange) {
  const auto range = zoomRange(scale, {300, 150}, {500, 350});
  ASSERT_TRUE(range.has_value());
  const auto zoom = zoomScale(st, 1000, 500, *range);
  ASSERT_TRUE(zoom.has_value());
  EXPECT_EQ(dotWindows(*zoom, 400), (WindowSpan{100, 201}));
  EXPECT_EQ(zoom->dot(100, 4), zoom->origin());
  EXPECT_EQ(zoom->dot(200, 12), (Point{zoom->xAxisEnd().x, zoom->yAxisTop().y}));
}

}  // namespace
}  // namespace tarvelin
