// Sequence weights from the tree of the aligned sequences, by the Gerstein
// algorithm (J Mol Biol (1994) 236 1067-1078): a leaf starts with the length
// of its own branch, and every internal branch is shared among the leaves
// below it in proportion to the weights they already have. Closely related
// sequences thus share their common history; a sequence on a long branch of
// its own counts more.
#pragma once

#include <vector>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// Fills st.temp (leaf k at index k - 1) with the tree weights of st.nodes,
// normalised to an average of 1. The n_nodes nodes must form a tree over the
// st.nseq leaves, children before parents. Returns 1 on success, 0 after it
// has shown its message: the work list cannot be had, or a part of the tree
// (or all of it) is drawn with no height, which would divide by zero.
int getwt(RunState& st, RunHost& host, long n_nodes);

// One branch of a tree given by its branch lengths, as a Newick file gives
// it. The leaves are numbered in file order, from 0, so the leaves below any
// node are a run of consecutive numbers.
struct Branch {
  bool leaf = false;    // a leaf's own branch, or the branch above an inner node
  long first_leaf = 0;  // the first of the leaves below the branch
  long leaves = 0;      // how many there are: 1 for a leaf's own branch
  float length = 0;     // never negative
  long line = 0;        // the line of the file where its node ends, for messages
};

// Fills st.temp (leaf k at index k) with the tree weights of `branches`,
// normalised to an average of 1, by the algorithm of getwt with each
// branch's own length in place of a height difference. `branches` lists
// every branch but the root's, children before their parent and in file
// order among themselves, and the leaves' branches cover the st.nseq leaves.
// True on success, false after it has shown getwt's message for the same
// failure (the detail names st.figfile and the line of a subtree of no
// weight).
bool branchWeights(RunState& st, RunHost& host, const std::vector<Branch>& branches);

// Appends the leaf numbers below node `node` to `list`, the whole left leg's
// before the right leg's, advancing n. `list` has room for st.nseq numbers
// and is never written beyond them.
void get_list(const RunState& st, long node, long& n, long* list);

}  // namespace tarvelin
