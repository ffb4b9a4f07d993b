#include "platform/qt/qt_image_file.h"

#include <QImage>
#include <QImageWriter>

namespace tarvelin::platform {

bool writePng(const Image& image, const std::string& path, std::string& problem) {
  const QImage picture(reinterpret_cast<const uchar*>(image.pixels.data()), image.width,
                       image.height, image.width * 4, QImage::Format_ARGB32);
  QImageWriter writer(QString::fromStdString(path), "png");
  if (writer.write(picture)) return true;
  problem = "cannot write " + path + ": " + writer.errorString().toStdString();
  return false;
}

}  // namespace tarvelin::platform
