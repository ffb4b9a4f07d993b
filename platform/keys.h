// Keys as a window binds them to its commands: a letter or a digit with the
// modifiers held down, and the way a menu spells such a key ("Ctrl+S").
#pragma once

#include <compare>
#include <string>

namespace tarvelin::platform {

// Modifiers, as flags of KeyChord::modifiers.
inline constexpr unsigned kKeyCtrl = 1u << 0;
inline constexpr unsigned kKeyShift = 1u << 1;
inline constexpr unsigned kKeyAlt = 1u << 2;

struct KeyChord {
  char key = 0;            // 'A' to 'Z' (Shift is a modifier) or '0' to '9'
  unsigned modifiers = 0;  // exactly the modifiers held down
  friend auto operator<=>(const KeyChord&, const KeyChord&) = default;
};

// "Ctrl+Shift+S": the modifiers in the order Ctrl, Shift, Alt, then the key.
inline std::string keyText(KeyChord chord) {
  std::string text;
  if ((chord.modifiers & kKeyCtrl) != 0) text += "Ctrl+";
  if ((chord.modifiers & kKeyShift) != 0) text += "Shift+";
  if ((chord.modifiers & kKeyAlt) != 0) text += "Alt+";
  return text + chord.key;
}

}  // namespace tarvelin::platform
