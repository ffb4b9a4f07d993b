// tarvelin-icon-files DIR NAME SIZE...: the program's icon as the PNG files
// of the desktop's icon theme, DIR/SIZExSIZE/apps/NAME.png for each SIZE,
// drawn by the same code as the window icon. The build runs it.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/qt/qt_image_file.h"
#include "resources/the_icon.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: tarvelin-icon-files DIR NAME SIZE...\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::string name = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::string_view text = argv[i];
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size() || size <= 0) {
      std::fprintf(stderr, "tarvelin-icon-files: not a size: %s\n", argv[i]);
      return 2;
    }
    const std::string theme_size = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = dir / theme_size / "apps";
    std::filesystem::create_directories(folder);
    std::string problem;
    if (!tarvelin::platform::writePng(tarvelin::resources::drawTheIcon(size),
                                      (folder / (name + ".png")).string(), problem)) {
      std::fprintf(stderr, "tarvelin-icon-files: %s\n", problem.c_str());
      return 1;
    }
  }
  return 0;
}
