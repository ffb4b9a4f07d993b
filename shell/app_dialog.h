// The main dialog (MAIN_DIALOG), the program's main window and the hub of its
// workflow: the user selects the input files, the weighting method and
// whether the weights act on the base probabilities, sets the gap treatment,
// may rename the report, runs the calculation and goes on to the results.
// The workflow state (Status) and the selections decide which buttons are
// enabled (Check); CanClose warns about work not yet done before the dialog
// closes or starts afresh.
//
// It is also the engine's host during a run: messages become message boxes
// owned by it, the stretch comes from the start/stop dialog, and progress is
// shown in a CalcWindow that it owns.
#pragma once

#include <string>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"
#include "graphics/print_dialog.h"
#include "platform/dialog.h"
#include "platform/file_filter.h"
#include "shell/calc_window.h"

namespace tarvelin {

// The workflow state.
enum STATUS { GETFILES = 0, CANCALC = 1, CALCDONE = 2, GRAPHDRAWN = 3, ALLDONE = 4 };

class AppDialog : public platform::Dialog, public RunHost {
 public:
  AppDialog(platform::Backend& backend, RunState& st);
  // Releases the run arrays.
  ~AppDialog() override;

  bool CanClose() override;
  platform::WindowClass GetWindowClass() const override;
  // Reset, then Check.
  void SetupWindow() override;

  // Derives the enabled buttons from Status and the selections, moving
  // GETFILES to CANCALC when the selections are complete.
  void Check();
  // The start: no selections, state GETFILES, the run arrays released.
  void Reset();

  // Command handlers, by control.
  void IDSelMsf();
  void IDSelCod();
  void IDUserSel();
  void IDFigSel();
  void IDNoWt();
  void IDUserWt();
  void IDGers();
  void IDOmitGaps();
  void IDRename();
  void IDRun();
  void IDNew();
  void IDClose();
  // The results (results_commands.cpp): the graph window, the best-oligo
  // window, printing the report and the graph, all offered by graphics/.
  void IDGraph();
  void IDShowBest();
  void IDPrintOut();
  void IDPrint();
  // Brings the dialog back, when a result window that it owns has closed.
  void GoTop();

  // The engine's host.
  Answer showMessage(const Message& message) override;
  bool askStartStop(long columns, long& start, long& stop, long& window) override;
  void progressShow() override;
  void progressRepaint() override;
  void progressClose() override;

  int Status = GETFILES;
  // The flags of the print job running now.
  PrintFlags printing;

 private:
  // Runs the file-open dialog; on OK stores the path in `member` and shows
  // its name in `name_id`. Returns whether a file was chosen.
  bool selectFile(const platform::FileFilter& filter, std::string& member, int name_id);
  void setWeighting(WMODE mode);
  // The gap rule's tolerance from its field into st.max_gap_fraction (0 while
  // gaps are kept); false after saying that the field holds no fraction.
  bool readGapFraction();
  // After a finished run: which windows the gap rule left out, and why.
  void showUnrankedWindows();
  // The print dialog; on cancel (or no printer) says so and returns nothing.
  std::unique_ptr<platform::PrintJob> choosePrinter(const platform::PrintOptions& options);

  RunState& st;
  CalcWindow* calc_ = nullptr;
};

}  // namespace tarvelin
