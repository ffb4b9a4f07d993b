// The icon theme's files that the build draws: one PNG per size, each the
// window icon's picture drawn at that size, the 48-pixel one the window
// icon itself, pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <string>

#include "resources/the_icon.h"

namespace tarvelin::resources {
namespace {

QImage iconFile(int size) {
  const std::string path = std::string(TARVELIN_ICON_DIR) + "/" + std::to_string(size) + "x" +
                           std::to_string(size) + "/apps/tarvelin.png";
  return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
}

// The first pixel that differs, as "x,y file vs drawn"; empty when none does.
std::string firstDifference(const QImage& file, const platform::Image& drawn) {
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      const QRgb want = drawn.pixels[static_cast<std::size_t>(y * drawn.width + x)];
      if (file.pixel(x, y) != want) {
        return std::to_string(x) + "," + std::to_string(y) + ": " +
               std::to_string(file.pixel(x, y)) + " vs " + std::to_string(want);
      }
    }
  }
  return {};
}

TEST(IconFiles, EverySizeIsTheIconsPictureDrawnAtThatSize) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QImage file = iconFile(size);
    ASSERT_FALSE(file.isNull());
    ASSERT_EQ(file.width(), size);
    ASSERT_EQ(file.height(), size);
    EXPECT_EQ(firstDifference(file, drawTheIcon(size)), "");
    // The picture fills the square at every size: the tile's rounded
    // corner is left clear, its middle is opaque.
    EXPECT_EQ(qAlpha(file.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(file.pixel(size / 2, size / 2)), 255);
    EXPECT_EQ(qAlpha(file.pixel(size - 1 - size / 8, size / 2)), 255);
  }
  EXPECT_EQ(firstDifference(iconFile(kIconSize), THE_ICON()), "");
}

}  // namespace
}  // namespace tarvelin::resources
