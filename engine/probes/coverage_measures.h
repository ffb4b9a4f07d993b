// How well a degenerate probe covers the family beyond the exact count of
// ProbeMatcher: the share of the family's genes expected to match it when
// each gene draws its codons by the codon table, and the sequences matched
// when the oligo may carry a few mismatches away from its 3' end, as a
// forward or a reverse primer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/probes/degenerate_probe.h"
#include "engine/probes/family_columns.h"
#include "engine/probes/window_codons.h"

namespace tarvelin {

class ThreadTeam;  // engine/core/thread_pool.h

// The mean over all sequences of the product over the touched columns of
// q(s, c): the sum of the preferences of the codons of s's residue at c that
// agree with the probe at c's positions inside the window; an ambiguity code
// takes the mean of q over the residues it may be (X: the 20); a gap gives 0.
// The window is `length` sets at `sets` from position `start` of the stretch.
// May throw std::bad_alloc.
double expectedCoverage(FamilyColumns& columns, const PreferredCodons& codons, long start,
                        const BaseSet* sets, long length);

// Which 3' end the clamp guards: the window's last positions for the oligo
// used as a forward primer, its first for the reverse complement.
enum class PrimerEnd { Forward, Reverse };

// The sequences for which one codon per touched column, of the sequence's
// residue with a preference above 0 (an ambiguity code: of any residue it may
// be), puts at most `mismatches` bases outside the probe's sets, none of them
// in the `clamp3` window positions at the primer's 3' end. A gap is never
// matched. May throw std::bad_alloc.
long matchedWithMismatches(FamilyColumns& columns, const PreferredCodons& codons, long start,
                           const BaseSet* sets, long length, int mismatches, int clamp3,
                           PrimerEnd end);

// The three at once: expectedCoverage, and matchedWithMismatches at the
// forward and the reverse end, each the same as alone (the expected share
// to the last bit: the products are added in the order of the sequences),
// from one pass over each touched column's residue codes.
struct WindowCoverage {
  double expected = 0;
  long forward = 0;
  long reverse = 0;
};

// Room for windowCoverage that a caller keeps from window to window, made on
// its own thread (a team's threads' own allocations would stay in their
// memory pools), with the facts of the column shapes met so far.
class CoverageRoom {
 public:
  CoverageRoom();
  ~CoverageRoom();
  CoverageRoom(CoverageRoom&&) noexcept;
  CoverageRoom& operator=(CoverageRoom&&) noexcept;
  struct Parts;
  std::unique_ptr<Parts> parts;
};

// On this thread. May throw std::bad_alloc.
WindowCoverage windowCoverage(FamilyColumns& columns, const PreferredCodons& codons, long start,
                              const BaseSet* sets, long length, int mismatches, int clamp3,
                              CoverageRoom& room);

// For a family too large for a window per thread: counted by slices of the
// sequences on `team` in one round (the columns made with the same team).
WindowCoverage windowCoverage(FamilyColumns& columns, const PreferredCodons& codons, long start,
                              const BaseSet* sets, long length, int mismatches, int clamp3,
                              ThreadTeam& team, CoverageRoom& room);

}  // namespace tarvelin
