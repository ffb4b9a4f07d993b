#include "platform/picture_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tarvelin::platform {

PictureKind pictureKindFor(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".svg") return PictureKind::Svg;
  if (extension == ".pdf") return PictureKind::Pdf;
  return PictureKind::Png;
}

}  // namespace tarvelin::platform
