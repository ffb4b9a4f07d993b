#include "graphics/layout/report_pages.h"

#include <algorithm>
#include <string_view>

#include "engine/core/run_host.h"

namespace tarvelin {
namespace {

constexpr int kReportPoints = 11;
constexpr int kPointsPerInch = 72;
constexpr char kFormFeed = '\f';

// points * pixels_per_inch / 72 rounded to the nearest pixel, halves away
// from zero.
int pointsToPixels(int points, int pixels_per_inch) {
  const long long product = static_cast<long long>(points) * pixels_per_inch;
  const long long half = kPointsPerInch / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kPointsPerInch
                                       : (product - half) / kPointsPerInch);
}

}  // namespace

int reportFontHeight(int pixels_per_inch) {
  return -pointsToPixels(kReportPoints, pixels_per_inch);
}

ReportPage layoutReportPage(PagedReport& report, const ReportPageArea& area,
                            const std::string& outfile, int npage) {
  ReportPage page;
  const double page_height = area.height;
  const int left_m = truncToPixel(0.1 * area.width);
  int print_pos = truncToPixel(0.07 * page_height);
  page.more = area.height > 0;
  while (page.more && print_pos < 0.9 * page_height) {
    std::string text;
    if (report.carried) {
      text = std::move(*report.carried);
      report.carried.reset();
    } else if (!report.file.read()) {
      page.more = false;
      break;
    } else {
      const std::string_view line = report.file.text();
      const std::size_t after_form_feeds = std::min(line.find_first_not_of(kFormFeed), line.size());
      text = line.substr(after_form_feeds);
      if (after_form_feeds > 0 && !page.lines.empty()) {
        report.carried = std::move(text);
        break;
      }
    }
    page.lines.push_back({{left_m, print_pos}, std::move(text)});
    print_pos += area.char_height;
  }
  page.footer = {{area.width / 2, truncToPixel(0.95 * page_height)},
                 format("%s - page %d", outfile.c_str(), npage)};
  return page;
}

std::vector<ReportPage> layoutReport(LineReader& report, const ReportPageArea& area,
                                     const std::string& outfile) {
  std::vector<ReportPage> pages;
  PagedReport paged(report);
  int npage = 1;
  do {
    pages.push_back(layoutReportPage(paged, area, outfile, npage));
    ++npage;
  } while (pages.back().more);
  return pages;
}

}  // namespace tarvelin
