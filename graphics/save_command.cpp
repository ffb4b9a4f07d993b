#include "graphics/save_command.h"

#include <optional>

#include "engine/io/output_files.h"
#include "engine/run_driver.h"
#include "graphics/message_host.h"

namespace tarvelin {

void runSaveCommand(platform::Window& window, const RunState& st,
                    const platform::SaveFileRequest& request, const SaveWriter& write) {
  const std::optional<std::string> path = window.backend().saveFile(&window, request);
  if (!path) return;
  WindowMessages messages(window);
  if (!checkOutputs(messages, inputsOf(st), {st.outfile, *path})) return;
  write(*path, messages);
}

}  // namespace tarvelin
