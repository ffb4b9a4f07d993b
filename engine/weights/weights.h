// The weighting step of a run: every sequence gets a weight, none (1 each),
// from a user weights file, or from a dendrogram by the Gerstein algorithm.
// The weights are written to the report; the probability model counts every
// sequence once unless the run weighs its probabilities (st.WeighProbs).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// Fills st.wts (in alignment order) by st.TheMode and writes the weighting
// lines of the report. USER reads st.userfile; GERS reads st.figfile, a
// Newick tree (newick_reader.h) or else a drawing, for which it builds,
// checks and releases st.nodes. The names of the file are matched
// with the alignment's by upstring. Requires st.names, st.leaf_names, st.wts
// and st.temp to hold st.nseq entries and st.fout to be open. When the run
// weighs its probabilities, weights that add up to 0 fail the step, and the
// weighting lines end with "Base probabilities use these weights". Returns 1
// on success, 0 after it has shown its message; st.fin is closed either way.
int GetWeights(RunState& st, RunHost& host);

// True when the base probabilities use the sequence weights: asked for
// (st.WeighProbs) and a weighting chosen.
bool weighsProbabilities(const RunState& st);

// The sum of st.wts over every sequence, in alignment order, in double.
double totalWeight(const RunState& st);

// The key by which names are matched: `text` up to its first white-space
// character (or NUL), with a to z turned into A to Z. No length limit.
std::string upstring(std::string_view text);

}  // namespace tarvelin
