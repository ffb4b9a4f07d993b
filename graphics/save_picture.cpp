#include "graphics/save_picture.h"

#include <vector>

#include "engine/core/run_host.h"
#include "engine/io/file_names.h"
#include "graphics/save_command.h"

namespace tarvelin {
namespace {

constexpr const char* kItemText = "Save Picture…";
constexpr const char* kDialogTitle = "Save Picture";
constexpr const char* kCannotSave = "Cannot save the picture %s\n%s";
const std::vector<std::string> kFilters = {"PNG image (*.png)", "SVG image (*.svg)",
                                           "PDF document (*.pdf)"};

// The window's own Paint, once more, into a file of its client area's size.
void writePicture(platform::Window& window, const std::string& path) {
  const platform::Rect client = window.GetClientRect();
  const platform::PictureFile file{path, platform::pictureKindFor(path), client.width(),
                                   client.height(), window.Title()};
  std::string reason;
  if (!window.backend().writePicture(
          file, [&window](platform::DC& dc) { window.Paint(dc); }, reason)) {
    window.MessageBox(format(kCannotSave, path.c_str(), reason.c_str()), kProgramCaption,
                      platform::BoxIcon::Stop, platform::BoxButtons::Ok);
  }
}

}  // namespace

platform::MenuItem savePictureItem() {
  return {kItemText, kSavePictureCommand, platform::keyText(kSavePictureKey)};
}

std::string pictureName(const std::string& msffile, const std::string& tag) {
  std::string name = msffile.empty() ? std::string("graph.png") : ChangeExt(msffile, "png");
  if (!tag.empty()) name.insert(name.size() - 4, "-" + tag);
  return name;
}

void savePicture(platform::Window& window, const RunState& st, const std::string& suggested) {
  runSaveCommand(window, st, {kDialogTitle, suggested, kFilters},
                 [&window](const std::string& path, RunHost&) { writePicture(window, path); });
}

}  // namespace tarvelin
