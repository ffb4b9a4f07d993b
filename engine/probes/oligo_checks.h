// The checks a lab runs on an oligo before ordering it: the melting
// temperatures of its hairpin, of its duplex with a second copy of itself and
// of such a duplex that holds a 3' end (what a polymerase extends), for the
// oligo and for its reverse complement; its longest run of one base; the G
// and C among its 3'-terminal five bases; and the flags that name each check
// beyond its limit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/probes/melting_temperature.h"

namespace tarvelin {

// The limits above which a check raises its flag.
struct OligoCheckLimits {
  double max_structure_tm = 47;  // degrees C, for all six structures
  long max_run = 4;              // bases of one kind in a row
  // Degrees C between the lowest and the highest Tm of a degenerate probe's
  // oligos (the probe table's tm_min and tm_max); checkOligo does not see it.
  double max_tm_spread = 5;
};

// The G and C of the 3'-terminal bases that a clamp counts.
constexpr long kClampBases = 5;

struct OligoChecks {
  // Empty where no such structure forms, and for an oligo that holds an N.
  std::optional<double> hairpin_tm;
  std::optional<double> self_dimer_tm;
  std::optional<double> end_dimer_tm;
  std::optional<double> hairpin_tm_rc;
  std::optional<double> self_dimer_tm_rc;
  std::optional<double> end_dimer_tm_rc;
  long max_run = 0;        // the longest run of one base (A, C, G or T) in the oligo
  long gc_3p_forward = 0;  // G and C among the oligo's 3'-terminal five
  long gc_3p_reverse = 0;  // the same for its reverse complement
  // hairpin, hairpin_rc, self_dimer, self_dimer_rc, end_dimer, end_dimer_rc,
  // run, gc_clamp, gc_clamp_rc, in this order, those that apply; the probe
  // table adds tm_spread last.
  std::vector<std::string> flags;
};

// The checks of the `length` base codes at `bases` (0..3 for A C G T, below 0
// for N; length at least 1) at `conditions`:
//   a structure's flag  its temperature above limits.max_structure_tm;
//   run                 max_run above limits.max_run;
//   gc_clamp            none, or more than 3, of the 3'-terminal five bases
//                       (all of them in a shorter oligo) G or C.
OligoChecks checkOligo(const int* bases, long length, const MeltConditions& conditions,
                       const OligoCheckLimits& limits);

// The flags as the table writes them: comma-separated, empty when none.
std::string flagText(const OligoChecks& checks);

// True when any check raised its flag.
bool hasFlags(const OligoChecks& checks);

}  // namespace tarvelin
