// The oligo checks of every row of the probe table, computed side by side on
// the machine's cores; each row's checks depend on that row alone, so the
// table is the same whatever the number of threads.
#pragma once

#include <vector>

#include "engine/core/run_state.h"
#include "engine/probes/probe_table.h"

namespace tarvelin {

// Fills row.checks of each row from the window at row.start of the run's best
// sequence (st.lwindow bases), at options.conditions and options.check_limits,
// and the tm_spread flag from the row's tm_min and tm_max, which must be set.
// Throws std::bad_alloc when memory runs out.
void addOligoChecks(const RunState& st, const ProbeTableOptions& options,
                    std::vector<ProbeTableRow>& rows);

}  // namespace tarvelin
