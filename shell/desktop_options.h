// The desktop program's own command-line options, --help and --version,
// answered before the toolkit starts so that they work without a display.
// Every other argument is the toolkit's (Qt's -platform NAME, say).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvelin {

// The text that -h, --help or --version among `args` (without the program
// name) asks for, the first of them that comes; nothing when the program
// starts as usual.
std::optional<std::string> desktopOptionText(const std::vector<std::string>& args);

}  // namespace tarvelin
