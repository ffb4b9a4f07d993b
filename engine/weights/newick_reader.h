// Reads the tree of the aligned sequences from a Newick file, the form in
// which aligners write their guide trees (.dnd) and tree programs their
// trees (.ph, .nwk):
//
//   [&R] ((HBA_HUMAN:0.06,'HBA horse':0.06)0.98:0.06,HBB_HUMAN:0.1,MYG:0.2);
//
// The grammar, in which white space and comments may stand between any two
// tokens, so line breaks anywhere but inside a label or a length:
//
//   tree   = "(" child { "," child } ")" [LABEL] [":" LENGTH] ";"
//   child  = node ":" LENGTH
//   node   = "(" child { "," child } ")" [LABEL]  |  LABEL
//
// - LABEL is unquoted, a run of characters other than white space and
//   ( ) [ ] ' : ; , (underscores stay underscores), or quoted: 'any text',
//   in which '' stands for one quote and everything else, line ends
//   included, for itself. A leaf's label is its name and may not be empty;
//   the label of an inner node (a name or a support value) is ignored.
// - LENGTH is a finite number as "%g" reads it into a float (0.25, 1e-3).
//   A negative length counts as 0 (neighbour joining writes them); -0 is 0.
//   The root's own length is ignored.
// - A comment runs from [ to the next ] and may span lines (some tools
//   begin the file with [&R]). A UTF-8 byte order mark at the start is
//   skipped. Whatever follows the ";" is ignored.
// - Every node joins two or more children: the unrooted trees of neighbour
//   joining join three at the top; a node of one child is an error.
#pragma once

#include <vector>

#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"
#include "engine/weights/gerstein_weights.h"

namespace tarvelin {

struct NewickTree {
  // Every branch but the root's, children before their parent and in file
  // order among themselves, as branchWeights takes them.
  std::vector<Branch> branches;
  long negative_lengths = 0;  // branches whose negative length counts as 0
};

// True when the first character of `fin` other than white space and a byte
// order mark is "(" or the "[" of a comment, so that the file is a Newick
// tree and not a drawing. Rewinds `fin` either way.
bool isNewick(ByteSource* fin);

// Reads the tree file st.figfile into `tree`, and the leaves' labels into
// st.leaf_names in file order. The tree must have st.nseq leaves; the reader
// stops at the first leaf too many, so it never writes past the array. Like
// every reader, it reads st.fin from its start and leaves it open for the
// step that opened it; true when read, false after showing its message,
// whose detail names the file and the line the message is about.
bool readNewick(RunState& st, RunHost& host, NewickTree& tree);

}  // namespace tarvelin
