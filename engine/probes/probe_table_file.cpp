#include "engine/probes/probe_table_file.h"

#include <new>
#include <optional>

#include "engine/io/output_files.h"
#include "engine/probes/probe_table_json.h"
#include "engine/probes/probe_table_tsv.h"

namespace tarvelin {

bool writeProbeTable(const RunState& st, const ProbeTableOptions& options, const std::string& path,
                     RunHost& host) {
  const std::optional<ProbeTable> table = buildProbeTable(st, options, host);
  if (!table) return false;
  // The serialisers allocate the whole text; only running out of memory
  // throws.
  try {
    const std::string text = probeTableFormat(path) == ProbeTableFormat::Json
                                 ? probeTableJson(*table)
                                 : probeTableTsv(*table);
    return writeWholeFile(host, path, text);
  } catch (const std::bad_alloc&) {
    MemoryFail(host, "the probe table");
    return false;
  }
}

}  // namespace tarvelin
