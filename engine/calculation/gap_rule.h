// The gap rule of the ranking: which columns of the stretch are gap
// positions, so that a window holding one is not ranked unless gaps are
// kept. With no tolerance (the default) a column is a gap position when any
// sequence has a gap there; with a tolerance F, only when more than F of the
// sequences have one, counted or by weight as the base probabilities count
// them. Every reader of the ranking (the report, the graph, the best-oligo
// window, the probe table) sees the rule through st.gaps and st.w_gap.
#pragma once

#include "engine/core/run_state.h"

namespace tarvelin {

// Whether `fraction` can be a tolerance: from 0 to 1.
bool validGapFraction(double fraction);

// The tolerance the run applies: st.max_gap_fraction while windows with a
// gap position are left out of the ranking, 0 when gaps are kept (then every
// window is ranked, and the * marks keep their meaning).
double appliedGapFraction(const RunState& st);

// The share of a column's gaps: `gapped`, the number of sequences with a gap
// there or the sum of their weights, over `total`, the number of sequences
// or the sum of all weights.
double gapShare(double gapped, double total);

// Whether a column is a gap position under the tolerance `max_fraction`,
// from the number of its sequences with a gap and its gap share.
bool isGapColumn(long gapped, double share, double max_fraction);

}  // namespace tarvelin
