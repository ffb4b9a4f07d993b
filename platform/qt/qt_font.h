// The nearest Qt font to one of the program's logical fonts, for every
// device the Qt backend draws on: windows, printers and files.
#pragma once

#include <QFont>

#include "platform/logical_font.h"

namespace tarvelin::platform {

QFont toQFont(const LogFont& font);

}  // namespace tarvelin::platform
