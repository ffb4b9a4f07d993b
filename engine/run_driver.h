// The run driver: one complete calculation, step by step, from the report's
// header to its last line. Every step that fails shows its own message and
// the run is abandoned; nothing is retried.
#pragma once

#include <cstdio>
#include <functional>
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
//
// `model_made`, when given, is called on the calling thread once the base
// probabilities and best bases are made and before the report step, so that
// work needing only those and the alignment can start beside the report
// (the report step then changes only its own arrays: the windows' scores,
// their ranking and the best translation). Whatever it starts must leave the
// host, the report stream and those arrays alone, and must be finished by
// its caller before `st` changes again.
RunOutcome runCalculation(RunState& st, RunHost& host, int omit_gaps,
                          const std::vector<std::string>& more_outputs = {},
                          const std::function<void()>& model_made = {});

// Which of a run's inputs a file holds, told by its content as the readers
// tell their layouts: a codon table (one of the codon layouts, or a line
// beginning "AmAcid"), else an alignment; Unreadable when it cannot be
// opened or read.
enum class InputKind { Alignment, Codons, Unreadable };
InputKind recogniseInput(const std::string& path);

// The files a run on `st` reads: the alignment, the codon preference file
// and the file of the weighting method chosen, if it has one. No output of
// the run may be one of them.
std::vector<std::string> inputsOf(const RunState& st);

}  // namespace tarvelin
