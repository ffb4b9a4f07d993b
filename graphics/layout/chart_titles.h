// The texts around a chart and where they go: the graph's title, "Base Count"
// under the x axis and "Probability" standing letter by letter left of the
// y axis, on screen and on the printed page.
#pragma once

#include <string>
#include <vector>

#include "graphics/layout/chart_scale.h"
#include "graphics/layout/pixel_geometry.h"

namespace tarvelin {

inline constexpr char kXAxisTitle[] = "Base Count";
inline constexpr char kYAxisTitle[] = "Probability";

// The graph window's caption and the printed graph's title line.
std::string graphTitle(const std::string& msffile);

// The printed title, centred and top-aligned on the top edge of the page.
PlacedText graphPageTitle(const std::string& msffile, int page_width);

struct AxisTitles {
  PlacedText x_title;
  std::vector<PlacedText> y_title;  // one letter each, top to bottom
  friend bool operator==(const AxisTitles&, const AxisTitles&) = default;
};

// The top of the vertical label, centred in the height above the x axis:
// (y0 - 11 lines) / 2, rounded toward zero. Negative when the label is
// taller than that height; it then starts above the drawing area.
int yTitleTop(int y0, int char_height);

// On screen: "Base Count" centred on the bottom edge of the client area
// (centred, bottom-aligned); the letters of "Probability" from the left
// edge (left, top-aligned).
AxisTitles screenAxisTitles(const ChartScale& scale, int width, int height, int char_height);

// On paper: "Base Count" one and a half lines below the top of the x tick
// labels (centred, top-aligned); the letters of "Probability" ending seven
// average character widths left of the y tick labels' right edge (right,
// bottom-aligned).
AxisTitles pageAxisTitles(const ChartScale& scale, int page_width, int char_height,
                          int ave_char_width);

}  // namespace tarvelin
