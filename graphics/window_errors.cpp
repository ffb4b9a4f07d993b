#include "window_errors.h"

namespace tarvelin {

Answer WindowErrors::showMessage(const Message& message) {
  window_.backend().messageBox(&window_, {message.text, message.caption, platform::BoxIcon::Stop,
                                          platform::BoxButtons::Ok, message.detail});
  return Answer::Ok;
}

bool WindowErrors::askStartStop(long, long&, long&, long&) { return false; }

}  // namespace tarvelin
