// The batch front end's progress line on a terminal: one line on standard
// error, rewritten in place as the run goes ("Computing base probabilities:
// 40%"), and erased before any message and at the end, so that what stays
// on the screen is what a log would hold.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace tarvelin {

class ProgressLine {
 public:
  explicit ProgressLine(std::ostream& err) : err_(err) {}

  // Shows `text` in place of the line shown before; the same text again
  // writes nothing.
  void show(const std::string& text);
  // Erases the line, leaving the cursor at its start; nothing when no line
  // is shown.
  void clear();

 private:
  std::ostream& err_;
  std::string shown_;
};

}  // namespace tarvelin
