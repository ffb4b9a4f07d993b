// Writing a run's probe table into a file: made from the finished run,
// JSON for a name ending in .json (in any case) and TSV with its comment
// lines otherwise, streamed row by row into the file's replacement, so that
// it appears whole or not at all and is never held whole in memory.
#pragma once

#include <string>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"
#include "engine/probes/probe_table.h"

namespace tarvelin {

// Builds the table of `st` with `options` and writes it to `path`. Returns
// false after the message (out of memory, or a file that could not be
// created or written) has been shown through `host`.
bool writeProbeTable(const RunState& st, const ProbeTableOptions& options, const std::string& path,
                     RunHost& host);

}  // namespace tarvelin
