#include "graphics/chart_drawing.h"

#include <algorithm>

#include "graphics/layout/chart_ticks.h"

namespace tarvelin {

void drawLine(platform::DC& dc, Point from, Point to) {
  dc.moveTo(from.x, from.y);
  dc.lineTo(to.x, to.y);
}

void drawPlaced(platform::DC& dc, const PlacedText& text, platform::TextPlacement align) {
  dc.setTextAlign(align);
  dc.textOut(text.at.x, text.at.y, text.text);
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

void drawNoPlot(platform::DC& dc, const platform::Rect& area) {
  dc.drawCenteredText(area, kNoPlotText);
}

}  // namespace tarvelin
