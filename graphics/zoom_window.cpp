#include "graphics/zoom_window.h"

#include "graphics/chart_drawing.h"
#include "graphics/save_picture.h"
#include "resources/control_ids.h"

namespace tarvelin {

ZoomWindow::ZoomWindow(platform::Window* AParent, const std::string& AName, float XMin, float XMax,
                       float YMin, float YMax, const RunState& state)
    : Window(AParent, AName), st(state), xmin(XMin), xmax(XMax), ymin(YMin), ymax(YMax) {
  Attr.style = platform::kStyleOverlapped;
  bindCommand(kSavePictureCommand,
              [this] { savePicture(*this, st, pictureName(st.msffile, "zoom")); });
  bindKey(kSavePictureKey, kSavePictureCommand);
  setContextMenu({savePictureItem()});
}

bool ZoomWindow::CanClose() {
  if (Parent() != nullptr) SendMessage(*Parent(), kResultClosedMessage);
  return true;
}

void ZoomWindow::Paint(platform::DC& dc) {
  const platform::Rect client = dc.clientRect();
  const std::optional<ChartScale> scale = zoomScale(st, client.right, client.bottom, range());
  if (!scale) {
    drawNoPlot(dc, client);
    return;
  }
  dc.setTextAlign(kCentreTop);
  drawChart(dc, *scale, st);
}

}  // namespace tarvelin
