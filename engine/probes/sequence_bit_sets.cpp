#include "engine/probes/sequence_bit_sets.h"

#include <bit>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#include <immintrin.h>
#define TARVELIN_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#define TARVELIN_WIDE_POPCOUNT 1
#else
#define TARVELIN_POPCOUNT_CLONES
#endif

namespace tarvelin {
namespace {

TARVELIN_POPCOUNT_CLONES
long countInBothByWord(const std::uint64_t* a, const std::uint64_t* b, long words) {
  long total = 0;
  for (long w = 0; w < words; ++w) total += std::popcount(a[w] & b[w]);
  return total;
}

#ifdef TARVELIN_WIDE_POPCOUNT
// Eight words at a time where the processor counts the bits of a vector
// (the coverage builder weighs each candidate by this count).
__attribute__((target("avx512f,avx512vpopcntdq"))) long countInBothWide(const std::uint64_t* a,
                                                                        const std::uint64_t* b,
                                                                        long words) {
  __m512i sum = _mm512_setzero_si512();
  long w = 0;
  for (; w + 8 <= words; w += 8) {
    const __m512i both = _mm512_and_si512(_mm512_loadu_si512(a + w), _mm512_loadu_si512(b + w));
    sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(both));
  }
  alignas(64) std::uint64_t lanes[8];
  _mm512_store_si512(lanes, sum);
  long total = 0;
  for (const std::uint64_t lane : lanes) total += static_cast<long>(lane);
  for (; w < words; ++w) total += std::popcount(a[w] & b[w]);
  return total;
}

const bool kWidePopcount = __builtin_cpu_supports("avx512vpopcntdq") != 0;
#endif

}  // namespace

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

long countInBoth(const std::uint64_t* a, const std::uint64_t* b, long words) {
#ifdef TARVELIN_WIDE_POPCOUNT
  if (kWidePopcount) return countInBothWide(a, b, words);
#endif
  return countInBothByWord(a, b, words);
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
