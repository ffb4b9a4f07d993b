// What a save-file dialog asks: its caption, the file it proposes and the
// filters it lists. The dialog returns the path the user chose; whether a
// file of that name may be replaced is the dialog's question.
#pragma once

#include <string>
#include <vector>

namespace tarvelin::platform {

struct SaveFileRequest {
  std::string title;
  // The file proposed: a name (in the working folder) or a path.
  std::string suggested;
  // As a file dialog names them, "PNG image (*.png)"; the first is selected.
  std::vector<std::string> filters;
  friend bool operator==(const SaveFileRequest&, const SaveFileRequest&) = default;
};

}  // namespace tarvelin::platform
