// The application object: it makes the main dialog at start-up; the program
// ends when the main dialog closes. The run state lives as long as the
// program and belongs to whoever constructs the application.
#pragma once

#include "engine/core/run_state.h"
#include "platform/application.h"

namespace tarvelin {

class AppName : public platform::Application {
 public:
  AppName(platform::Backend& backend, RunState& st);

 protected:
  void InitMainWindow() override;

 private:
  RunState& st_;
};

}  // namespace tarvelin
