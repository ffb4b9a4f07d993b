// The flow that every "Save …" command of a result window runs: the save
// dialog, the refusal of a file that the run reads or writes, and then the
// command's own writing. Save Picture and Save Probe Table share it, so a
// new check guards both.
#pragma once

#include <functional>
#include <string>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"
#include "platform/save_file.h"
#include "platform/window.h"

namespace tarvelin {

// What a command writes into the file the user chose; it shows its own
// message when it cannot, through `messages` or a box over the window.
using SaveWriter = std::function<void(const std::string& path, RunHost& messages)>;

// Asks for a file with `request` over `window`; nothing more happens when
// the dialog is cancelled. A file the run reads (inputsOf) or its report is
// refused with checkOutputs' message over `window`, as is a folder or a
// file that is not a regular one; otherwise `write` gets the path and a
// host that shows its messages over `window`.
void runSaveCommand(platform::Window& window, const RunState& st,
                    const platform::SaveFileRequest& request, const SaveWriter& write);

}  // namespace tarvelin
