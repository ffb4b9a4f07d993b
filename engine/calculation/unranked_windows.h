// Why part of the stretch has no ranked window: the stretches of windows
// that the gap rule leaves out, and for each the sequences whose gaps keep
// them out and the tolerance that would rank them. A front end shows the
// note once after a finished run, so that a fragment in the family no longer
// blanks a region without a word.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/run_state.h"

namespace tarvelin {

// Consecutive windows that are not ranked.
struct UnrankedStretch {
  long first = 0;  // the first window's start position, from 0
  long last = 0;   // the last window's
  // The sequences (alignment order, from 0) whose gaps, were they residues,
  // would let every window of the stretch be ranked under the run's
  // tolerance; the one with gaps in the most of the stretch's gap columns
  // first. Without a tolerance these are all the sequences with a gap there;
  // with one, a small such set found greedily.
  std::vector<long> causes;
  bool every_gapped = true;  // causes are all the sequences with a gap there
  // The smallest tolerance in hundredths (1 to 100) that ranks every window
  // of the stretch; nothing when none from 0 to 1 does (weights below 0).
  std::optional<int> hundredths;
};

struct UnrankedWindows {
  std::vector<UnrankedStretch> longest;  // at most three, longest first, then in order
  long shorter = 0;                      // the further stretches, none longer
};

// The stretches of a finished run (runCalculation returned Done) whose arrays
// are still there. Empty when every window was ranked, as with gaps kept.
UnrankedWindows unrankedWindows(const RunState& st);

// The note for `found`, one line a stretch, each ending in a newline:
//   Windows 219 to 438 (starting in columns 74 to 147) are not ranked: only
//   sequence HSFAU2 has gaps there; --max-gap-fraction 0.2 would rank them
// with `option` naming the tolerance as the front end offers it. At most
// three sequences are named, then how many more. Empty when nothing is
// unranked.
std::string unrankedWindowsNote(const RunState& st, const UnrankedWindows& found,
                                const std::string& option);

}  // namespace tarvelin
