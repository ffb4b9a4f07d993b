#include "shell/start_stop_dialog.h"

#include "engine/core/start_stop_rules.h"
#include "graphics/message_host.h"
#include "resources/control_ids.h"

namespace tarvelin {
namespace {

// The edits are read as the rules expect: at most 19 characters each.
constexpr std::size_t kFieldLength = 19;
constexpr long kDefaultWindow = 20;

}  // namespace

StartStopDialog::StartStopDialog(platform::Window* parent, const platform::DialogTemplate& dialog,
                                 long n, long* ss1, long* ss2, long* lwin)
    : Dialog(parent, dialog), s1(ss1), s2(ss2), lw(lwin), max(n) {}

void StartStopDialog::SetupWindow() {
  SetControlText(kColumnsText, format("There are %ld AmAcids.\nStart and finish points: ", max));
  // The values proposed stand only while they fit this alignment; otherwise
  // the whole alignment is proposed.
  if (*s1 < 1 || *s2 <= *s1 || *s2 > max) {
    *s1 = 1;
    *s2 = max;
  }
  if (*lw <= 0) *lw = kDefaultWindow;
  for (const auto& [id, value] :
       {std::pair{kStartEdit, *s1}, {kStopEdit, *s2}, {kWindowEdit, *lw}}) {
    SetControlText(id, std::to_string(value));
    SetIntegerOnly(id);
  }
}

bool StartStopDialog::CanClose() {
  WindowMessages messages(*this);
  return acceptStartStop(messages, max, GetControlText(kStartEdit, kFieldLength),
                         GetControlText(kStopEdit, kFieldLength),
                         GetControlText(kWindowEdit, kFieldLength), *s1, *s2, *lw);
}

}  // namespace tarvelin
