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
  *lw = kDefaultWindow;
  SetControlText(kWindowEdit, std::to_string(kDefaultWindow));
}

bool StartStopDialog::CanClose() {
  WindowMessages messages(*this);
  return acceptStartStop(messages, max, GetControlText(kStartEdit, kFieldLength),
                         GetControlText(kStopEdit, kFieldLength),
                         GetControlText(kWindowEdit, kFieldLength), *s1, *s2, *lw);
}

}  // namespace tarvelin
