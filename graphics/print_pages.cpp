#include "graphics/print_pages.h"

#include <memory>

#include "engine/io/byte_sources.h"
#include "graphics/chart_drawing.h"
#include "graphics/layout/chart_titles.h"

namespace tarvelin {

void PrintFilePage(platform::DC& DC, PagedReport& report, const std::string& outfile,
                   const int& npage, int& more) {
  const platform::DeviceCaps caps = DC.deviceCaps();
  platform::LogFont lf;
  lf.pitchAndFamily = platform::kFixedPitch | platform::kFamilyModern;
  lf.height = reportFontHeight(caps.logPixelsY);
  const platform::LogFont previous = DC.selectFont(lf);
  const platform::TextMetrics tm = DC.textMetrics();
  const ReportPage page =
      layoutReportPage(report, {caps.horzRes, caps.vertRes, tm.height}, outfile, npage);
  for (const PlacedText& line : page.lines) drawPlaced(DC, line, kLeftTop);
  drawPlaced(DC, page.footer, kCentreTop);
  DC.setTextAlign(kLeftTop);
  DC.selectFont(previous);
  more = page.more ? 1 : 0;
}

void PrintGraphPage(platform::DC& DC, const RunState& st) {
  const platform::TextMetrics tm = DC.textMetrics();
  const platform::DeviceCaps caps = DC.deviceCaps();
  drawPlaced(DC, graphPageTitle(st.msffile, caps.horzRes), kCentreTop);
  const std::optional<ChartScale> scale = graphPageScale(st, caps.horzRes, caps.vertRes);
  if (!scale) {
    drawNoPlot(DC, {0, 0, caps.horzRes, caps.vertRes});
    return;
  }
  const AxisTitles titles = pageAxisTitles(*scale, caps.horzRes, tm.height, tm.aveCharWidth);
  drawChart(DC, *scale, st, titles, kPageTitleAlignment);
}

bool reopenReport(RunState& st) {
  st.fout.reset(std::fopen(st.outfile.c_str(), "r"));
  return st.fout != nullptr;
}

void printReportPages(platform::PrintJob& job, RunState& st, PrintFlags& flags) {
  const std::unique_ptr<ByteSource> source = streamSource(st.fout);
  LineReader file(source.get());
  PagedReport report(file);
  int npage = 1;
  int more = 0;
  do {
    PrintFilePage(job.dc(), report, st.outfile, npage, more);
    if (job.endPage()) {
      ++npage;
    } else {
      flags.bError = 1;
    }
  } while (flags.bError == 0 && more != 0);
}

void printGraphPages(platform::PrintJob& job, const RunState& st, PrintFlags& flags) {
  PrintGraphPage(job.dc(), st);
  if (!job.endPage()) flags.bError = 1;
}

}  // namespace tarvelin
