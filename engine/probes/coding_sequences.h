// The coding sequences of some or all of the aligned proteins, for the probe
// table's cds_ columns: how many real genes the probe matches.
//
// The file is a nucleotide alignment in any layout the protein alignment may
// have (block-interleaved, aligned FASTA, Clustal, Stockholm; gzip too),
// codon-aligned to the protein alignment as codon-alignment tools write it:
// three columns for each protein column, a gap codon ("---") where the
// protein has a gap. Letters are read by the alignment readers, so A, C, G,
// T, N and the other IUPAC letters (and their lower case in the one-pass
// layouts) are read, U is not. A sequence is paired with the protein of the
// same name under the run's name rules (up to the first blank, without
// regard to case). Refused, with a message naming the file:
//   - a column count other than 3 x the protein alignment's;
//   - a name given twice among the coding sequences;
//   - no name in common with the alignment;
//   - a coding sequence that, translated by the run's genetic code,
//     disagrees with its protein in more than 5 % of the columns where the
//     protein has a residue and the codon is three of A, C, G, T (a stop
//     disagrees; an ambiguity code agrees with any residue it may be); the
//     message names the sequence and the first disagreeing column.
// Proteins without a coding sequence are counted, not refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"
#include "engine/probes/coverage_measures.h"
#include "engine/probes/degenerate_probe.h"

namespace tarvelin {

struct CodingSequences {
  long with = 0;     // proteins of the alignment with a coding sequence
  long without = 0;  // proteins without one
  // For each coding sequence paired with a protein, its bases over the whole
  // alignment, three per column: base codes 0..3, -1 for a gap, N or any
  // other letter.
  std::vector<std::vector<signed char>> bases;
};

// Reads and checks the coding sequences in `path` against the alignment in
// `st` (names, prot, num and the genetic code of a run that has read its
// alignment). Returns nothing after showing the message.
std::optional<CodingSequences> readCodingSequences(const RunState& st, const std::string& path,
                                                   RunHost& host);

// The coding sequences whose bases at the `length` window positions from
// nucleotide column `first` of the alignment (from 0) are all in the probe's
// sets; with `end` given, those with at most `mismatches` positions outside
// them, none in the `clamp3` positions at that primer's 3' end. A gap, N or
// another letter is a mismatch.
long cdsMatched(const CodingSequences& cds, long first, const BaseSet* sets, long length);
long cdsMatchedWithMismatches(const CodingSequences& cds, long first, const BaseSet* sets,
                              long length, int mismatches, int clamp3, PrimerEnd end);

}  // namespace tarvelin
