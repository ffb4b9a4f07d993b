// Message boxes: a text, a caption, an icon and a set of buttons, shown
// modally; the answer is the button pressed.
#pragma once

#include <string>

namespace tarvelin::platform {

enum class BoxIcon { None, Stop, Question };
enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

struct MessageBox {
  std::string text;
  std::string caption;
  BoxIcon icon = BoxIcon::None;
  BoxButtons buttons = BoxButtons::Ok;
  // Shown apart from the text, as the box's detail: where and why.
  std::string detail = {};
  friend bool operator==(const MessageBox&, const MessageBox&) = default;
};

// The answer of a box closed without pressing a button (Escape, the close
// box): Cancel or No where the box offers it, otherwise OK.
BoxAnswer dismissAnswer(BoxButtons buttons);

}  // namespace tarvelin::platform
