// The printed pages: the report page by page in an 11-point fixed-pitch
// font with its footer, and the graph on one page, drawn through any
// device context with a printable area. The desktop program's print jobs
// and the batch front end's files share them.
#pragma once

#include <string>

#include "engine/core/run_state.h"
#include "engine/io/line_reader.h"
#include "graphics/layout/report_pages.h"
#include "graphics/print_dialog.h"
#include "platform/dc.h"
#include "platform/print_job.h"

namespace tarvelin {

// Draws page `npage` of the report from the next lines of `report` and sets
// `more` to 1 while the report may have lines for another page, else 0.
// A line wider than the printable area is cut at its right edge.
void PrintFilePage(platform::DC& DC, PagedReport& report, const std::string& outfile,
                   const int& npage, int& more);

// Draws the graph of the run's window scores on the page: the title with the
// alignment path, dots, axes, ticks and the axis titles. Without anything
// to plot, the title and a short centred text.
void PrintGraphPage(platform::DC& DC, const RunState& st);

// Closes the report stream and opens the report file again for reading, as
// st.fout. False when it cannot be opened (deleted or moved since the run);
// st.fout is then null.
bool reopenReport(RunState& st);

// Prints every page of the report open in st.fout, ending each; stops at
// the first page that cannot be ended (setting flags.bError).
void printReportPages(platform::PrintJob& job, RunState& st, PrintFlags& flags);

// Prints the graph on one page and ends it (flags.bError when it fails).
void printGraphPages(platform::PrintJob& job, const RunState& st, PrintFlags& flags);

}  // namespace tarvelin
