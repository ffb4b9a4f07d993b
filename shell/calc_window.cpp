#include "shell/calc_window.h"

#include "engine/core/run_host.h"

namespace tarvelin {
namespace {

constexpr platform::Color kCycleColours[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
constexpr platform::Color kBlack = {0, 0, 0};
constexpr int kWorkingHeight = 64;  // the band of "WORKING" at the top
constexpr int kLineHeight = 24;     // the progress line under it
constexpr int kCancelCommand = 1;

platform::LogFont workingFont() {
  platform::LogFont font;
  font.height = 30;
  font.weight = platform::kWeightBold;
  font.charSet = platform::kAnsiCharset;
  font.pitchAndFamily = platform::kVariablePitch | platform::kFamilyRoman;
  return font;
}

}  // namespace

std::string progressLine(const char* step, long done, long total) {
  if (total <= 1) return step;
  return format("%s: %ld%%", step, done * 100 / total);
}

CalcWindow::CalcWindow(platform::Window* parent, std::string title)
    : Window(parent, std::move(title)) {
  Attr.x = 200;
  Attr.y = 100;
  Attr.w = 300;
  Attr.h = 150;
  Attr.style |= platform::kStylePopup | platform::kStyleBorder;
  bindCommand(kCancelCommand, [this] { cancelled_ = true; });
  bindKey({platform::kKeyEscape, 0}, kCancelCommand);
}

platform::Rect CalcWindow::cancelButton(platform::Rect client) {
  const int middle = client.width() / 2;
  const int top = kWorkingHeight + kLineHeight + 6;
  return {middle - 45, top, middle + 45, std::min(client.bottom - 4, top + 28)};
}

void CalcWindow::Paint(platform::DC& dc) {
  const platform::Rect client = dc.clientRect();
  const platform::Color colour = kCycleColours[cycle];
  cycle = (cycle + 1) % 3;
  const platform::LogFont previous = dc.selectFont(workingFont());
  dc.setTextColor(colour);
  dc.drawCenteredText({0, 0, client.right, kWorkingHeight}, "WORKING");
  dc.selectFont(previous);
  dc.setTextColor(kBlack);
  dc.drawCenteredText({0, kWorkingHeight, client.right, kWorkingHeight + kLineHeight}, progress_);
  const platform::Rect button = cancelButton(client);
  dc.polygon({{button.left, button.top},
              {button.right - 1, button.top},
              {button.right - 1, button.bottom - 1},
              {button.left, button.bottom - 1}});
  dc.drawCenteredText(button, cancelled_ ? "Cancelling" : "Cancel");
}

void CalcWindow::WMLButtonDown(platform::Point at) {
  const platform::Rect button = cancelButton(GetClientRect());
  if (at.x >= button.left && at.x < button.right && at.y >= button.top && at.y < button.bottom) {
    runCommand(kCancelCommand);
  }
}

}  // namespace tarvelin
