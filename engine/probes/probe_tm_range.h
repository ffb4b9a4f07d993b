// The melting temperatures of every oligo a degenerate probe stands for: the
// lowest and the highest, each computed as meltingTemperature computes the
// Tm of one oligo (a self-complementary oligo by its own rule), exact at any
// degeneracy.
#pragma once

#include "engine/probes/degenerate_probe.h"
#include "engine/probes/melting_temperature.h"

namespace tarvelin {

// Probes of at most this many oligos are enumerated.
inline constexpr double kTmEnumerationBound = 4096;

struct TmRange {
  double min = 0;
  double max = 0;
};

// The range over the oligos of the `length` (at least 1) non-empty sets at
// `sets`. Up to `enumeration_bound` oligos every one is computed; beyond,
// the extremes are found by a ratio search (Dinkelbach's) over a dynamic
// programme that pairs position i with position length-1-i, so that it
// keeps the self-complementary oligos apart, and the two oligos found are
// computed as the enumeration would. The conditions must give a negative
// dS + entropyOffset for every oligo, as every buffer and concentration a
// lab uses does.
TmRange probeTmRange(const BaseSet* sets, long length, const MeltConditions& conditions,
                     double enumeration_bound = kTmEnumerationBound);

}  // namespace tarvelin
