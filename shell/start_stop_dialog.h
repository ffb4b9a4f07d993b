// The start/stop dialog (STARTSTOP_DIALOG), shown by a run once the alignment
// is read: the first and last alignment column of the stretch to design
// probes for, and the window (probe) length. OK is accepted only for values
// that pass the start/stop rules; each value is stored as soon as it is read,
// also when a later one is rejected.
#pragma once

#include "platform/dialog.h"

namespace tarvelin {

class StartStopDialog : public platform::Dialog {
 public:
  // `n` is the number of alignment columns; the values go to *ss1, *ss2 and
  // *lwin (start, stop, window length). Their values on entry are proposed
  // in the fields: start and stop when they make a stretch of this
  // alignment (1 and `n` otherwise), the window when positive (20
  // otherwise). The fields take only digits and a sign.
  StartStopDialog(platform::Window* parent, const platform::DialogTemplate& dialog, long n,
                  long* ss1, long* ss2, long* lwin);

  bool CanClose() override;
  void SetupWindow() override;

 private:
  long* s1;
  long* s2;
  long* lw;
  long max;
};

}  // namespace tarvelin
