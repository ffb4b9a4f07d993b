// What a print job of the program shares, the report's and the graph's: the
// modeless "PRINTING" dialog (PRINT_DLG) with its Cancel button, the job
// flags, the abort procedure that keeps the program's windows alive while
// pages are sent, and the run of one job from its printing dialog to its end.
#pragma once

#include <functional>
#include <string>

#include "platform/dialog.h"
#include "platform/print_job.h"

namespace tarvelin {

class PrintDialog;

// The flags of the job running now. bUserAbort is the only way from the
// Cancel button to the job; ThePrintDialog is the printing dialog while it
// is open, nullptr once it has gone.
struct PrintFlags {
  int bUserAbort = 0;
  int bError = 0;
  PrintDialog* ThePrintDialog = nullptr;
};

class PrintDialog : public platform::Dialog {
 public:
  // Shows `AString` above its Cancel button.
  PrintDialog(platform::Window* AParent, std::string AString, PrintFlags& flags);

  void SetupWindow() override;
  // Cancel: the job stops at the next page end; the parent is enabled again
  // at once and the dialog closes.
  void IDPCancel();
  // Escape and the system menu close the dialog as Cancel does, so that
  // nothing is left disabled or pointing at a closed dialog.
  void closeRequested() override { IDPCancel(); }

 private:
  std::string Mess;
  PrintFlags& flags_;
};

// The abort procedure: handles the events waiting (the printing dialog's
// Cancel, repaints of the result windows) without waiting for more, unless
// the job is cancelled already. True while the job may go on.
bool ABORTPROC(platform::Backend& backend, PrintFlags& flags);

// One job on `job`: disables `owner`, shows the printing dialog with
// `message`, registers the abort procedure and starts the document
// "Tarvelin"; `printPages` then draws and ends the pages, setting bError
// when a page cannot be ended. The document is ended when no error came up,
// dropped otherwise; the owner is enabled again and the dialog closed
// unless Cancel has done both already. Nothing is shown for a failed or
// cancelled job.
void runPrintJob(platform::Window& owner, PrintFlags& flags, platform::PrintJob& job,
                 const std::string& message,
                 const std::function<void(platform::PrintJob&)>& printPages);

}  // namespace tarvelin
