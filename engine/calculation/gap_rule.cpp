#include "engine/calculation/gap_rule.h"

namespace tarvelin {

bool validGapFraction(double fraction) { return fraction >= 0 && fraction <= 1; }

double appliedGapFraction(const RunState& st) { return st.OmitGaps == 1 ? st.max_gap_fraction : 0; }

double gapShare(double gapped, double total) { return gapped / total; }

// Without a tolerance the count decides, not the share: a gap in a sequence
// of weight 0 still makes a gap position, as it always has.
bool isGapColumn(long gapped, double share, double max_fraction) {
  if (max_fraction <= 0) return gapped > 0;
  return share > max_fraction;
}

}  // namespace tarvelin
