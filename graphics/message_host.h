// Engine messages shown as the platform's message boxes: the translation of
// a Message into a box and of the button pressed back into an Answer, and a
// small host for the dialogs and the result windows that only show messages
// through the engine's rules (checking and writing files after the run).
#pragma once

#include "engine/core/run_host.h"
#include "platform/window.h"

namespace tarvelin {

// Shows `message` owned by `window`, or by nobody when the message says so.
Answer showMessageFrom(platform::Window& window, const Message& message);

// A RunHost that shows messages owned by one window and asks nothing.
class WindowMessages : public RunHost {
 public:
  explicit WindowMessages(platform::Window& window) : window_(window) {}
  Answer showMessage(const Message& message) override;
  bool askStartStop(long, long&, long&, long&) override { return false; }

 private:
  platform::Window& window_;
};

}  // namespace tarvelin
