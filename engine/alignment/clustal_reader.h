// Reads a protein alignment in the Clustal layout (.aln), as Clustal Omega,
// ClustalW, MUSCLE and MAFFT write it:
//
//   CLUSTAL O(1.2.4) multiple sequence alignment     (or MUSCLE, PROBCONS)
//
//   NAME1      residues ...   [count]
//   NAME2      residues ...   [count]
//              conservation line
//
//   NAME1      residues ...   [count]
//   ...
//
// The header line begins with "CLUSTAL", "MUSCLE" or "PROBCONS"; the rest of
// it is ignored. Blocks follow, separated by one or more empty lines (or
// lines of white space only). A block holds one line per sequence, and may
// hold a conservation line: a line that begins with a space and holds only
// spaces and the characters '*', ':' and '.', which is skipped. A sequence
// line is the name (leading white space allowed), then the residues: the
// rest of the line split at white space, a last part of digits only being
// the running count (dropped), the other parts joined (some tools write
// groups of 10). Residues are the 20 amino acids and the ambiguity codes B,
// Z, J and X in upper or lower case, and the gaps '-', '.', '~' and '*'. A
// UTF-8 byte order mark before the header is skipped.
//
// Names are compared exactly. The first block gives the sequences, their
// names and their order; every later block holds a line for each of them,
// in any order, matched by name. Rejected, with a message naming the file
// and the line: a missing header, a sequence line without residues, any
// other character among the residues, a name twice in one block, a later
// block with a name the first block lacks or without a line for one of its
// sequences, sequences of unequal length, and a file without a sequence.
#pragma once

#include <string>
#include <string_view>

#include "engine/alignment/alignment_store.h"
#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// True when `line` is a Clustal header line.
bool isClustalHeader(std::string_view line);

// True when `line` is a conservation line, which the reader skips.
bool isConservationLine(std::string_view line);

// The residues of a sequence line (neither blank nor a conservation line) as
// the reader takes them: what follows the name, without a last part of
// digits only; `name` is set to the name.
std::string_view clustalResidueText(std::string_view line, std::string_view& name);

// Reads the alignment file st.msffile into `store`, every sequence of it. Like
// every reader, it reads st.fin from its start and leaves it open for the
// step that opened it; true when read, false after showing its message.
bool readClustal(RunState& st, RunHost& host, AlignmentStore& store);

}  // namespace tarvelin
