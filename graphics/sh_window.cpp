#include "graphics/sh_window.h"

#include "graphics/chart_drawing.h"
#include "graphics/layout/best_oligo_lines.h"
#include "graphics/probe_table_commands.h"
#include "resources/control_ids.h"

namespace tarvelin {

ShWindow::ShWindow(platform::Window* AParent, const RunState& state)
    : Window(AParent, ""), st(state) {
  Attr.style = platform::kStyleOverlapped;
  SetTitle("Best oligos - " + st.msffile);
  bindCommand(kCopyProbeTableCommand, [this] { copyProbeTable(*this, st); });
  bindCommand(kSaveProbeTableCommand, [this] { saveProbeTable(*this, st); });
  bindKey(kCopyProbeTableKey, kCopyProbeTableCommand);
  bindKey(kSaveProbeTableKey, kSaveProbeTableCommand);
  setContextMenu(probeTableItems());
}

bool ShWindow::CanClose() {
  if (Parent() != nullptr) SendMessage(*Parent(), kResultClosedMessage);
  return true;
}

void ShWindow::Paint(platform::DC& dc) {
  const platform::TextMetrics tm = dc.textMetrics();
  for (const PlacedText& line : bestOligoLayout(st, tm.height)) drawPlaced(dc, line, kLeftTop);
}

}  // namespace tarvelin
