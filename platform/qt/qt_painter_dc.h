// The Qt backend's device context: the program's drawing calls on a
// QPainter, for a window's backing image, a printer page and the files of
// the batch front end alike. Antialiasing stays off, so pixels come out
// where the program puts them and an inverted outline drawn twice restores
// the picture exactly.
#pragma once

#include <QPaintDevice>
#include <QPainter>
#include <functional>

#include "platform/dc.h"

namespace tarvelin::platform {

class QtPainterDC : public DC {
 public:
  // Draws with `painter` on `device` (the painter may begin later, as a
  // print job's does). `before_draw` runs before every drawing call: a
  // printer starts its next page there, once there is something to put on it.
  QtPainterDC(QPainter& painter, QPaintDevice& device, Rect client,
              std::function<void()> before_draw = {});

  // Sets the painter up for the current state; after QPainter::begin.
  void applyState();

  Rect clientRect() const override { return client_; }
  DeviceCaps deviceCaps() const override;
  LogFont selectFont(const LogFont& font) override;
  TextMetrics textMetrics() const override;
  Color setTextColor(Color color) override;
  void drawCenteredText(const Rect& rect, const std::string& text) override;
  Pen selectPen(const Pen& pen) override;
  Brush selectBrush(Brush brush) override;
  RasterMode setRasterMode(RasterMode mode) override;
  TextPlacement setTextAlign(TextPlacement align) override;
  void setClip(const std::optional<Rect>& rect) override;
  void moveTo(int x, int y) override { position_ = {x, y}; }
  void lineTo(int x, int y) override;
  void ellipse(const Rect& box) override;
  void polygon(const std::vector<Point>& points) override;
  void textOut(int x, int y, const std::string& text) override;

 private:
  void prepareShapes();
  void prepareText();

  QPainter& painter_;
  QPaintDevice& device_;
  Rect client_;
  std::function<void()> before_draw_;
  LogFont font_;
  Color color_ = kBlack;
  Pen pen_;
  Brush brush_ = Brush::White;
  RasterMode mode_ = RasterMode::Copy;
  TextPlacement align_;
  Point position_;
};

}  // namespace tarvelin::platform
