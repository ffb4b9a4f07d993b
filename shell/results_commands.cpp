// The main dialog's commands for the results: the graph window, the
// best-oligo window, and printing the report and the graph. The windows,
// the printing dialog and the pages are graphics/'s; these handlers open
// them and keep the workflow state.
#include "graphics/graph_window.h"
#include "graphics/print_pages.h"
#include "graphics/sh_window.h"
#include "shell/app_dialog.h"

namespace tarvelin {
namespace {

constexpr const char* kNoPrinter = "Unable to initialise printer";
constexpr const char* kNoPrinterCaption = "ERROR";
constexpr const char* kReportGone = "Unable to open output file for printing";
constexpr const char* kPrintingOutput = "Printing Tarvelin Output";
constexpr const char* kPrintingGraph = "Printing Tarvelin Graph";

// The report's dialog offers neither a page range nor a selection; the
// graph's leaves both in, though a job prints its one page whatever is
// chosen, and proposes landscape, the shape of the chart on screen.
constexpr platform::PrintOptions kReportPrintOptions{false, false, true, false};
constexpr platform::PrintOptions kGraphPrintOptions{true, true, true, true};

}  // namespace

std::unique_ptr<platform::PrintJob> AppDialog::choosePrinter(
    const platform::PrintOptions& options) {
  std::unique_ptr<platform::PrintJob> job = backend().printDialog(nullptr, options);
  if (job == nullptr) {
    MessageBox(kNoPrinter, kNoPrinterCaption, platform::BoxIcon::None, platform::BoxButtons::Ok);
  }
  return job;
}

void AppDialog::IDGraph() {
  GraphWindow* graph = own(std::make_unique<GraphWindow>(this, "", st));
  if (!graph->Create()) {
    destroyOwned(graph);
    return;
  }
  Status = GRAPHDRAWN;
  Check();
  graph->Show(platform::ShowMode::Maximized);
}

void AppDialog::IDShowBest() {
  ShWindow* best = own(std::make_unique<ShWindow>(this, st));
  if (best->Create()) {
    best->Show(platform::ShowMode::Maximized);
  } else {
    destroyOwned(best);
  }
}

void AppDialog::IDPrintOut() {
  std::unique_ptr<platform::PrintJob> job = choosePrinter(kReportPrintOptions);
  if (job == nullptr) return;
  if (!reopenReport(st)) {
    MessageBox(kReportGone, kProgramCaption, platform::BoxIcon::Stop, platform::BoxButtons::Ok);
    return;
  }
  runPrintJob(*this, printing, *job, kPrintingOutput,
              [this](platform::PrintJob& j) { printReportPages(j, st, printing); });
  if (printing.bError == 0 && printing.bUserAbort == 0) report_printed_ = true;
}

void AppDialog::IDPrint() {
  std::unique_ptr<platform::PrintJob> job = choosePrinter(kGraphPrintOptions);
  if (job == nullptr) return;
  runPrintJob(*this, printing, *job, kPrintingGraph,
              [this](platform::PrintJob& j) { printGraphPages(j, st, printing); });
  // Whether the job went through, failed or was cancelled.
  Status = ALLDONE;
  Check();
}

}  // namespace tarvelin
