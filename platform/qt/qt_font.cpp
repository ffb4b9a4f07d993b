#include "platform/qt/qt_font.h"

#include <QFontMetrics>
#include <algorithm>

namespace tarvelin::platform {

QFont toQFont(const LogFont& lf) {
  QFont font;
  const int pitch = lf.pitchAndFamily & 0x03;
  const int family = lf.pitchAndFamily & 0xF0;
  if (pitch == kFixedPitch || family == kFamilyModern) {
    // Asked for as monospace: a family name alone may resolve to a
    // proportional face.
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
  } else if (family == kFamilyRoman) {
    font.setFamily(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
  } else {
    font.setFamily(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
  }
  if (!lf.faceName.empty()) font.setFamily(QString::fromStdString(lf.faceName));

  if (lf.height < 0) {
    font.setPixelSize(-lf.height);
  } else if (lf.height > 0) {
    // A positive height is the whole cell: scale the em size to fit it.
    font.setPixelSize(lf.height);
    const int cell = QFontMetrics(font).height();
    if (cell > 0) font.setPixelSize(std::max(1, lf.height * lf.height / cell));
  }
  if (lf.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight, 100, 900)));
  font.setItalic(lf.italic);
  font.setUnderline(lf.underline);
  font.setStrikeOut(lf.strikeOut);
  return font;
}

}  // namespace tarvelin::platform
