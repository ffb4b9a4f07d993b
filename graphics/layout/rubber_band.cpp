#include "graphics/layout/rubber_band.h"

#include <algorithm>

namespace tarvelin {

bool opensZoom(Point start, Point finish) { return start.x != finish.x && start.y != finish.y; }

std::optional<DataRange> zoomRange(const std::optional<ChartScale>& scale, Point start,
                                   Point finish) {
  // A graph painted into an empty client area has scales of 0, which no
  // pixel can be turned back through.
  if (!scale || !opensZoom(start, finish) || !(scale->xsc > 0) || !(scale->ysc > 0)) {
    return std::nullopt;
  }
  const ChartScale& s = *scale;
  const auto left = static_cast<float>(std::min(start.x, finish.x));
  const auto right = static_cast<float>(std::max(start.x, finish.x));
  const auto top = static_cast<float>(std::min(start.y, finish.y));
  const auto bottom = static_cast<float>(std::max(start.y, finish.y));
  const auto y0 = static_cast<float>(s.y0);
  DataRange range;
  // The graph's x starts at 0; a zoom's, which zooms further, at its xmin.
  range.xmin = (left - s.xawidth) / s.xsc + s.xmin;
  range.xmax = (right - s.xawidth) / s.xsc + s.xmin;
  range.ymin = (y0 - bottom) / s.ysc + s.ymin;
  range.ymax = (y0 - top) / s.ysc + s.ymin;
  if (!(range.xmax > range.xmin) || !(range.ymax > range.ymin)) return std::nullopt;
  return range;
}

}  // namespace tarvelin
