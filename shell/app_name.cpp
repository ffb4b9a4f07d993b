#include "shell/app_name.h"

#include "shell/app_dialog.h"

namespace tarvelin {

AppName::AppName(platform::Backend& backend, RunState& st, std::vector<std::string> files)
    : Application(backend, "Tarvelin"), st_(st), files_(std::move(files)) {}

void AppName::InitMainWindow() {
  auto dialog = std::make_unique<AppDialog>(backend(), st_);
  dialog->openWith(files_);
  setMainWindow(std::move(dialog));
}

}  // namespace tarvelin
