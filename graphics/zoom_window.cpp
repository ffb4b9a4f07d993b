#include "graphics/zoom_window.h"

#include <cmath>

#include "engine/core/run_host.h"
#include "graphics/save_picture.h"

namespace tarvelin {

std::string zoomTitle(const DataRange& range) {
  return format("Zoom: %ld\u2013%ld", std::lround(range.xmin), std::lround(range.xmax));
}

ZoomWindow::ZoomWindow(platform::Window* AParent, const std::string& AName, float XMin, float XMax,
                       float YMin, float YMax, const RunState& state)
    : GraphWindow(AParent, AName, state), xmin(XMin), xmax(XMax), ymin(YMin), ymax(YMax) {
  SetTitle(zoomTitle(range()));
  bindCommand(kSavePictureCommand,
              [this] { savePicture(*this, st, pictureName(st.msffile, "zoom")); });
}

std::optional<ChartScale> ZoomWindow::scaleFor(int width, int height) const {
  return zoomScale(st, width, height, range());
}

ChartStyle ZoomWindow::chartStyle() const {
  ChartStyle style;
  style.clip_dots = true;
  return style;
}

}  // namespace tarvelin
