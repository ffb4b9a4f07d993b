#include "graphics/probe_table_commands.h"

#include <new>
#include <optional>

#include "engine/core/run_host.h"
#include "engine/io/file_names.h"
#include "engine/probes/probe_table.h"
#include "engine/probes/probe_table_file.h"
#include "engine/probes/probe_table_tsv.h"
#include "graphics/message_host.h"
#include "graphics/save_command.h"

namespace tarvelin {
namespace {

constexpr const char* kCopyItemText = "Copy Probe Table";
constexpr const char* kSaveItemText = "Save Probe Table…";
constexpr const char* kDialogTitle = "Save Probe Table";
constexpr const char* kMemoryNoun = "the probe table";
const std::vector<std::string> kFilters = {"Tab-separated table (*.tsv)", "JSON file (*.json)"};

}  // namespace

std::vector<platform::MenuItem> probeTableItems() {
  return {{kCopyItemText, kCopyProbeTableCommand, platform::keyText(kCopyProbeTableKey)},
          {kSaveItemText, kSaveProbeTableCommand, platform::keyText(kSaveProbeTableKey)}};
}

std::string probeTableName(const std::string& msffile) {
  if (msffile.empty()) return "probes.tsv";
  std::string name = ChangeExt(msffile, "tsv");
  name.insert(name.size() - 4, "-probes");
  return name;
}

void copyProbeTable(platform::Window& window, const RunState& st) {
  WindowMessages errors(window);
  const std::optional<ProbeTable> table = buildProbeTable(st, ProbeTableOptions{}, errors);
  if (!table) return;
  try {
    window.backend().setClipboardText(probeTableTsv(*table, TsvComments::Omit));
  } catch (const std::bad_alloc&) {
    MemoryFail(errors, kMemoryNoun);
  }
}

void saveProbeTable(platform::Window& window, const RunState& st) {
  runSaveCommand(window, st, {kDialogTitle, probeTableName(st.msffile), kFilters},
                 [&st](const std::string& path, RunHost& messages) {
                   writeProbeTable(st, ProbeTableOptions{}, path, messages);
                 });
}

}  // namespace tarvelin
