// The results report, the last step of a run: it scores and ranks every
// window of the probe length along the best DNA sequence and writes the rest
// of the report file after the header and the weighting lines:
//
//   the best sequence, 70 bases a line under a ruler, with its translation
//   (a form feed) the 20 best windows: score, melting temperature, start
//     position (counted from 0) and bases; then the base probabilities of
//     the best window, 12 positions a block
//   (a form feed) the translation of the best sequence above the original
//     sequences, 60 residues a block
#pragma once

#include <string>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// Allocates and fills st.window_prob, st.w_gap, st.index_w and st.best_prot,
// sets st.nwindow and st.nindex, and writes the report to st.fout. Returns 1
// when written, 0 after it has shown that its arrays could not be allocated.
int Output(RunState& st, RunHost& host);

// The melting temperature field of a listed window, "%5.1f"; "    -" when a
// position of the window has no best base, since no temperature is defined.
std::string meltField(const int* window, long length);

}  // namespace tarvelin
