#include "engine/probes/sequence_bit_sets.h"

#include <bit>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define TARVELIN_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define TARVELIN_POPCOUNT_CLONES
#endif

namespace tarvelin {

TARVELIN_POPCOUNT_CLONES
long countInAll(const std::uint64_t* const* sets, int count, long words) {
  long total = 0;
  for (long w = 0; w < words; ++w) {
    std::uint64_t v = sets[0][w];
    for (int k = 1; k < count; ++k) v &= sets[k][w];
    total += std::popcount(v);
  }
  return total;
}

TARVELIN_POPCOUNT_CLONES
long countInBoth(const std::uint64_t* a, const std::uint64_t* b, long words) {
  long total = 0;
  for (long w = 0; w < words; ++w) total += std::popcount(a[w] & b[w]);
  return total;
}

void intersect(const std::uint64_t* const* sets, int count, long words, std::uint64_t* into) {
  for (long w = 0; w < words; ++w) into[w] = sets[0][w];
  for (int k = 1; k < count; ++k) {
    for (long w = 0; w < words; ++w) into[w] &= sets[k][w];
  }
}

void unite(std::uint64_t* __restrict into, const std::uint64_t* __restrict from, long words) {
  for (long w = 0; w < words; ++w) into[w] |= from[w];
}

}  // namespace tarvelin
