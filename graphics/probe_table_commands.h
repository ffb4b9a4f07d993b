// "Copy Probe Table" and "Save Probe Table…", the commands of the best-oligo
// window: the probe table of the finished run, made with the default
// conditions and budget, goes onto the clipboard as rows for a spreadsheet
// or into a TSV or JSON file.
#pragma once

#include <string>
#include <vector>

#include "engine/core/run_state.h"
#include "engine/probes/probe_table.h"
#include "platform/window.h"

namespace tarvelin {

// The conditions and budget of a table made without options of the user's.
inline const ProbeTableOptions kDefaultTableOptions{};

// The commands' numbers in the window's command table and their keys.
inline constexpr int kCopyProbeTableCommand = 1;
inline constexpr int kSaveProbeTableCommand = 2;
inline constexpr platform::KeyChord kCopyProbeTableKey{'C', platform::kKeyCtrl};
inline constexpr platform::KeyChord kSaveProbeTableKey{'S', platform::kKeyCtrl};
// The window's context menu: Copy, then Save.
std::vector<platform::MenuItem> probeTableItems();

// The file the dialog proposes: beside the alignment and named after it
// ("globins-probes.tsv").
std::string probeTableName(const std::string& msffile);

// Puts the header row and the rows of the table of the finished run in `st`
// on the clipboard, without the comment lines. When memory runs out it says
// so with a message box over `window` and leaves the clipboard alone.
// The table is made with `options` (those of the Options dialog).
void copyProbeTable(platform::Window& window, const RunState& st,
                    const ProbeTableOptions& options = kDefaultTableOptions);

// Asks for a file and writes the table of the finished run in `st` into it,
// as JSON for a name ending in ".json" and tab-separated otherwise, comment
// lines included. A file the run reads or writes is refused, and a file that
// cannot be written says why; both with a message box over `window`, the
// earlier file left as it was.
void saveProbeTable(platform::Window& window, const RunState& st,
                    const ProbeTableOptions& options = kDefaultTableOptions);

}  // namespace tarvelin
