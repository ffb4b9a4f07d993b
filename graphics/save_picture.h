// "Save Picture…", the command of the graph and zoom windows that keeps what
// the window shows: its own Paint draws once more into a PNG, SVG or PDF file
// of the window's size, the format named by the file's extension (PNG for a
// name without a known one).
#pragma once

#include <string>

#include "engine/core/run_state.h"
#include "platform/window.h"

namespace tarvelin {

// The command's number in the window's command table, its key and its item
// of the context menu.
inline constexpr int kSavePictureCommand = 1;
inline constexpr platform::KeyChord kSavePictureKey{'S', platform::kKeyCtrl};
platform::MenuItem savePictureItem();

// The file the dialog proposes: beside the alignment and named after it,
// with "-" and `tag` added when there is a tag ("globins-zoom.png").
std::string pictureName(const std::string& msffile, const std::string& tag);

// Asks for a file, proposing `suggested`, and writes the picture of
// `window`. A file the run reads or writes is refused, and a picture that
// cannot be written says why; both with a message box, the earlier file
// left as it was.
void savePicture(platform::Window& window, const RunState& st, const std::string& suggested);

}  // namespace tarvelin
