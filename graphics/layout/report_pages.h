// The pages of the printed report: which lines of the report file each page
// carries and where, the footer, and the height of the 11-point fixed-pitch
// font, all in the device pixels of the printable area. Drawing the page,
// and cutting a line wider than the page at its right edge, is the
// printing routine's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/io/line_reader.h"
#include "graphics/layout/pixel_geometry.h"

namespace tarvelin {

// The logical height of the report font for a device of `pixels_per_inch`
// vertical pixels per inch: minus 11 points in pixels, rounded to the nearest
// pixel (halves away from zero). Negative asks for the character height, not the cell's.
int reportFontHeight(int pixels_per_inch);

struct ReportPageArea {
  int width = 0;        // printable width in device pixels
  int height = 0;       // printable height in device pixels
  int char_height = 0;  // character height of the report font
};

struct ReportPage {
  std::vector<PlacedText> lines;  // left- and top-aligned
  PlacedText footer;              // centred and top-aligned
  bool more = false;              // the report may have lines for another page
  friend bool operator==(const ReportPage&, const ReportPage&) = default;
};

// The report file as its pages take it line by line. A section heading
// read after its form feed has ended a page waits in `carried` for the next.
struct PagedReport {
  explicit PagedReport(LineReader& report) : file(report) {}
  LineReader& file;
  std::optional<std::string> carried;
};

// Lays out page `npage` from the next lines of `report`. Lines go one
// character height apart from 7 % of the height down, at 10 % of the width,
// and none starts at or below 90 %. The footer "outfile - page npage" stands
// at 95 %, centred.
//
// A line that begins with form feeds ends the page once something has been
// printed on it, and the text after the form feeds is the first line of the
// next page; on a page with nothing printed yet it ends nothing and is that
// page's first line. So every line of the file is printed, without its
// leading form feeds, and a form feed never leaves a page with only its footer.
//
// The end of the file is only noticed by a read that finds nothing, so a
// report whose last line fills a page's last line position gives one more
// page with only its footer, and `more` is false only after such a read.
// A printable height of 0 or less holds no line and ends the report.
ReportPage layoutReportPage(PagedReport& report, const ReportPageArea& area,
                            const std::string& outfile, int npage);

// Every page of the report, numbered from 1, as a job prints them.
std::vector<ReportPage> layoutReport(LineReader& report, const ReportPageArea& area,
                                     const std::string& outfile);

}  // namespace tarvelin
