#include "shell/run_status.h"

namespace tarvelin {
namespace {

constexpr const char* kRanked = "Report written to %s: %ld of %ld windows ranked.";
constexpr const char* kRankedOne = "Report written to %s: 1 of %ld windows ranked.";
constexpr const char* kNoneRankedGaps =
    "Report written to %s, but no window was ranked. Every window holds a gap; clear Omit "
    "Gaps to rank windows with gaps.";
constexpr const char* kNoneRanked = "Report written to %s, but no window was ranked.";
constexpr const char* kCancelled = "The run was cancelled; the report is as it was.";
constexpr const char* kFailed = "The run did not finish; the report is as it was.";
constexpr const char* kDeclined = "Nothing was run: the existing report was kept.";

}  // namespace

std::string runStatus(RunOutcome outcome, const RunState& st, bool cancelled) {
  switch (outcome) {
    case RunOutcome::Done:
      break;
    case RunOutcome::Declined:
      return kDeclined;
    case RunOutcome::Abandoned:
    case RunOutcome::ReportFailed:
      return cancelled ? kCancelled : kFailed;
  }
  const char* report = st.outfile.c_str();
  if (st.nindex == 1) return format(kRankedOne, report, st.nwindow);
  if (st.nindex > 0) return format(kRanked, report, st.nindex, st.nwindow);
  return format(st.OmitGaps == 1 ? kNoneRankedGaps : kNoneRanked, report);
}

}  // namespace tarvelin
