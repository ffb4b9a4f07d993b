// The rubber band dragged over the graph window, turned back into the range
// of window starts and scores that a zoom window opens on. The selection may
// lie partly or wholly outside the axes, or outside the client area while
// the mouse is captured; only an empty one opens nothing.
#pragma once

#include <optional>

#include "graphics/layout/chart_scale.h"
#include "graphics/layout/pixel_geometry.h"

namespace tarvelin {

// False for a drag of zero width or zero height (a click without moving, or
// a purely horizontal or vertical drag): such a drag opens no zoom window.
bool opensZoom(Point start, Point finish);

// The data range framed by a drag from `start` to `finish` (client pixels),
// using the scaling of the graph's (or a zoom's) last paint; the corners may come in
// either order. Nothing when the graph has no scale or the drag opens no zoom.
std::optional<DataRange> zoomRange(const std::optional<ChartScale>& scale, Point start,
                                   Point finish);

}  // namespace tarvelin
