// The program's own pictures (platform::Image) as PNG files, through Qt
// Gui's image writer: no application object and no display needed. This
// header is free of Qt.
#pragma once

#include <string>

#include "platform/geometry.h"

namespace tarvelin::platform {

// Writes `image` (ARGB pixels, alpha not premultiplied) to `path` as a PNG
// file. False, with the reason in `problem`, when it cannot.
bool writePng(const Image& image, const std::string& path, std::string& problem);

}  // namespace tarvelin::platform
