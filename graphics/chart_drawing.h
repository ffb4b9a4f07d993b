// Drawing a chart of window scores through a device context: the dots, the
// axes and their ticks and labels, laid out by chart_scale and chart_ticks.
// The graph window, the zoom window and the printed graph draw the same
// parts in the same order and differ only in their titles.
#pragma once

#include <string>

#include "engine/core/run_state.h"
#include "graphics/layout/chart_scale.h"
#include "graphics/layout/pixel_geometry.h"
#include "platform/dc.h"

namespace tarvelin {

// A line between two points with the current pen.
void drawLine(platform::DC& dc, Point from, Point to);

// A text at its reference point with `align`.
void drawPlaced(platform::DC& dc, const PlacedText& text, platform::TextPlacement align);

// The filled 5-pixel dots of the windows the chart shows, with the black
// brush (the previous brush is selected again afterwards).
void drawDots(platform::DC& dc, const ChartScale& scale, const RunState& st);

// The y axis, then the x axis.
void drawAxes(platform::DC& dc, const ChartScale& scale);

// The x ticks with their labels, centred below the marks.
void drawXTicks(platform::DC& dc, const ChartScale& scale);

// The y ticks with their labels, right- and bottom-aligned at the marks'
// left ends. Leaves the text alignment at right and bottom.
void drawYTicks(platform::DC& dc, const ChartScale& scale);

// What a chart without a scale shows: one line in the middle of `area`.
void drawNoPlot(platform::DC& dc, const platform::Rect& area);

inline constexpr platform::TextPlacement kCentreTop{platform::HAlign::Center,
                                                    platform::VAlign::Top};
inline constexpr platform::TextPlacement kCentreBottom{platform::HAlign::Center,
                                                       platform::VAlign::Bottom};
inline constexpr platform::TextPlacement kRightBottom{platform::HAlign::Right,
                                                      platform::VAlign::Bottom};
inline constexpr platform::TextPlacement kLeftTop{platform::HAlign::Left, platform::VAlign::Top};

}  // namespace tarvelin
