#include "shell/desktop_options.h"

namespace tarvelin {
namespace {

constexpr const char* kHelp =
    "Usage: tarvelin [--help] [--version] [Qt options] [ALIGNMENT [CODONS]]\n"
    "\n"
    "Designs oligonucleotide probes from a protein alignment: the desktop program.\n"
    "Its main window chooses the alignment, the codon preference table and the\n"
    "weighting, runs the calculation, and shows and prints the results. ALIGNMENT\n"
    "and CODONS, when given, are selected at the start.\n"
    "\n"
    "Options:\n"
    "  -h,--help                   show this text\n"
    "  --version                   show the version\n"
    "\n"
    "Qt's own options, such as -platform NAME, are passed to Qt. Without a display,\n"
    "set QT_QPA_PLATFORM=offscreen, or use tarvelin-batch for runs without windows\n"
    "(tarvelin-batch --help lists its flags).\n"
    "\n"
    "Exit status: 0 when the program ends normally, 1 when it cannot start,\n"
    "2 on a usage error.\n";

}  // namespace

std::optional<std::string> desktopOptionText(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") return kHelp;
    if (arg == "--version") return std::string("tarvelin ") + TARVELIN_VERSION + "\n";
  }
  return std::nullopt;
}

std::vector<std::string> desktopFiles(const std::vector<std::string>& args, std::string& error) {
  std::vector<std::string> files;
  for (const std::string& arg : args) {
    if (!arg.empty() && arg[0] != '-') files.push_back(arg);
  }
  if (files.size() > 2) {
    error = "tarvelin: at most two files, ALIGNMENT and CODONS (tarvelin --help)";
    files.clear();
  }
  return files;
}

}  // namespace tarvelin
