#include "graphics/chart_drawing.h"

#include <algorithm>

#include "graphics/layout/chart_ticks.h"

namespace tarvelin {
namespace {

void drawLine(platform::DC& dc, Point from, Point to) {
  dc.moveTo(from.x, from.y);
  dc.lineTo(to.x, to.y);
}

// One vertical segment per pixel column, from the highest to the lowest dot
// of the windows whose dots are centred in the column, as wide as a dot and
// with the dots' round ends: the union of those dots, with the small gaps
// between them filled.
void drawColumnRanges(platform::DC& dc, const ChartScale& scale, const RunState& st,
                      WindowSpan span, int diameter) {
  for (long i = span.first; i < span.end;) {
    const Point first = scale.dot(i, st.window_prob[i]);
    int top = first.y;
    int bottom = first.y;
    for (++i; i < span.end; ++i) {
      const Point next = scale.dot(i, st.window_prob[i]);
      if (next.x != first.x) break;
      top = std::min(top, next.y);
      bottom = std::max(bottom, next.y);
    }
    const Rect dot = dotBounds({first.x, top}, diameter);
    dc.ellipse(dot);
    if (bottom == top) continue;
    dc.ellipse(dotBounds({first.x, bottom}, diameter));
    // A closed outline through four corners includes the corner pixels.
    dc.polygon(
        {{dot.left, top}, {dot.right - 1, top}, {dot.right - 1, bottom}, {dot.left, bottom}});
  }
}

void drawDots(platform::DC& dc, const ChartScale& scale, const RunState& st,
              const ChartStyle& style) {
  // A run released by New leaves no scores; the chart then had no scale,
  // but a window painting late must still not read them.
  if (!st.window_prob.allocated()) return;
  const WindowSpan span = dotWindows(scale, std::min(st.nwindow, st.window_prob.size()));
  drawScores(dc, scale, st, span, scoreDrawing(scale, span), style);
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
               const AxisTitles* titles, TitleAlignment align, const ChartStyle& pen) {
  drawDots(dc, scale, st, pen);
  const platform::Pen previous = dc.selectPen({platform::PenStyle::Solid, pen.line});
  drawAxes(dc, scale);
  drawXTicks(dc, scale);
  if (titles != nullptr) drawPlaced(dc, titles->x_title, align.x_title);
  drawYTicks(dc, scale);
  dc.selectPen(previous);
  if (titles == nullptr) return;
  for (const PlacedText& letter : titles->y_title) drawPlaced(dc, letter, align.y_letters);
}

}  // namespace

ScoreDrawing scoreDrawing(const ChartScale& scale, WindowSpan span) {
  const long axis = std::max(1, scale.xAxisEnd().x - scale.origin().x);
  return span.end - span.first > kWindowsPerPixelColumn * axis ? ScoreDrawing::ColumnRanges
                                                               : ScoreDrawing::Dots;
}

void drawScores(platform::DC& dc, const ChartScale& scale, const RunState& st, WindowSpan span,
                ScoreDrawing how, const ChartStyle& style) {
  const platform::Brush previous = dc.selectBrush(platform::Brush::Black);
  if (style.clip_dots) dc.setClip(chartFrame(scale));
  if (how == ScoreDrawing::ColumnRanges) {
    drawColumnRanges(dc, scale, st, span, style.dot);
  } else {
    for (long i = span.first; i < span.end; ++i) {
      dc.ellipse(dotBounds(scale.dot(i, st.window_prob[i]), style.dot));
    }
  }
  if (style.clip_dots) dc.setClip(std::nullopt);
  dc.selectBrush(previous);
}

void drawPlaced(platform::DC& dc, const PlacedText& text, platform::TextPlacement align) {
  dc.setTextAlign(align);
  dc.textOut(text.at.x, text.at.y, text.text);
}

platform::Rect chartFrame(const ChartScale& scale) {
  return {scale.origin().x, scale.yAxisTop().y, scale.xAxisEnd().x + 1, scale.origin().y + 1};
}

ChartStyle pageChartStyle(int pixels_per_inch) {
  constexpr int kScreenPixelsPerInch = 96;
  const auto scaled = [pixels_per_inch](int screen_pixels) {
    return std::max(screen_pixels, (screen_pixels * pixels_per_inch + kScreenPixelsPerInch / 2) /
                                       kScreenPixelsPerInch);
  };
  return {scaled(5), scaled(1), false};
}

void drawChart(platform::DC& dc, const ChartScale& scale, const RunState& st,
               const ChartStyle& pen) {
  drawParts(dc, scale, st, nullptr, {}, pen);
}

void drawChart(platform::DC& dc, const ChartScale& scale, const RunState& st,
               const AxisTitles& titles, TitleAlignment align, const ChartStyle& pen) {
  drawParts(dc, scale, st, &titles, align, pen);
}

void drawNoPlot(platform::DC& dc, const platform::Rect& area) {
  dc.drawCenteredText(area, kNoPlotText);
}

}  // namespace tarvelin
