// Reads the tree of the aligned sequences from a dendrogram ("figure") file:
// the pen moves, draws and text labels of a drawing of the tree.
//
// Columns are counted from 1. Column 1 of a line may hold anything; column 2
// holds the command:
//
//   ?m X Y    pen move to (X, Y)          X and Y: two finite numbers as "%g"
//   ?d X Y    pen draw to (X, Y)          reads them, from column 3 on
//   ?ptTEXT   text label, from column 4 on
//
// Lines with other commands may stand before the tree and between the tree
// and the labels. The leaves stand on the x axis (y = 0) at x = 1, 2, 3, ...,
// one per sequence; leaf k is the one at x = k (x is truncated, so 2.9 is
// leaf 2). The tree is drawn as one node group after another, with no other
// line between them, children before their parents. A node group is four
// lines:
//
//   m X1 Y1   the foot of the left leg: a leaf (|Y1| < 0.01) or a node
//   d X1 H    up the left leg (within 0.1 of X1) to the node's height H
//   d X2 H    across to the right leg (within 0.01 of H)
//   d X2 Y2   down the right leg (within 0.01 of X2) to its foot: a leaf
//             (|Y2| < 0.001) or a node
//
// A foot that is not a leaf stands on the first node drawn before it whose
// height is less than 0.01 from the foot's y, so node heights must differ by
// at least 0.01. The first line that does not continue the tree ends it; up
// to four lines are used up by noticing that, so a line of another command
// should stand between the tree and the labels. Then come the labels, one
// pair of lines per leaf:
//
//   m K Y     K: the leaf number (read as an integer: 3.7 is 3)
//   ptNAME    the leaf's label, from column 4 to the end of the line
//
// The name that is matched with the alignment is the label up to its first
// white space.
#pragma once

#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// Shown when the tree has not one node fewer than the alignment has sequences,
// by the weights step, and by read_nodes when the file holds more node groups
// than st.nodes can take.
inline constexpr const char* kNodeCountMismatch =
    "Number of nodes in tree does not match number of\nsequences in alignment data";

// Reads the tree from `fin` (st.figfile) into st.nodes, which it allocates
// with st.nseq entries (the caller releases it, also after a failure), and
// the labels into st.leaf_names (leaf k at index k - 1; a label is kept
// ended by "\n", so a leaf with an empty label still counts as labelled).
// Sets n_nodes to the number of node groups read; the caller checks that it
// is st.nseq - 1. Returns 1 on success, 0 after it has shown its message,
// whose detail names the file and the line the message is about. Unlike the
// newer readers, read_nodes keeps the program's own form: the stream as an
// argument (the weights step passes st.fin), 1 or 0.
int read_nodes(RunState& st, RunHost& host, ByteSource* fin, long& n_nodes);

}  // namespace tarvelin
