// How many aligned sequences a degenerate probe matches. A sequence is
// matched when, in every alignment column the window touches, it has a
// residue (not a gap) of which at least one codon with a preference above 0
// agrees with the probe at all of that codon's positions inside the window:
// its base at each of them is in the probe's set there; positions outside the
// window do not count. An ambiguity code matches when any residue it may be
// matches (X: any of the 20 amino acids).
//
// Counting works column by column: the probe decides which residue codes a
// column accepts, and bit sets of the sequences holding each code in each
// column turn that into a count, so a window costs a few bit-set operations
// per column instead of a look at every residue of every sequence.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/run_state.h"
#include "engine/probes/degenerate_probe.h"

namespace tarvelin {

class ProbeMatcher {
 public:
  // `st` must hold the alignment (prot, nseq, num), the codon table and the
  // stretch (istart, 0-based) of a run whose probability model was computed;
  // it must outlive the matcher and stay unchanged.
  explicit ProbeMatcher(const RunState& st);
  ~ProbeMatcher();
  ProbeMatcher(const ProbeMatcher&) = delete;
  ProbeMatcher& operator=(const ProbeMatcher&) = delete;

  // The number of sequences matched by the probe whose `length` base sets
  // are at `sets`, over the window starting at position `start` of the
  // stretch (counted from 0). The column bit sets are built as windows need
  // them (with a few columns ahead) and dropped behind them, so windows asked
  // for in increasing `start` build each column once. May throw
  // std::bad_alloc.
  long matched(long start, const BaseSet* sets, long length);

  // The residue codes (bit r for code r, ambiguity codes included) that the
  // same probe accepts in column `column` of the stretch (counted from 0),
  // one of the columns the window touches.
  std::uint32_t acceptedCodes(long start, const BaseSet* sets, long length, long column) const;

 private:
  struct Block;
  const Block& block(long number);
  void releaseBefore(long first);

  const RunState& st_;
  long words_;          // 64-bit words of a bit set over the sequences
  long block_columns_;  // columns per block of bit sets
  int ncodon_[20] = {};
  int codons_[20][8][3] = {};  // the codons with a preference above 0
  std::vector<std::unique_ptr<Block>> blocks_;
  std::vector<long> live_;
  std::vector<std::uint64_t> kept_;
  std::vector<std::uint64_t> any_;
};

}  // namespace tarvelin
