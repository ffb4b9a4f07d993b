// The progress window (CalcWindow): while a run works, the main dialog takes
// no input, and this small bordered popup is the sign of life and the way
// out. Each repaint shows "WORKING" in large bold letters, in the next colour
// of the cycle red, green, blue; under it the step that runs and how far it
// is, and a Cancel button (a click on it, or Escape), which asks the run to
// stop.
#pragma once

#include <string>

#include "platform/window.h"

namespace tarvelin {

class CalcWindow : public platform::Window {
 public:
  CalcWindow(platform::Window* parent, std::string title);

  void Paint(platform::DC& dc) override;
  void WMLButtonDown(platform::Point at) override;

  // The step and how far it is, shown from the next paint on.
  void setProgress(std::string text) { progress_ = std::move(text); }
  const std::string& progressText() const { return progress_; }
  // Whether the user has pressed Cancel.
  bool cancelled() const { return cancelled_; }
  // The Cancel button's rectangle in a client area of `client`.
  static platform::Rect cancelButton(platform::Rect client);

  // The colour of the next paint: 0 red, 1 green, 2 blue.
  int cycle = 0;

 private:
  std::string progress_;
  bool cancelled_ = false;
};

// The progress line for `step` having done `done` of `total`: the step's
// text, and the share done in whole percent when the step counts more than
// one unit ("Computing base probabilities: 40%").
std::string progressLine(const char* step, long done, long total);

}  // namespace tarvelin
