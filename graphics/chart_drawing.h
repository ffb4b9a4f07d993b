// Drawing a chart of window scores through a device context: the dots, the
// axes and their ticks and labels, laid out by chart_scale and chart_ticks,
// and the axis titles laid out by chart_titles. The graph window, the zoom
// window and the printed graph draw the chart with one routine, so the
// three cannot drift apart; they differ only in their titles.
#pragma once

#include <string>

#include "engine/core/run_state.h"
#include "graphics/layout/chart_scale.h"
#include "graphics/layout/chart_titles.h"
#include "graphics/layout/pixel_geometry.h"
#include "platform/dc.h"

namespace tarvelin {

inline constexpr platform::TextPlacement kCentreTop{platform::HAlign::Center,
                                                    platform::VAlign::Top};
inline constexpr platform::TextPlacement kCentreBottom{platform::HAlign::Center,
                                                       platform::VAlign::Bottom};
inline constexpr platform::TextPlacement kRightBottom{platform::HAlign::Right,
                                                      platform::VAlign::Bottom};
inline constexpr platform::TextPlacement kLeftTop{platform::HAlign::Left, platform::VAlign::Top};

// The alignments that the reference points of the axis titles stand for:
// "Base Count", then each letter of "Probability" (see chart_titles.h).
struct TitleAlignment {
  platform::TextPlacement x_title;
  platform::TextPlacement y_letters;
};
inline constexpr TitleAlignment kScreenTitleAlignment{kCentreBottom, kLeftTop};
inline constexpr TitleAlignment kPageTitleAlignment{kCentreTop, kRightBottom};

// A text at its reference point with `align`.
void drawPlaced(platform::DC& dc, const PlacedText& text, platform::TextPlacement align);

// The chart without titles, as the zoom window shows it: the filled 5-pixel
// dots of the windows the chart shows (with the black brush, the previous
// one selected again afterwards), the y axis, then the x axis, the x ticks
// with their labels centred below the marks, and the y ticks with their
// labels right- and bottom-aligned at the marks' left ends. Leaves the text
// alignment at right and bottom.
void drawChart(platform::DC& dc, const ChartScale& scale, const RunState& st);

// The same chart with its axis titles: "Base Count" between the x and the y
// ticks, the letters of "Probability" last. Leaves the text alignment at
// `align.y_letters` (at right and bottom when there are no letters).
void drawChart(platform::DC& dc, const ChartScale& scale, const RunState& st,
               const AxisTitles& titles, TitleAlignment align);

// What a chart without a scale shows: one line in the middle of `area`.
void drawNoPlot(platform::DC& dc, const platform::Rect& area);

}  // namespace tarvelin
