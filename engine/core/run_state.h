// The run state: the one store that every step of a calculation and every
// result window shares, from the user's selections to the result arrays.
// Member names are the program's own. Counts are `long` (64 bits on every
// machine we build for), so no input that fits in memory is too large.
#pragma once

#include <cstdio>
#include <string>

#include "engine/core/byte_source.h"
#include "engine/core/file_stream.h"
#include "engine/core/residue_codes.h"
#include "engine/core/run_array.h"

namespace tarvelin {

struct GeneticCode;

// Weighting method.
enum WMODE { NONE = 0, USER = 1, GERS = 2 };

// One internal node of the dendrogram. A leg value above 0 is a leaf number
// (1 to nseq); 0 or below is minus the index of a child node in `nodes`.
struct NODE {
  long left = 0;
  long right = 0;
  float y = 0;
};

struct RunState {
  RunState() = default;
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;
  ~RunState();

  // Selections and settings. An empty path means "not selected".
  std::string msffile;
  std::string codfile;
  std::string userfile;
  std::string figfile;
  std::string outfile;
  WMODE TheMode = NONE;
  int OmitGaps = 1;    // 1: windows with a gap position are not ranked
  int IgnoreCase = 1;  // 1: sequence names match without regard to case
  // The genetic code chosen for the run (genetic_codes.h): it gives the rows
  // of a codon table that lists codons without amino acids, and translates
  // the best sequence. nullptr: none chosen, the standard code.
  const GeneticCode* genetic_code = nullptr;
  int WeighProbs = 0;  // 1: the base probabilities use the weights (when there are any)
  // The tolerance of the gap rule (gap_rule.h): with gap windows omitted, a
  // column is a gap position only when more than this share of the
  // sequences have a gap there; 0: when any sequence has one.
  double max_gap_fraction = 0;

  // Streams: the input file being read (owned here, see closeStream), and
  // the report, which the run writes as a replacement of st.outfile and
  // leaves open once committed.
  ByteSource* fin = nullptr;
  FileStream fout;

  // Counters and sizes of the current run.
  long nseq = 0;
  long num = 0;
  long NSEQ = 0;
  long NUM = 0;
  long Psize = 0;
  long istart = 0;  // 1-based when entered, 0-based once the report names it
  long istop = 0;   // 1-based last column, which is also the 0-based end
  long lwindow = 20;
  long asize = 0;
  long asize3 = 0;
  long base_size = 0;
  long nbase = 0;
  long nwindow = 0;
  long nindex = 0;  // number of ranked windows, kept for the result windows
  long totcod = 0;
  bool probabilities_weighted = false;  // the last probability model used the weights

  // The current column's residue counts and amino-acid frequencies, indexed
  // by residue code (see residue_codes.h).
  int nres[kResidueCodes] = {};
  float prob[kResidueCodes] = {};
  // The codon table, indexed by residue code 0 to 20 (20: the stop codons);
  // the ambiguity codes have no codons of their own.
  float codtab[21][8] = {};
  int ncodon[21] = {};
  int codlist[21][8][3] = {};

  // Run arrays.
  RunArray<int> prot;                // NSEQ x NUM residue codes
  RunArray<std::string> names;       // NSEQ sequence names
  RunArray<std::string> leaf_names;  // NSEQ names of the weights file
  RunArray<float> wts;               // NSEQ weights in alignment order
  RunArray<float> temp;              // NSEQ weights in leaf_names order
  RunArray<int> gaps;                // asize3: 1 when the column has a gap
  RunArray<float> base_prob;         // asize3 x 4 (A, C, G, T)
  RunArray<float> best_prob;         // asize3
  RunArray<int> best_base;           // asize3: 0..3, or -1 for none
  RunArray<float> window_prob;       // asize3, nwindow used
  RunArray<int> w_gap;               // asize3, nwindow used
  RunArray<long> index_w;            // asize3, nindex used: ranking
  RunArray<char> best_prot;          // asize3, nbase / 3 used
  RunArray<NODE> nodes;              // nseq dendrogram nodes

  AllocationHook allocation_hook;
};

// Releases the run arrays (all but `nodes`, which the weights step owns).
void FreeMemory(RunState& st);

// Closes `fin`, then `fout` (an uncommitted report is removed).
void CloseFiles(RunState& st);

// Closes a stream if it is open and clears the reference.
void closeStream(std::FILE*& stream);
void closeStream(ByteSource*& source);

}  // namespace tarvelin
