// The ticks of a chart's two axes: the step that suits the range shown, where
// the first tick goes, and each tick's mark and label in pixels. The graph,
// the zoom window and the printed graph share these rules.
#pragma once

#include <vector>

#include "graphics/layout/chart_scale.h"
#include "graphics/layout/pixel_geometry.h"

namespace tarvelin {

// Length of a tick mark in pixels, on screen and on paper alike.
inline constexpr int kTickLength = 10;

// A tick mark from `axis` (on its axis) to `end`, and its label. An x tick's
// label hangs below the mark's end (centred, top-aligned); a y tick's label
// ends at the mark's end (right- and bottom-aligned).
struct Tick {
  Point axis;
  Point end;
  PlacedText label;
  friend bool operator==(const Tick&, const Tick&) = default;
};

// Step between x ticks for xr = trunc(xmax - xmin) start positions:
// 10 up to 50, 20 up to 100, 50 up to 500; beyond, the smallest of 100, 200,
// 500, 1000, 2000, 5000, 10000, ... that covers xr in at most 10 steps, so
// that the labels of a long stretch stay apart.
int xTickStep(int xr);

// Step between y ticks for a score range: 5 above 10, 2 above 5, 1 above 2,
// else 0.2 (as a float, so ticks are summed in single precision).
float yTickStep(float range);

// The first x tick: trunc(xmin) when that is a multiple of xd, otherwise
// xd * trunc((xd + xmin) / xd), the next multiple above xmin for xmin > 0.
// xmin must be finite.
long firstXTick(float xmin, int xd);

// x ticks at xs, xs + xd, ... as long as they do not pass xmax, labelled "%d".
std::vector<Tick> xTicks(const ChartScale& scale);

// y ticks from the first multiple of yd at or above ymin (ymin itself when
// the multiple rounds to it, as 0 does in the graph and on the page), then
// + yd, ... as long as they do not pass ymax, the sum rounded to float at
// each step, labelled "%3.1f": a zoom's ticks stand at round values.
std::vector<Tick> yTicks(const ChartScale& scale);

}  // namespace tarvelin
