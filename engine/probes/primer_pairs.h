// PCR primer pairs from the alignment: at every place of the stretch a
// forward and a reverse primer, each a degenerate 3' core of 11 bases built
// for the sequences it covers and a consensus 5' clamp grown to a melting
// temperature, and the pairs of them that amplify enough of the family
// within a product size, ranked and grouped into sites.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/run_state.h"
#include "engine/probes/degenerate_probe.h"
#include "engine/probes/melting_temperature.h"
#include "engine/probes/oligo_checks.h"

namespace tarvelin {

// The bases of a core: codon positions 1 of its first column to 2 of its
// fourth (forward), or 2 of its first to 3 of its fourth (reverse), so that
// the 3' end never sits on a wobble position.
inline constexpr long kCoreBases = 11;
inline constexpr long kCoreColumns = 4;

struct PrimerPairOptions {
  MeltConditions conditions;            // the table's, for every Tm
  OligoCheckLimits check_limits;        // the table's
  std::uint64_t core_degeneracy = 128;  // budget of the core, 1 to 2^53
  double clamp_tm = 60;                 // the clamp grows until it melts at or above this
  long max_primer_length = 40;          // clamp + core, at least kCoreBases + 1
  double min_pair_coverage = 0.5;       // 0 to 1, of all the alignment's sequences
  long product_min = 80;                // bases, 1 <= min <= max
  long product_max = 1000;
  double max_tm_difference = 5;  // between the two clamps, at least 0
  long max_pairs = 50;           // at least 1
};

struct Primer {
  bool reverse = false;
  long core_start = 0;  // the core's first column of the stretch, from 0
  long column = 0;      // the same as an alignment column, from 1
  long first = 0;       // the primer's positions in the stretch, from 0, inclusive
  long last = 0;
  std::string primer;  // IUPAC, 5'->3' (the reverse complement for a reverse primer)
  long length = 0;     // clamp + core
  double core_degeneracy = 1;
  long core_matched = 0;  // sequences the core matches
  double clamp_tm = 0;
  std::vector<BaseSet> sets;   // of `primer`
  std::vector<int> consensus;  // its best bases as written, below 0 for N
  // Filled by completePrimer, which pairPrimers calls for the pairs it keeps.
  double tm_min = 0;  // over every oligo of the whole primer
  double tm_max = 0;
  std::string motif;   // the core's four columns, the commonest residue of each
  OligoChecks checks;  // of the primer's consensus bases, N where there is none
};

// Fills tm_min, tm_max, motif and checks of a primer that findPrimers made.
void completePrimer(const RunState& st, const PrimerPairOptions& options, Primer& primer);

// An allocator whose elements, when no value is given, are left as they
// come: for words the primer search writes whole before anything reads
// them, so that the pages are first touched by the threads writing them
// and not cleared beforehand by one.
template <class T>
struct WrittenFirst : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = WrittenFirst<U>;
  };
  WrittenFirst() = default;
  template <class U>
  WrittenFirst(const WrittenFirst<U>&) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(at)) U;
    } else {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  }
};

// Every primer of a finished run in `st` (best bases, codon table, gap
// positions when st.OmitGaps is 1), forward primers and reverse primers
// each by increasing core_start, with in `matched` the sequences each
// core matches (words() 64-bit words per primer, forward ones first).
struct PrimerSet {
  using Words = std::vector<std::uint64_t, WrittenFirst<std::uint64_t>>;
  std::vector<Primer> forward;
  std::vector<Primer> reverse;
  long words = 0;
  Words forward_matched;
  Words reverse_matched;
};
PrimerSet findPrimers(const RunState& st, const PrimerPairOptions& options);

struct PrimerPair {
  long rank = 0;  // from 1
  long site = 0;  // from 1
  Primer forward;
  Primer reverse;
  long joint_matched = 0;  // sequences both cores match
  double joint_coverage = 0;
  long product_min = 0;  // over the jointly covered sequences
  long product_max = 0;
};

struct PrimerPairs {
  long sequences = 0;             // of the alignment
  long needed = 0;                // joint_matched a pair needs
  std::vector<PrimerPair> pairs;  // the best max_pairs, ranked
  // With no pair: the largest joint_matched of a pair meeting the product
  // and Tm rules (0 when none does).
  long best_other_joint = 0;
};

// The pairs of `primers` (found in `st` with the same options). May throw
// std::bad_alloc.
PrimerPairs pairPrimers(const RunState& st, const PrimerSet& primers,
                        const PrimerPairOptions& options);

// pairPrimers(st, findPrimers(st, options), options), the same pairs found
// sooner: what the pairing needs of the alignment alone is made while the
// primers are searched. May throw std::bad_alloc.
PrimerPairs findPairs(const RunState& st, const PrimerPairOptions& options);

// A sequence's product between two primers: from the forward primer's 5'
// end to the reverse primer's 5' end on its own gene, 3 x its residues in
// the columns from the forward primer's first to the reverse primer's last,
// less the bases of those two columns that lie outside the primers where it
// has a residue.
long productSize(const RunState& st, long sequence, const Primer& forward, const Primer& reverse);

}  // namespace tarvelin
