#include "graphics/chart_drawing.h"

#include <algorithm>

#include "graphics/layout/chart_ticks.h"

namespace tarvelin {
namespace {

void drawLine(platform::DC& dc, Point from, Point to) {
  dc.moveTo(from.x, from.y);
  dc.lineTo(to.x, to.y);
}

void drawDots(platform::DC& dc, const ChartScale& scale, const RunState& st) {
  // A run released by New leaves no scores; the chart then had no scale,
  // but a window painting late must still not read them.
  if (!st.window_prob.allocated()) return;
  const WindowSpan span = dotWindows(scale, std::min(st.nwindow, st.window_prob.size()));
  const platform::Brush previous = dc.selectBrush(platform::Brush::Black);
  for (long i = span.first; i < span.end; ++i) {
    dc.ellipse(dotBounds(scale.dot(i, st.window_prob[i])));
  }
  dc.selectBrush(previous);
}

void drawAxes(platform::DC& dc, const ChartScale& scale) {
  drawLine(dc, scale.origin(), scale.yAxisTop());
  drawLine(dc, scale.origin(), scale.xAxisEnd());
}

void drawXTicks(platform::DC& dc, const ChartScale& scale) {
  for (const Tick& tick : xTicks(scale)) {
    drawLine(dc, tick.axis, tick.end);
    drawPlaced(dc, tick.label, kCentreTop);
  }
}

void drawYTicks(platform::DC& dc, const ChartScale& scale) {
  dc.setTextAlign(kRightBottom);
  for (const Tick& tick : yTicks(scale)) {
    drawLine(dc, tick.axis, tick.end);
    drawPlaced(dc, tick.label, kRightBottom);
  }
}

// The parts in the order every chart has drawn them; the titles, where
// there are any, go between the two sets of ticks.
void drawParts(platform::DC& dc, const ChartScale& scale, const RunState& st,
               const AxisTitles* titles, TitleAlignment align) {
  drawDots(dc, scale, st);
  drawAxes(dc, scale);
  drawXTicks(dc, scale);
  if (titles != nullptr) drawPlaced(dc, titles->x_title, align.x_title);
  drawYTicks(dc, scale);
  if (titles == nullptr) return;
  for (const PlacedText& letter : titles->y_title) drawPlaced(dc, letter, align.y_letters);
}

}  // namespace

void drawPlaced(platform::DC& dc, const PlacedText& text, platform::TextPlacement align) {
  dc.setTextAlign(align);
  dc.textOut(text.at.x, text.at.y, text.text);
}

void drawChart(platform::DC& dc, const ChartScale& scale, const RunState& st) {
  drawParts(dc, scale, st, nullptr, {});
}

void drawChart(platform::DC& dc, const ChartScale& scale, const RunState& st,
               const AxisTitles& titles, TitleAlignment align) {
  drawParts(dc, scale, st, &titles, align);
}

void drawNoPlot(platform::DC& dc, const platform::Rect& area) {
  dc.drawCenteredText(area, kNoPlotText);
}

}  // namespace tarvelin
