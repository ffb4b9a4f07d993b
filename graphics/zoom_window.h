// A zoom window: the part of the chart that the user framed in a graph
// window, the windows of the selected start range with the selected score
// range stretched over the client area; dots, axes and tick labels, no axis
// titles. It keeps its range; its context menu and Ctrl+S save the picture;
// closing it brings its graph window back.
#pragma once

#include "engine/core/run_state.h"
#include "graphics/layout/chart_scale.h"
#include "platform/window.h"

namespace tarvelin {

class ZoomWindow : public platform::Window {
 public:
  ZoomWindow(platform::Window* AParent, const std::string& AName, float XMin, float XMax,
             float YMin, float YMax, const RunState& st);

  bool CanClose() override;
  void Paint(platform::DC& dc) override;

  DataRange range() const { return {xmin, xmax, ymin, ymax}; }

 private:
  const RunState& st;
  float xmin;
  float xmax;
  float ymin;
  float ymax;
};

}  // namespace tarvelin
