// A zoom window: the part of the chart that the user framed in a graph
// window, the windows of the selected start range with the selected score
// range stretched over the client area; dots cut at the frame of the axes,
// axes with ticks at round values, labels and axis titles, and the range in
// its title ("Zoom: 120–180"). It is a graph window of that range: dragging
// inside it zooms further, its context menu and Ctrl+S save the picture, and
// closing it brings the window it was opened from back.
#pragma once

#include <optional>
#include <string>

#include "engine/core/run_state.h"
#include "graphics/graph_window.h"
#include "graphics/layout/chart_scale.h"

namespace tarvelin {

class ZoomWindow : public GraphWindow {
 public:
  // `AName` is replaced by the title of the range.
  ZoomWindow(platform::Window* AParent, const std::string& AName, float XMin, float XMax,
             float YMin, float YMax, const RunState& st);

  DataRange range() const { return {xmin, xmax, ymin, ymax}; }

 protected:
  std::optional<ChartScale> scaleFor(int width, int height) const override;
  ChartStyle chartStyle() const override;
  std::string sizeKey() const override { return {}; }

 private:
  float xmin;
  float xmax;
  float ymin;
  float ymax;
};

// "Zoom: " and the start positions of the range, rounded to whole windows
// and joined by an en dash.
std::string zoomTitle(const DataRange& range);

}  // namespace tarvelin
