// The desktop program's own command-line options, --help and --version,
// answered before the toolkit starts so that they work without a display,
// and the files it opens with. Every other option is the toolkit's (Qt's
// -platform NAME, say).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvelin {

// The text that -h, --help or --version among `args` (without the program
// name) asks for, the first of them that comes; nothing when the program
// starts as usual.
std::optional<std::string> desktopOptionText(const std::vector<std::string>& args);

// The files to open with, from the arguments Qt has left (without the
// program name): those that are no option, the alignment first, then the
// codon table. More than two is a usage error, said in `error`.
std::vector<std::string> desktopFiles(const std::vector<std::string>& args, std::string& error);

}  // namespace tarvelin
