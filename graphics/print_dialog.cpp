#include "graphics/print_dialog.h"

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace tarvelin {
namespace {

constexpr const char* kDocumentName = "Tarvelin";

}  // namespace

PrintDialog::PrintDialog(platform::Window* AParent, std::string AString, PrintFlags& flags)
    : Dialog(AParent, resources::dialogTemplate("PRINT_DLG")),
      Mess(std::move(AString)),
      flags_(flags) {
  bindCommand(kCancelPrinting, [this] { IDPCancel(); });
}

void PrintDialog::SetupWindow() {
  Dialog::SetupWindow();
  SetControlText(kPrintingMessage, Mess);
}

void PrintDialog::IDPCancel() {
  flags_.bUserAbort = 1;
  if (Parent() != nullptr) Parent()->EnableWindow(true);
  flags_.ThePrintDialog = nullptr;
  closeNow();
}

bool ABORTPROC(platform::Backend& backend, PrintFlags& flags) {
  if (flags.bUserAbort == 0) backend.pumpEvents();
  return flags.bUserAbort == 0;
}

void runPrintJob(platform::Window& owner, PrintFlags& flags, platform::PrintJob& job,
                 const std::string& message,
                 const std::function<void(platform::PrintJob&)>& printPages) {
  owner.EnableWindow(false);
  flags.bError = 0;
  flags.bUserAbort = 0;
  PrintDialog* dialog = owner.own(std::make_unique<PrintDialog>(&owner, message, flags));
  flags.ThePrintDialog = dialog;
  if (dialog->Create()) dialog->Show(platform::ShowMode::Normal);
  platform::Backend& backend = owner.backend();
  job.setAbortProc([&backend, &flags] { return ABORTPROC(backend, flags); });

  if (!job.startDoc(kDocumentName)) {
    flags.bError = 1;
  } else {
    printPages(job);
    if (flags.bError == 0 && !job.endDoc()) flags.bError = 1;
  }
  if (flags.bError != 0) job.abortDoc();
  job.setAbortProc({});
  if (flags.bUserAbort == 0) {
    owner.EnableWindow(true);
    if (flags.ThePrintDialog != nullptr) flags.ThePrintDialog->closeNow();
    flags.ThePrintDialog = nullptr;
  }
}

}  // namespace tarvelin
