// How a chart of window scores maps its data to pixels: the graph window's
// scaling, the zoom window's and the printed graph's, with where their dots
// and axes go. The three scalings mix int and float arithmetic in their own
// ways; each is kept as the program computes it, so that every drawn pixel
// comes out the same on every machine.
#pragma once

#include <optional>

#include "engine/core/run_state.h"
#include "graphics/layout/pixel_geometry.h"

namespace tarvelin {

// A range of window start positions (x) and scores (y).
struct DataRange {
  float xmin = 0;
  float xmax = 0;
  float ymin = 0;
  float ymax = 0;
  friend bool operator==(const DataRange&, const DataRange&) = default;
};

// The scaling of one chart, computed afresh for every paint or page.
struct ChartScale {
  float xmin = 0;     // x value at the origin
  float xmax = 0;     // x value at the right end of the x axis
  float ymin = 0;     // y value at the origin
  float ymax = 0;     // y value at the top of the y axis
  float xawidth = 0;  // left (and right) margin: the x pixel of the origin
  float yawidth = 0;  // bottom (and top) margin
  float xsc = 0;      // pixels per unit of x
  float ysc = 0;      // pixels per unit of y
  int y0 = 0;         // y pixel of the origin, where the x axis runs

  int pixelX(float x) const;
  int pixelY(float y) const;
  // The centre of the dot of window `window` with score `score`.
  Point dot(long window, float score) const;
  Point origin() const;
  Point yAxisTop() const;
  Point xAxisEnd() const;
};

// What a chart shows instead of a scale when the run has nothing to plot.
inline constexpr char kNoPlotText[] = "No ranked windows to plot";

// The score of the best-ranked window, window_prob[index_w[0]]. Nothing when
// the run ranked no window, or when its arrays have been released since.
std::optional<float> bestScore(const RunState& st);

// The graph window's scaling for a client area of width x height pixels:
// x from 0 to nwindow, y from 0 to the best score. Nothing (no scale) when
// the ranking is empty, the best score is not above 0 or nwindow is 0.
std::optional<ChartScale> graphScale(const RunState& st, int width, int height);

// A zoom window's scaling of `range` over its client area. Nothing when the
// run has nothing to plot (as for graphScale) or the range is empty.
std::optional<ChartScale> zoomScale(const RunState& st, int width, int height,
                                    const DataRange& range);

// The printed graph's scaling over a printable area of page_width x
// page_height device pixels; nothing when graphScale would give nothing.
std::optional<ChartScale> graphPageScale(const RunState& st, int page_width, int page_height);

// Windows first .. end - 1; empty when end <= first.
struct WindowSpan {
  long first = 0;
  long end = 0;
  friend bool operator==(const WindowSpan&, const WindowSpan&) = default;
};

// The windows that a chart draws dots for: those from trunc(xmin) up to
// xmax that exist (0 <= i < nwindow). For the graph and the printed graph
// that is every window.
WindowSpan dotWindows(const ChartScale& scale, long nwindow);

// The bounding rectangle of the filled dot, `diameter` pixels across (5 by
// default, as on screen), at `centre`.
Rect dotBounds(Point centre, int diameter = 5);

}  // namespace tarvelin
