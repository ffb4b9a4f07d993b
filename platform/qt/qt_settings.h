// The settings of the desktop program on Qt: a QSettings file. This header
// is free of Qt, so that the program's entry point needs no Qt header.
#pragma once

#include <memory>
#include <string>

#include "platform/settings.h"

namespace tarvelin::platform {

// The user's settings file (~/.config/tarvelin/tarvelin.conf, or under
// XDG_CONFIG_HOME), or the INI file `path` when one is given. Values are
// written through at once; a file that cannot be read or written leaves the
// settings empty, never the program stopped.
std::unique_ptr<Settings> createQtSettings(const std::string& path = {});

}  // namespace tarvelin::platform
