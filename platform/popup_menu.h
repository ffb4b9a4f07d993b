// A popup menu: the items a window shows where the user clicked with the
// right mouse button (its context menu) or wherever it asks. Choosing an item
// runs the window's command of that item's id.
#pragma once

#include <string>

namespace tarvelin::platform {

struct MenuItem {
  std::string text;           // an "&" marks the mnemonic, as in a control's text
  int id = 0;                 // the window's command the item runs
  std::string shortcut = {};  // the key shown beside the text ("Ctrl+S"), or none
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

}  // namespace tarvelin::platform
