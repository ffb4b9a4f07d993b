#include "platform/qt/qt_painter_dc.h"

#include <QFontMetrics>
#include <utility>

#include "platform/qt/qt_font.h"

namespace tarvelin::platform {
namespace {

QColor toQColor(Color color) { return QColor(color.red, color.green, color.blue); }

// True when the four corners trace an axis-parallel rectangle.
bool isRectangle(const std::vector<Point>& p) {
  if (p.size() != 4) return false;
  const bool down_first =
      p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  const bool across_first =
      p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  return down_first || across_first;
}

}  // namespace

QtPainterDC::QtPainterDC(QPainter& painter, QPaintDevice& device, Rect client,
                         std::function<void()> before_draw)
    : painter_(painter), device_(device), client_(client), before_draw_(std::move(before_draw)) {
  if (painter_.isActive()) applyState();
}

void QtPainterDC::applyState() {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setFont(toQFont(font_));
  painter_.setBackgroundMode(Qt::TransparentMode);
  // Nothing lands outside the drawable area: a report line wider than the
  // printable width is cut at its edge.
  painter_.setClipRect(QRect(client_.left, client_.top, client_.width(), client_.height()));
}

void QtPainterDC::setClip(const std::optional<Rect>& rect) {
  const QRect client(client_.left, client_.top, client_.width(), client_.height());
  if (!painter_.isActive()) return;
  painter_.setClipRect(
      rect ? client.intersected(QRect(rect->left, rect->top, rect->width(), rect->height()))
           : client);
}

DeviceCaps QtPainterDC::deviceCaps() const {
  return {device_.width(), device_.height(), device_.logicalDpiY()};
}

LogFont QtPainterDC::selectFont(const LogFont& font) {
  LogFont previous = font_;
  font_ = font;
  if (painter_.isActive()) painter_.setFont(toQFont(font_));
  return previous;
}

TextMetrics QtPainterDC::textMetrics() const {
  const QFontMetrics metrics(toQFont(font_), &device_);
  return {metrics.height(), metrics.averageCharWidth()};
}

Color QtPainterDC::setTextColor(Color color) { return std::exchange(color_, color); }

Pen QtPainterDC::selectPen(const Pen& pen) { return std::exchange(pen_, pen); }

Brush QtPainterDC::selectBrush(Brush brush) { return std::exchange(brush_, brush); }

RasterMode QtPainterDC::setRasterMode(RasterMode mode) { return std::exchange(mode_, mode); }

TextPlacement QtPainterDC::setTextAlign(TextPlacement align) {
  return std::exchange(align_, align);
}

void QtPainterDC::prepareShapes() {
  if (before_draw_) before_draw_();
  QPen pen(toQColor(pen_.color));
  pen.setStyle(pen_.style == PenStyle::Dash ? Qt::DashLine : Qt::SolidLine);
  // A cosmetic pen keeps its width in device pixels whatever the transform;
  // the inverting outline must be exactly one pixel wide to undo itself.
  pen.setCosmetic(true);
  pen.setWidth(mode_ == RasterMode::Invert ? 1 : std::max(1, pen_.width));
  pen.setCapStyle(Qt::FlatCap);
  painter_.setPen(pen);
  switch (brush_) {
    case Brush::White:
      painter_.setBrush(Qt::white);
      break;
    case Brush::Black:
      painter_.setBrush(Qt::black);
      break;
    case Brush::Hollow:
      painter_.setBrush(Qt::NoBrush);
      break;
  }
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setCompositionMode(mode_ == RasterMode::Invert ? QPainter::RasterOp_NotDestination
                                                          : QPainter::CompositionMode_SourceOver);
}

void QtPainterDC::prepareText() {
  if (before_draw_) before_draw_();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.setPen(toQColor(color_));
  painter_.setFont(toQFont(font_));
}

void QtPainterDC::lineTo(int x, int y) {
  prepareShapes();
  painter_.drawLine(position_.x, position_.y, x, y);
  position_ = {x, y};
}

void QtPainterDC::ellipse(const Rect& box) {
  prepareShapes();
  // With a 1-pixel pen Qt covers width + 1 pixels; the box excludes its
  // right and bottom edges.
  painter_.drawEllipse(QRect(box.left, box.top, box.width() - 1, box.height() - 1));
}

void QtPainterDC::polygon(const std::vector<Point>& points) {
  prepareShapes();
  if (isRectangle(points)) {
    // A closed polyline would invert its corner pixels twice; a rectangle
    // covers each pixel of the outline once.
    const int left = points[0].x;
    const int top = points[0].y;
    const int right = points[2].x;
    const int bottom = points[2].y;
    painter_.drawRect(QRect(left, top, right - left, bottom - top).normalized());
    return;
  }
  QPolygon polygon;
  for (const Point& p : points) polygon << QPoint(p.x, p.y);
  painter_.drawPolygon(polygon);
}

void QtPainterDC::textOut(int x, int y, const std::string& text) {
  prepareText();
  const QString line = QString::fromStdString(text);
  const QFontMetrics metrics(painter_.font(), &device_);
  int left = x;
  if (align_.horizontal == HAlign::Center) left = x - metrics.horizontalAdvance(line) / 2;
  if (align_.horizontal == HAlign::Right) left = x - metrics.horizontalAdvance(line);
  const int baseline =
      align_.vertical == VAlign::Top ? y + metrics.ascent() : y - metrics.descent();
  painter_.drawText(QPoint(left, baseline), line);
}

void QtPainterDC::drawCenteredText(const Rect& rect, const std::string& text) {
  prepareText();
  painter_.drawText(QRect(rect.left, rect.top, rect.width(), rect.height()),
                    Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text));
}

}  // namespace tarvelin::platform
