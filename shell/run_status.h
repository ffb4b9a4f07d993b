// The main dialog's status line: what the last run left, in a sentence a
// user acts on. A run that ranked no window says why and what to change,
// rather than passing for a success.
#pragma once

#include <string>

#include "engine/core/run_state.h"
#include "engine/run_driver.h"

namespace tarvelin {

// The line after a run that ended with `outcome` on `st`; `cancelled` when
// the user stopped it.
std::string runStatus(RunOutcome outcome, const RunState& st, bool cancelled);

}  // namespace tarvelin
