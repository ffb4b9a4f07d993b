#include "graphics/sh_window.h"

#include "graphics/chart_drawing.h"
#include "graphics/fixed_pitch_font.h"
#include "graphics/layout/best_oligo_lines.h"
#include "graphics/probe_table_commands.h"
#include "graphics/result_window_keys.h"
#include "resources/control_ids.h"

namespace tarvelin {

ShWindow::ShWindow(platform::Window* AParent, const RunState& state,
                   const ProbeTableOptions& options)
    : Window(AParent, ""), st(state), options_(options) {
  Attr.style = platform::kStyleOverlapped;
  SetTitle("Best oligos - " + st.msffile);
  bindCommand(kCopyProbeTableCommand, [this] { copyProbeTable(*this, st, options_); });
  bindCommand(kSaveProbeTableCommand, [this] { saveProbeTable(*this, st, options_); });
  bindKey(kCopyProbeTableKey, kCopyProbeTableCommand);
  bindKey(kSaveProbeTableKey, kSaveProbeTableCommand);
  setContextMenu(probeTableItems());
  bindCloseKeys(*this);
}

bool ShWindow::CanClose() {
  keepSize(*this, kBestOligoSizeKey);
  if (Parent() != nullptr) SendMessage(*Parent(), kResultClosedMessage);
  return true;
}

void ShWindow::Paint(platform::DC& dc) {
  const platform::LogFont previous = dc.selectFont(fixedPitchFont());
  const platform::TextMetrics tm = dc.textMetrics();
  for (const PlacedText& line : bestOligoLayout(st, tm.height)) drawPlaced(dc, line, kLeftTop);
  dc.selectFont(previous);
}

}  // namespace tarvelin
