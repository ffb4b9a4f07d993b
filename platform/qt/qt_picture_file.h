// Pictures drawn into PNG, SVG and PDF files by the Qt backend, on Qt Gui
// and Qt Svg alone. This header is free of Qt.
#pragma once

#include <functional>
#include <string>

#include "platform/dc.h"
#include "platform/picture_file.h"

namespace tarvelin::platform {

// Backend::writePicture for Qt; needs a running application object (Qt
// draws text only with one).
bool writeQtPicture(const PictureFile& file, const std::function<void(DC&)>& draw,
                    std::string& reason);

}  // namespace tarvelin::platform
