#include "graphics/message_host.h"

namespace tarvelin {
namespace {

platform::BoxIcon boxIcon(Icon icon) {
  switch (icon) {
    case Icon::Stop:
      return platform::BoxIcon::Stop;
    case Icon::Question:
      return platform::BoxIcon::Question;
    case Icon::None:
      break;
  }
  return platform::BoxIcon::None;
}

platform::BoxButtons boxButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::OkCancel:
      return platform::BoxButtons::OkCancel;
    case Buttons::YesNo:
      return platform::BoxButtons::YesNo;
    case Buttons::Ok:
      break;
  }
  return platform::BoxButtons::Ok;
}

Answer answerOf(platform::BoxAnswer answer) {
  switch (answer) {
    case platform::BoxAnswer::Cancel:
      return Answer::Cancel;
    case platform::BoxAnswer::Yes:
      return Answer::Yes;
    case platform::BoxAnswer::No:
      return Answer::No;
    case platform::BoxAnswer::Ok:
      break;
  }
  return Answer::Ok;
}

}  // namespace

Answer showMessageFrom(platform::Window& window, const Message& message) {
  const platform::MessageBox box{message.text, message.caption, boxIcon(message.icon),
                                 boxButtons(message.buttons), message.detail};
  platform::Window* owner = message.owner == Owner::MainWindow ? &window : nullptr;
  return answerOf(window.backend().messageBox(owner, box));
}

Answer WindowMessages::showMessage(const Message& message) {
  return showMessageFrom(window_, message);
}

}  // namespace tarvelin
