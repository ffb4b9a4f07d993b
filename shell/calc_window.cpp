#include "shell/calc_window.h"

namespace tarvelin {
namespace {

constexpr platform::Color kCycleColours[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

platform::LogFont workingFont() {
  platform::LogFont font;
  font.height = 30;
  font.weight = platform::kWeightBold;
  font.charSet = platform::kAnsiCharset;
  font.pitchAndFamily = platform::kVariablePitch | platform::kFamilyRoman;
  return font;
}

}  // namespace

CalcWindow::CalcWindow(platform::Window* parent, std::string title)
    : Window(parent, std::move(title)) {
  Attr.x = 200;
  Attr.y = 100;
  Attr.w = 150;
  Attr.h = 100;
  Attr.style |= platform::kStylePopup | platform::kStyleBorder;
}

void CalcWindow::Paint(platform::DC& dc) {
  const platform::Color colour = kCycleColours[cycle];
  cycle = (cycle + 1) % 3;
  const platform::LogFont previous = dc.selectFont(workingFont());
  dc.setTextColor(colour);
  dc.drawCenteredText(dc.clientRect(), "WORKING");
  dc.selectFont(previous);
}

}  // namespace tarvelin
