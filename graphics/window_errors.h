// The engine's messages shown over one result window: a RunHost whose boxes
// are error boxes owned by that window, for the commands of the result
// windows that call the engine after the run (checking and writing files).
#pragma once

#include "platform/window.h"
#include "run_host.h"

namespace tarvelin {

class WindowErrors : public RunHost {
 public:
  explicit WindowErrors(platform::Window& window) : window_(window) {}
  // A stop box with an OK button, owned by the window, whatever the message
  // asked for: these commands ask no questions.
  Answer showMessage(const Message& message) override;
  // There is no run to ask for: always false.
  bool askStartStop(long columns, long& start, long& stop, long& window) override;

 private:
  platform::Window& window_;
};

}  // namespace tarvelin
