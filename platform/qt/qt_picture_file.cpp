// A picture has the window's size in pixels and its fonts, whatever the
// format: PNG pixels are the window's pixels, and SVG and PDF take 96 of
// them to the inch, as Qt counts a screen's. The file goes through a
// QSaveFile, which writes beside the target and renames on commit: unlike a
// writer given only a file name, it also reports a write that failed (a
// full disk), and a failed picture leaves the target as it was.
#include "platform/qt/qt_picture_file.h"

#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "platform/qt/qt_painter_dc.h"

namespace tarvelin::platform {
namespace {

constexpr int kPicturePixelsPerInch = 96;

constexpr const char* kNoArea = "the window has no area to draw";
constexpr const char* kCannotDraw = "the picture cannot be drawn";

// Draws onto `device` with the program's own device context, on a white
// ground over the whole picture.
bool paint(QPaintDevice& device, const PictureFile& file, const std::function<void(DC&)>& draw) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.fillRect(QRect(0, 0, file.width, file.height), Qt::white);
  QtPainterDC dc(painter, device, {0, 0, file.width, file.height});
  draw(dc);
  return painter.end();
}

// Each writes the picture into `out`; false, with the reason, when it cannot.
bool writePng(QSaveFile& out, const PictureFile& file, const std::function<void(DC&)>& draw,
              std::string& reason) {
  QImage image(file.width, file.height, QImage::Format_RGB32);
  if (!paint(image, file, draw)) {
    reason = kCannotDraw;
    return false;
  }
  QImageWriter writer(&out, "png");
  if (!writer.write(image)) {
    reason = writer.errorString().toStdString();
    return false;
  }
  return true;
}

bool writeSvg(QSaveFile& out, const PictureFile& file, const std::function<void(DC&)>& draw,
              std::string& reason) {
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(QSize(file.width, file.height));
  svg.setViewBox(QRect(0, 0, file.width, file.height));
  svg.setResolution(kPicturePixelsPerInch);
  svg.setTitle(QString::fromStdString(file.title));
  if (!paint(svg, file, draw)) {
    reason = kCannotDraw;
    return false;
  }
  return true;
}

bool writePdf(QSaveFile& out, const PictureFile& file, const std::function<void(DC&)>& draw,
              std::string& reason) {
  QPdfWriter pdf(&out);
  pdf.setResolution(kPicturePixelsPerInch);
  pdf.setTitle(QString::fromStdString(file.title));
  pdf.setCreator(QStringLiteral("Tarvelin"));
  const QSizeF inches(static_cast<double>(file.width) / kPicturePixelsPerInch,
                      static_cast<double>(file.height) / kPicturePixelsPerInch);
  pdf.setPageLayout(
      QPageLayout(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  if (!paint(pdf, file, draw)) {
    reason = kCannotDraw;
    return false;
  }
  return true;
}

}  // namespace

bool writeQtPicture(const PictureFile& file, const std::function<void(DC&)>& draw,
                    std::string& reason) {
  if (file.width <= 0 || file.height <= 0) {
    reason = kNoArea;
    return false;
  }
  QSaveFile out(QString::fromStdString(file.path));
  if (!out.open(QIODevice::WriteOnly)) {
    reason = out.errorString().toStdString();
    return false;
  }
  bool drawn = false;
  switch (file.kind) {
    case PictureKind::Png:
      drawn = writePng(out, file, draw, reason);
      break;
    case PictureKind::Svg:
      drawn = writeSvg(out, file, draw, reason);
      break;
    case PictureKind::Pdf:
      drawn = writePdf(out, file, draw, reason);
      break;
  }
  if (!drawn) {
    out.cancelWriting();
    return false;
  }
  if (!out.commit()) {
    reason = out.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace tarvelin::platform
