// The application object: it makes the main dialog at start-up; the program
// ends when the main dialog closes. The run state lives as long as the
// program and belongs to whoever constructs the application.
#pragma once

#include <string>
#include <vector>

#include "engine/core/run_state.h"
#include "platform/application.h"

namespace tarvelin {

class AppName : public platform::Application {
 public:
  // `files` are selected at the start: the alignment, then the codon table.
  AppName(platform::Backend& backend, RunState& st, std::vector<std::string> files = {});

 protected:
  void InitMainWindow() override;

 private:
  RunState& st_;
  std::vector<std::string> files_;
};

}  // namespace tarvelin
