#include "shell/rename_dialog.h"

#include <cstdio>
#include <limits>

#include "engine/core/run_host.h"
#include "engine/io/input_files.h"
#include "resources/control_ids.h"

namespace tarvelin {
namespace {

constexpr const char* kExists = "A file of this name already exists";
constexpr const char* kCannotCreate = "Unable to create a file of this name";

}  // namespace

RenameDialog::RenameDialog(platform::Window* parent, const platform::DialogTemplate& dialog,
                           std::string& s)
    : Dialog(parent, dialog), b(s) {}

void RenameDialog::SetupWindow() { SetControlText(kRenameEdit, b); }

bool RenameDialog::CanClose() {
  // Paths of any length: the whole text counts.
  b = GetControlText(kRenameEdit, std::numeric_limits<std::size_t>::max());
  if (inputExists(b)) {
    // The run asks again before it overwrites the file.
    return MessageBox(kExists, kProgramCaption, platform::BoxIcon::Stop,
                      platform::BoxButtons::OkCancel) == platform::BoxAnswer::Ok;
  }
  std::FILE* created = std::fopen(b.c_str(), "w");
  if (created == nullptr) {
    MessageBox(kCannotCreate, kProgramCaption, platform::BoxIcon::Stop, platform::BoxButtons::Ok);
    return false;
  }
  // The name is usable; the file itself belongs to the run.
  std::fclose(created);
  std::remove(b.c_str());
  return true;
}

}  // namespace tarvelin
