#include "graphics/graph_window.h"

#include "graphics/chart_drawing.h"
#include "graphics/draw_rect.h"
#include "graphics/layout/chart_titles.h"
#include "graphics/layout/rubber_band.h"
#include "graphics/save_picture.h"
#include "graphics/zoom_window.h"
#include "resources/control_ids.h"

namespace tarvelin {
namespace {

platform::Rect band(platform::Point from, platform::Point to) {
  return {from.x, from.y, to.x, to.y};
}

// A band that is a single point is neither drawn nor erased: the first
// move erases the band of the button down, which was never drawn, and an
// inverted point drawn once would stay on the chart.
void drawBand(platform::Window& window, platform::Point from, platform::Point to) {
  if (from == to) return;
  if (std::unique_ptr<platform::DC> dc = window.GetDC()) {
    DrawRect(*dc, band(from, to), platform::PenStyle::Dash, platform::RasterMode::Invert);
  }
}

}  // namespace

GraphWindow::GraphWindow(platform::Window* AParent, const std::string& AName, const RunState& state)
    : Window(AParent, AName), st(state) {
  Attr.style = platform::kStyleOverlapped;
  SetTitle(graphTitle(st.msffile));
  bindMessage(kResultClosedMessage, [this] { GoTop(); });
  bindCommand(kSavePictureCommand, [this] { savePicture(*this, st, pictureName(st.msffile, "")); });
  bindKey(kSavePictureKey, kSavePictureCommand);
  setContextMenu({savePictureItem()});
}

bool GraphWindow::CanClose() {
  if (Parent() != nullptr) SendMessage(*Parent(), kResultClosedMessage);
  return true;
}

void GraphWindow::GoTop() { Show(platform::ShowMode::Normal); }

void GraphWindow::Paint(platform::DC& dc) {
  const platform::Rect client = dc.clientRect();
  scale_ = graphScale(st, client.right, client.bottom);
  if (!scale_) {
    drawNoPlot(dc, client);
    return;
  }
  const platform::TextMetrics tm = dc.textMetrics();
  dc.setTextAlign(kCentreTop);
  const AxisTitles titles = screenAxisTitles(*scale_, client.right, client.bottom, tm.height);
  drawChart(dc, *scale_, st, titles, kScreenTitleAlignment);
}

void GraphWindow::WMLButtonDown(platform::Point at) {
  if (captured == 0) {
    captured = 1;
    SetCapture();
    SetCursor(platform::Cursor::Cross);
  }
  if (blocking == 0) {
    blocking = 1;
    start = at;
    last = at;
  }
}

void GraphWindow::WMMouseMove(platform::Point at) {
  if (blocking == 0) return;
  // Drawing the last band again erases it, pixel for pixel.
  drawBand(*this, start, last);
  last = at;
  drawBand(*this, start, last);
}

void GraphWindow::WMLButtonUp(platform::Point at) {
  if (blocking == 0) return;
  drawBand(*this, start, last);
  blocking = 0;
  captured = 0;
  SetCursor(platform::Cursor::Arrow);
  finish = at;
  ReleaseCapture();
  const std::optional<DataRange> range =
      zoomRange(scale_, {start.x, start.y}, {finish.x, finish.y});
  if (!range) return;
  PZoom = own(std::make_unique<ZoomWindow>(this, "Zoom", range->xmin, range->xmax, range->ymin,
                                           range->ymax, st));
  if (PZoom->Create()) PZoom->Show(platform::ShowMode::Maximized);
}

}  // namespace tarvelin
