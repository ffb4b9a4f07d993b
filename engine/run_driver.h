// The run driver: one complete calculation, step by step, from the report's
// header to its last line. Every step that fails shows its own message and
// the run is abandoned; nothing is retried.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

enum class RunOutcome {
  Declined,      // the user would not overwrite the report; nothing was read or written
  Abandoned,     // a step failed or was cancelled; an earlier report is left as it was
  ReportFailed,  // the report step failed; the arrays and state stay as they are, and
                 // an earlier report is left as it was
  Done,          // the report is complete
};

// Runs the calculation on the selections in `st`; omit_gaps is the state of
// the "Omit Gaps" box. `more_outputs` are the files the caller writes after a
// successful run, checked with the report before anything is written. All
// streams are closed on every outcome but Done, where the report stream
// stays open on the finished report.
RunOutcome runCalculation(RunState& st, RunHost& host, int omit_gaps,
                          const std::vector<std::string>& more_outputs = {});

// The files a run on `st` reads: the alignment, the codon preference file
// and the file of the weighting method chosen, if it has one. No output of
// the run may be one of them.
std::vector<std::string> inputsOf(const RunState& st);

}  // namespace tarvelin
