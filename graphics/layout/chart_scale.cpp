#include "graphics/layout/chart_scale.h"

#include <algorithm>
#include <cmath>

namespace tarvelin {
namespace {

// The checks that keep a chart from dividing by zero and from reading an
// entry of the ranking or of the scores that was never set or is gone.
std::optional<float> plottableBestScore(const RunState& st) {
  if (st.nwindow <= 0 || !st.window_prob.allocated() || st.window_prob.size() < st.nwindow) {
    return std::nullopt;
  }
  const std::optional<float> best = bestScore(st);
  if (!best || !(*best > 0) || !std::isfinite(*best)) return std::nullopt;
  return best;
}

}  // namespace

int ChartScale::pixelX(float x) const { return truncToPixel((x - xmin) * xsc + xawidth); }

int ChartScale::pixelY(float y) const {
  return truncToPixel(static_cast<float>(y0) - (y - ymin) * ysc);
}

Point ChartScale::dot(long window, float score) const {
  return {pixelX(static_cast<float>(window)), pixelY(score)};
}

Point ChartScale::origin() const { return {truncToPixel(xawidth), y0}; }

Point ChartScale::yAxisTop() const {
  return {truncToPixel(xawidth), truncToPixel(static_cast<float>(y0) - (ymax - ymin) * ysc)};
}

Point ChartScale::xAxisEnd() const { return {truncToPixel((xmax - xmin) * xsc + xawidth), y0}; }

std::optional<float> bestScore(const RunState& st) {
  if (st.nindex <= 0 || !st.index_w.allocated() || st.index_w.size() < 1) return std::nullopt;
  const long best = st.index_w[0];
  if (best < 0 || !st.window_prob.allocated() || best >= st.window_prob.size()) {
    return std::nullopt;
  }
  return st.window_prob[best];
}

std::optional<ChartScale> graphScale(const RunState& st, int width, int height) {
  const std::optional<float> best = plottableBestScore(st);
  if (!best) return std::nullopt;
  ChartScale s;
  s.xmax = static_cast<float>(st.nwindow);
  s.ymax = *best;
  // The margins are whole pixels, kept as floats; the scales are worked out
  // in double (the constant 2.0) and only then rounded to float.
  s.xawidth = static_cast<float>(width / 10);
  s.yawidth = static_cast<float>(height / 10);
  s.xsc = static_cast<float>((width - 2.0 * s.xawidth) / (s.xmax - s.xmin));
  s.ysc = static_cast<float>((height - 2.0 * s.yawidth) / (s.ymax - s.ymin));
  s.y0 = truncToPixel(static_cast<float>(height) - s.yawidth);
  return s;
}

namespace {

// The zoom window and the printed page keep their margins in ints and divide
// an int numerator by a float range.
ChartScale intMarginScale(int width, int height, const DataRange& range) {
  ChartScale s;
  s.xmin = range.xmin;
  s.xmax = range.xmax;
  s.ymin = range.ymin;
  s.ymax = range.ymax;
  const int xawidth = width / 10;
  const int yawidth = height / 10;
  s.xawidth = static_cast<float>(xawidth);
  s.yawidth = static_cast<float>(yawidth);
  s.xsc = static_cast<float>(width - 2 * xawidth) / (s.xmax - s.xmin);
  s.ysc = static_cast<float>(height - 2 * yawidth) / (s.ymax - s.ymin);
  s.y0 = height - yawidth;
  return s;
}

bool isEmpty(float from, float to) { return !(to > from) || !std::isfinite(to - from); }

}  // namespace

std::optional<ChartScale> zoomScale(const RunState& st, int width, int height,
                                    const DataRange& range) {
  if (!plottableBestScore(st)) return std::nullopt;
  if (isEmpty(range.xmin, range.xmax) || isEmpty(range.ymin, range.ymax)) return std::nullopt;
  return intMarginScale(width, height, range);
}

std::optional<ChartScale> graphPageScale(const RunState& st, int page_width, int page_height) {
  const std::optional<float> best = plottableBestScore(st);
  if (!best) return std::nullopt;
  return intMarginScale(page_width, page_height, {0, static_cast<float>(st.nwindow), 0, *best});
}

WindowSpan dotWindows(const ChartScale& scale, long nwindow) {
  // Window i is drawn while i <= xmax. The comparisons are made in double:
  // the same as in float for every window below 2^24, and no rounding of
  // larger window numbers can then skip one.
  const double from = scale.xmin;
  const double to = scale.xmax;
  if (nwindow <= 0 || !(to >= 0) || !(from <= to) || !(from < static_cast<double>(nwindow))) {
    return {};
  }
  const long first = from > 0 ? static_cast<long>(from) : 0;
  const long end = to >= static_cast<double>(nwindow - 1) ? nwindow : static_cast<long>(to) + 1;
  return {first, std::max(first, end)};
}

Rect dotBounds(Point centre, int diameter) {
  const int left = centre.x - diameter / 2;
  const int top = centre.y - diameter / 2;
  return {left, top, left + diameter, top + diameter};
}

}  // namespace tarvelin
