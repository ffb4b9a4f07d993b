#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

#include "platform/qt/qt_peer.h"

namespace tarvelin::platform {

QFont dialogFont() {
  // Fixed, rather than the desktop theme's, so that templates come out at the
  // same size everywhere (fonts-dejavu-core provides it).
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(9);
  return font;
}

BaseUnits baseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The average width of a letter, rounded.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QIcon iconOf(const Window& window) {
  const Image* icon = window.GetWindowClass().icon;
  if (icon == nullptr || icon->pixels.empty()) return {};
  const QImage image(reinterpret_cast<const uchar*>(icon->pixels.data()), icon->width, icon->height,
                     icon->width * 4, QImage::Format_ARGB32);
  // The image only borrows the pixels; the icon keeps a copy.
  return QIcon(QPixmap::fromImage(image.copy()));
}

namespace {
constexpr char kDisabledByProgram[] = "tarvelinDisabled";
}  // namespace

void setWindowEnabled(QWidget* widget, bool enabled) {
  widget->setProperty(kDisabledByProgram, !enabled);
  widget->setEnabled(enabled);
  if (enabled) return;
  // A window may be enabled under a disabled parent; a control may not.
  for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() && !child->property(kDisabledByProgram).toBool()) {
      child->setEnabled(true);
    }
  }
}

}  // namespace tarvelin::platform
