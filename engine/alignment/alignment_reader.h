// Reads the protein alignment, a block-interleaved multiple alignment:
//
//   free header text, ended by a line that begins with "//"
//   two lines that are skipped whatever they hold (an empty line and the
//   column numbers, in files written by alignment tools)
//   the first block: one line per sequence, then an empty line
//   further blocks: a column-number line (ignored), one line per sequence in
//   the order of the first block, then an empty line (optional after the
//   last block, which may also be followed by more empty lines)
//
// A sequence line is: optional spaces, the name (no spaces, any length), one
// or more spaces, then residues, which may stand in groups separated by
// single spaces. Two spaces in a row end the residues (a trailing column
// number is ignored). Residues are the upper-case letters ACDEFGHIKLMNPQRSTVWY,
// the ambiguity codes B, Z, J and X, and the gap characters '.', '*' and '~'.
// Later blocks match rows by order:
// their names are not compared. All lines of a block hold the same number of
// residues. A line of spaces only is not an empty line.
//
// Anything else is rejected with a message naming the file and the line.
#pragma once

#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// Reads the alignment from `fin` (at its start). With numonly = 1 it only
// counts: `ns` sequences and `num` columns. With numonly = 0 it also stores
// the names into st.names and the residue codes into st.prot, which must hold
// st.NSEQ x st.NUM from a counting pass over the same file. Returns 1 on
// success, 0 after it has shown its message, whose detail names the file and
// the line the reader stopped at. Unlike the newer readers, which take their
// input from st.fin and return true or false, ReadSeq keeps the program's
// own form: the stream as an argument (the run passes st.fin), 1 or 0.
int ReadSeq(RunState& st, RunHost& host, ByteSource* fin, long& ns, long& num, int numonly);

class AlignmentStore;

// The counting pass of ReadSeq, with its messages, keeping the names and
// residues in `store` as it goes: one reading instead of two, for an input
// whose second reading would cost as much as the first (a compressed file,
// inflated again). True on success, with `ns` and `num` as the counting
// pass gives them.
bool readBlockInterleavedOnce(RunState& st, RunHost& host, ByteSource* fin, long& ns, long& num,
                              AlignmentStore& store);

}  // namespace tarvelin
