#include "shell/app_dialog.h"

#include "engine/calculation/gap_rule.h"
#include "engine/calculation/unranked_windows.h"
#include "engine/io/file_names.h"
#include "engine/io/number_fields.h"
#include "engine/run_driver.h"
#include "graphics/message_host.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "resources/the_icon.h"
#include "shell/rename_dialog.h"
#include "shell/start_stop_dialog.h"

namespace tarvelin {
namespace {

constexpr const char* kNotRun = "You have not run the program!";
constexpr const char* kNotSeen = "You have not seen or printed graphic output";
constexpr const char* kNotPrinted = "You have not printed your graphic output";
// New writes the lower-case form, the template the upper-case one.
constexpr const char* kNotSelected = "Not selected";
constexpr const char* kNoGapFraction = "Max gap fraction must be a number from 0 to 1";
// The tolerance as the note names it: the field's label.
constexpr const char* kGapFractionName = "Max gap fraction";
constexpr const char* kNoTolerance = "0";
constexpr std::size_t kFractionLength = 19;

// Each file dialog offers the program's own pattern first, then the files of
// every layout its reader recognises (any of them may be compressed).
const platform::FileFilter kAlignmentFiles = {
    "*.msf", "*.msf *.fasta *.fa *.faa *.afa *.aln *.sto *.stk *.gz"};
const platform::FileFilter kCodonFiles = {"*.cod", "*.cod *.cut *.txt *.gz"};
const platform::FileFilter kDendrogramFiles = {"*.fig", "*.fig *.dnd *.ph *.nwk *.tree *.gz"};
const platform::FileFilter kUserWeightsFiles = {"*.*"};

}  // namespace

AppDialog::AppDialog(platform::Backend& backend, RunState& state)
    : Dialog(backend, resources::dialogTemplate("MAIN_DIALOG")), st(state) {
  bindCommands<AppDialog>(this, {
                                    {kSelectAlignment, &AppDialog::IDSelMsf},
                                    {kSelectCodons, &AppDialog::IDSelCod},
                                    {kSelectUserWeights, &AppDialog::IDUserSel},
                                    {kSelectDendrogram, &AppDialog::IDFigSel},
                                    {kNoWeights, &AppDialog::IDNoWt},
                                    {kUserWeights, &AppDialog::IDUserWt},
                                    {kGersteinWeights, &AppDialog::IDGers},
                                    {kOmitGaps, &AppDialog::IDOmitGaps},
                                    {kRenameOutput, &AppDialog::IDRename},
                                    {kClose, &AppDialog::IDClose},
                                    {kRunCalculation, &AppDialog::IDRun},
                                    {kNew, &AppDialog::IDNew},
                                    {kDisplayGraph, &AppDialog::IDGraph},
                                    {kPrintGraph, &AppDialog::IDPrint},
                                    {kShowBest, &AppDialog::IDShowBest},
                                    {kPrintOutput, &AppDialog::IDPrintOut},
                                });
  bindMessage(kResultClosedMessage, [this] { GoTop(); });
}

AppDialog::~AppDialog() {
  // The windows that read the run arrays go before the arrays do.
  destroyOwnedWindows();
  FreeMemory(st);
}

platform::WindowClass AppDialog::GetWindowClass() const { return {&resources::THE_ICON()}; }

void AppDialog::SetupWindow() {
  Reset();
  Check();
}

void AppDialog::Reset() {
  st.TheMode = NONE;
  st.msffile.clear();
  st.codfile.clear();
  st.userfile.clear();
  st.figfile.clear();
  st.outfile.clear();
  Status = GETFILES;
  st.OmitGaps = 1;
  st.max_gap_fraction = 0;
  st.IgnoreCase = 1;
  st.WeighProbs = 0;
  FreeMemory(st);
  for (int id : {kRunCalculation, kSelectUserWeights, kSelectDendrogram, kRenameOutput,
                 kDisplayGraph, kPrintGraph, kWeighProbabilities}) {
    EnableControl(id, false);
  }
  SetCheck(kNoWeights, true);
  SetCheck(kOmitGaps, true);
  SetCheck(kWeighProbabilities, false);
  SetControlText(kMaxGapFraction, kNoTolerance);
  EnableControl(kMaxGapFraction, true);
}

void AppDialog::Check() {
  switch (Status) {
    case GETFILES:
    case CANCALC: {
      EnableControl(kRunCalculation, false);
      EnableControl(kPrintOutput, false);
      EnableControl(kShowBest, false);
      const bool weights_given = (st.TheMode == NONE) ||
                                 (st.TheMode == USER && !st.userfile.empty()) ||
                                 (st.TheMode == GERS && !st.figfile.empty());
      if (st.msffile.empty() || st.codfile.empty() || !weights_given) return;
      Status = CANCALC;
      EnableControl(kRunCalculation, true);
      break;
    }
    case CALCDONE:
      EnableControl(kDisplayGraph, true);
      EnableControl(kRunCalculation, false);
      EnableControl(kPrintOutput, true);
      EnableControl(kShowBest, true);
      break;
    case GRAPHDRAWN:
      EnableControl(kPrintGraph, true);
      break;
    default:
      break;
  }
}

bool AppDialog::CanClose() {
  const char* question = nullptr;
  switch (Status) {
    case GETFILES:
    case CANCALC:
      question = kNotRun;
      break;
    case CALCDONE:
      question = kNotSeen;
      break;
    case GRAPHDRAWN:
      question = kNotPrinted;
      break;
    default:
      return true;
  }
  return MessageBox(question, kProgramCaption, platform::BoxIcon::Stop,
                    platform::BoxButtons::OkCancel) == platform::BoxAnswer::Ok;
}

bool AppDialog::selectFile(const platform::FileFilter& filter, std::string& member, int name_id) {
  const std::optional<std::string> path = backend().openFile(this, filter);
  if (!path) return false;
  member = *path;
  SetControlText(name_id, GetName(member));
  return true;
}

void AppDialog::IDSelMsf() {
  if (selectFile(kAlignmentFiles, st.msffile, kAlignmentName)) {
    st.outfile = ChangeExt(st.msffile, "out");
    SetControlText(kOutputName, GetName(st.outfile));
    EnableControl(kRenameOutput, true);
  }
  Check();
}

void AppDialog::IDSelCod() {
  selectFile(kCodonFiles, st.codfile, kCodonName);
  Check();
}

void AppDialog::IDUserSel() {
  selectFile(kUserWeightsFiles, st.userfile, kUserWeightsName);
  Check();
}

void AppDialog::IDFigSel() {
  selectFile(kDendrogramFiles, st.figfile, kDendrogramName);
  Check();
}

void AppDialog::setWeighting(WMODE mode) {
  st.TheMode = mode;
  EnableControl(kSelectUserWeights, mode == USER);
  EnableControl(kSelectDendrogram, mode == GERS);
  // Without weights there is nothing to weigh the probabilities by; the box
  // keeps its state for when a weighting is chosen again.
  EnableControl(kWeighProbabilities, mode != NONE);
  Check();
}

void AppDialog::IDNoWt() { setWeighting(NONE); }
void AppDialog::IDUserWt() { setWeighting(USER); }
void AppDialog::IDGers() { setWeighting(GERS); }

// The tolerance applies to the windows left out, so it is offered only while
// they are.
void AppDialog::IDOmitGaps() { EnableControl(kMaxGapFraction, IsChecked(kOmitGaps)); }

bool AppDialog::readGapFraction() {
  st.max_gap_fraction = 0;
  if (!IsChecked(kOmitGaps)) return true;
  const std::optional<double> fraction =
      doubleField(GetControlText(kMaxGapFraction, kFractionLength));
  if (!fraction || !validGapFraction(*fraction)) {
    showError(*this, kNoGapFraction);
    return false;
  }
  st.max_gap_fraction = *fraction;
  return true;
}

void AppDialog::showUnrankedWindows() {
  std::string note = unrankedWindowsNote(st, unrankedWindows(st), kGapFractionName);
  if (note.empty()) return;
  note.pop_back();
  showMessage({note, kProgramCaption, Icon::None, Buttons::Ok});
}

void AppDialog::IDRename() {
  std::string buffer = st.outfile;
  RenameDialog rename(this, resources::dialogTemplate("RENAME_DIALOG"), buffer);
  if (rename.Execute() == platform::kIdOk) {
    st.outfile = buffer;
    SetControlText(kOutputName, GetName(st.outfile));
  }
  Check();
}

void AppDialog::IDRun() {
  // A field to mend leaves the last results as they are.
  if (!readGapFraction()) return;
  // A new run replaces the arrays that open result windows draw from.
  destroyOwnedWindows();
  calc_ = nullptr;
  st.WeighProbs = IsChecked(kWeighProbabilities) ? 1 : 0;
  switch (runCalculation(st, *this, IsChecked(kOmitGaps) ? 1 : 0)) {
    case RunOutcome::Done:
      Status = CALCDONE;
      showUnrankedWindows();
      break;
    case RunOutcome::ReportFailed:
      break;
    case RunOutcome::Declined:
    case RunOutcome::Abandoned:
      // The selections are still complete: Check makes it CANCALC again, so
      // the user can correct a file and run once more.
      Status = GETFILES;
      break;
  }
  Check();
}

void AppDialog::IDNew() {
  if (!CanClose()) return;
  // No result window may outlive the arrays it draws from.
  destroyOwnedWindows();
  Reset();
  FreeMemory(st);
  SetCheck(kUserWeights, false);
  SetCheck(kGersteinWeights, false);
  for (int id : {kAlignmentName, kCodonName, kUserWeightsName, kDendrogramName}) {
    SetControlText(id, kNotSelected);
  }
  SetControlText(kOutputName, "");
  Check();
}

void AppDialog::IDClose() { CloseWindow(); }

void AppDialog::GoTop() { Show(platform::ShowMode::Normal); }

Answer AppDialog::showMessage(const Message& message) { return showMessageFrom(*this, message); }

bool AppDialog::askStartStop(long columns, long& start, long& stop, long& window) {
  StartStopDialog dialog(this, resources::dialogTemplate("STARTSTOP_DIALOG"), columns, &start,
                         &stop, &window);
  return dialog.Execute() == platform::kIdOk;
}

void AppDialog::progressShow() {
  progressClose();
  calc_ = own(std::make_unique<CalcWindow>(this, kProgramCaption));
  calc_->Create();
}

void AppDialog::progressRepaint() {
  if (calc_ == nullptr) return;
  calc_->Invalidate(true);
  calc_->UpdateWindow();
}

void AppDialog::progressClose() {
  if (calc_ == nullptr) return;
  destroyOwned(calc_);
  calc_ = nullptr;
}

}  // namespace tarvelin
