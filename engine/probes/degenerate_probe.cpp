#include "engine/probes/degenerate_probe.h"

#include <algorithm>
#include <bit>

namespace tarvelin {
namespace {

struct Candidate {
  float probability;
  long position;
  int base;
};

// Decreasing probability, then lower position, then base order.
bool comesFirst(const Candidate& a, const Candidate& b) {
  if (a.probability != b.probability) return a.probability > b.probability;
  if (a.position != b.position) return a.position < b.position;
  return a.base < b.base;
}

double setSize(BaseSet set) { return static_cast<double>(std::popcount(set)); }

}  // namespace

char iupacLetter(BaseSet set) {
  // Indexed by the set's bits: A = 1, C = 2, G = 4, T = 8.
  static constexpr char kLetters[] = "?ACMGRSVTWYHKDBN";
  return kLetters[set & kAnyBase];
}

DegenerateProbe degenerateProbe(const int* best_base, const float* base_prob, long length,
                                std::uint64_t max_degeneracy, double min_probability) {
  DegenerateProbe probe;
  probe.sets.resize(static_cast<std::size_t>(length));
  std::vector<Candidate> candidates;
  for (long p = 0; p < length; ++p) {
    BaseSet& set = probe.sets[static_cast<std::size_t>(p)];
    if (best_base[p] < 0) {
      set = kAnyBase;
      continue;
    }
    set = static_cast<BaseSet>(1u << best_base[p]);
    for (int b = 0; b < 4; ++b) {
      const float probability = base_prob[4 * p + b];
      if (b != best_base[p] && static_cast<double>(probability) >= min_probability) {
        candidates.push_back({probability, p, b});
      }
    }
  }
  std::sort(candidates.begin(), candidates.end(), comesFirst);

  for (const BaseSet set : probe.sets) probe.degeneracy *= setSize(set);
  // Every degeneracy is 2^a 3^b, exact in a double up to 2^53; above 2^53 the
  // next such number is at least 2^53 + 2 (2^53 + 1 is no power of 3), so a
  // probe beyond the budget never rounds down onto it, and the comparison is
  // exact.
  const double budget = static_cast<double>(max_degeneracy);
  for (const Candidate& c : candidates) {
    BaseSet& set = probe.sets[static_cast<std::size_t>(c.position)];
    const double grown = probe.degeneracy / setSize(set) * (setSize(set) + 1);
    if (grown <= budget) {
      set = static_cast<BaseSet>(set | (1u << c.base));
      probe.degeneracy = grown;
    }
  }

  probe.letters.reserve(probe.sets.size());
  for (const BaseSet set : probe.sets) probe.letters += iupacLetter(set);
  return probe;
}

}  // namespace tarvelin
