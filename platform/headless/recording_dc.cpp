#include "platform/headless/recording_dc.h"

#include <cstdlib>
#include <utility>

namespace tarvelin::platform {

DrawCall& RecordingDC::record(DrawCall::Op op) {
  DrawCall& call = calls_->emplace_back();
  call.op = op;
  call.font = font_;
  call.color = color_;
  call.pen = pen_;
  call.brush = brush_;
  call.mode = mode_;
  call.align = align_;
  call.clip = clip_;
  return call;
}

void RecordingDC::erase() { record(DrawCall::Op::Erase).rect = client_; }

DeviceCaps RecordingDC::deviceCaps() const {
  return {client_.width(), client_.height(), pixels_per_inch_};
}

LogFont RecordingDC::selectFont(const LogFont& font) {
  LogFont previous = font_;
  font_ = font;
  record(DrawCall::Op::SelectFont);
  return previous;
}

TextMetrics RecordingDC::textMetrics() const {
  const int height = font_.height == 0 ? kHeadlessDefaultCharHeight : std::abs(font_.height);
  return {height, (height + 1) / 2};
}

Color RecordingDC::setTextColor(Color color) {
  const Color previous = std::exchange(color_, color);
  record(DrawCall::Op::SetTextColor);
  return previous;
}

void RecordingDC::drawCenteredText(const Rect& rect, const std::string& text) {
  DrawCall& call = record(DrawCall::Op::DrawCenteredText);
  call.rect = rect;
  call.text = text;
}

Pen RecordingDC::selectPen(const Pen& pen) { return std::exchange(pen_, pen); }

Brush RecordingDC::selectBrush(Brush brush) { return std::exchange(brush_, brush); }

RasterMode RecordingDC::setRasterMode(RasterMode mode) { return std::exchange(mode_, mode); }

TextPlacement RecordingDC::setTextAlign(TextPlacement align) {
  return std::exchange(align_, align);
}

void RecordingDC::lineTo(int x, int y) {
  record(DrawCall::Op::Line).points = {position_, {x, y}};
  position_ = {x, y};
}

void RecordingDC::ellipse(const Rect& box) { record(DrawCall::Op::Ellipse).rect = box; }

void RecordingDC::polygon(const std::vector<Point>& points) {
  record(DrawCall::Op::Polygon).points = points;
}

void RecordingDC::textOut(int x, int y, const std::string& text) {
  DrawCall& call = record(DrawCall::Op::TextOut);
  call.points = {{x, y}};
  call.text = text;
}

}  // namespace tarvelin::platform
