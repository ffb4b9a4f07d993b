#include "shell/app_name.h"

#include "shell/app_dialog.h"

namespace tarvelin {

AppName::AppName(platform::Backend& backend, RunState& st)
    : Application(backend, "Tarvelin"), st_(st) {}

void AppName::InitMainWindow() { setMainWindow(std::make_unique<AppDialog>(backend(), st_)); }

}  // namespace tarvelin
