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

// The sizes a chart is drawn with, in device pixels: the dots' diameter and
// the width of the axes and ticks.
struct ChartStyle {
  int dot = 5;
  int line = 1;
  // Dots are cut at the frame of the axes: a zoom shows windows whose
  // scores lie beyond its range, which must not spill over the axes.
  bool clip_dots = false;
};

// The sizes on a page of `pixels_per_inch`: those of the screen at 96
// pixels per inch, 5/96 inch dots and 1/96 inch lines, so that a chart on
// paper shows its data at every printer resolution.
ChartStyle pageChartStyle(int pixels_per_inch);

// The frame of a chart's axes: from the y axis to the end of the x axis,
// from the top of the y axis to the x axis, the axes' pixels included.
platform::Rect chartFrame(const ChartScale& scale);

// How the windows' scores are drawn: a filled dot per window, or, when the
// chart shows more than kWindowsPerPixelColumn windows per pixel of its x
// axis, one vertical segment per pixel column from the column's highest dot
// to its lowest, with round ends, which looks the same and costs a few
// calls per column instead of one per window.
enum class ScoreDrawing { Dots, ColumnRanges };
inline constexpr long kWindowsPerPixelColumn = 4;

// The drawing for the windows `span` of a chart with `scale`.
ScoreDrawing scoreDrawing(const ChartScale& scale, WindowSpan span);

// The scores of the windows `span` drawn as `how` says, with the black
// brush (the previous one selected again afterwards), the dots of `style`.
void drawScores(platform::DC& dc, const ChartScale& scale, const RunState& st, WindowSpan span,
                ScoreDrawing how, const ChartStyle& style = {});

// A text at its reference point with `align`.
void drawPlaced(platform::DC& dc, const PlacedText& text, platform::TextPlacement align);

// The chart without titles, as the zoom window shows it: the scores of the
// windows the chart shows (drawScores as scoreDrawing chooses), the y axis, then the x axis, the x
// ticks with their labels centred below the marks, and the y ticks with their labels right- and
// bottom-aligned at the marks' left ends. Leaves the text alignment at right and bottom. Dots and
// lines have the sizes of `pen`.
void drawChart(platform::DC& dc, const ChartScale& scale, const RunState& st,
               const ChartStyle& pen = {});

// The same chart with its axis titles: "Base Count" between the x and the y
// ticks, the letters of "Probability" last. Leaves the text alignment at
// `align.y_letters` (at right and bottom when there are no letters).
void drawChart(platform::DC& dc, const ChartScale& scale, const RunState& st,
               const AxisTitles& titles, TitleAlignment align, const ChartStyle& pen = {});

// What a chart without a scale shows: one line in the middle of `area`.
void drawNoPlot(platform::DC& dc, const platform::Rect& area);

}  // namespace tarvelin
